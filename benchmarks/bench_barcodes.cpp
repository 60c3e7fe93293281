// Drawing a barcode against the floor of zxing-cpp's encoder alone on the same message.
#include "floor.h"

#include <barcode.h>

#include <QJsonObject>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace Ostrel;

namespace {

struct Symbol
{
    Barcode barcode;
    ZXing::BarcodeFormat writerFormat;
    // As MultiFormatWriter numbers them: the level the library chooses for the message.
    int errorCorrection;
};

Symbol makeSymbol(const char *format, const QString &message, ZXing::BarcodeFormat writerFormat,
    int errorCorrection)
{
    const QJsonObject object {{QStringLiteral("format"), QLatin1String(format)},
        {QStringLiteral("message"), message},
        {QStringLiteral("messageEncoding"), QStringLiteral("iso-8859-1")}};
    return {Barcode(object, nullptr), writerFormat, errorCorrection};
}

// The mandatory items of an IATA boarding pass (60 characters) and one conditional item
// block, as airlines print them: 149 characters, PDF417 at level 3.
const Symbol &boardingPassPdf417()
{
    static const Symbol symbol = makeSymbol("PKBarcodeFormatPDF417",
        QStringLiteral(
            "M1DOE/JOHN            EABC123 FCOLHRBA 0573 235Y014C0042 34D>5181WW7235BBA"
            "              2A12512345678900 BA BA 123456789012345     Y*30600000K09  LHS"),
        ZXing::BarcodeFormat::PDF417, 3);
    return symbol;
}

// A ticket link of 100 characters, in byte mode at level M: a version 6 symbol.
const Symbol &ticketQr()
{
    static const Symbol symbol = makeSymbol("PKBarcodeFormatQR",
        QStringLiteral("https://tickets.example.org/t/"
                       "eyJ0a3QiOiIyMDI3MDQxNy0wMDQyIiwic2VhdCI6IjEyQSIsImdhdGUiOiJCMTIiLCJ4Ij"),
        ZXing::BarcodeFormat::QRCode, 4);
    return symbol;
}

void BM_DrawBarcode(benchmark::State &state, const Symbol &(*fixture)(), int moduleSize)
{
    const Symbol &symbol = fixture();
    const QString message = symbol.barcode.message();
    const std::wstring text = message.toStdWString();
    if (symbol.barcode.toImage(moduleSize).isNull()) {
        state.SkipWithError("the barcode does not draw");
        return;
    }
    const auto floor = [&] {
        ZXing::MultiFormatWriter writer(symbol.writerFormat);
        writer.setMargin(0);
        writer.setEccLevel(symbol.errorCorrection);
        benchmark::DoNotOptimize(writer.encode(text, 0, 0));
    };
    const auto draw = [&] { benchmark::DoNotOptimize(symbol.barcode.toImage(moduleSize)); };
    measureAgainstFloor(state, floor, draw);
    const QSize modules = symbol.barcode.symbolSize();
    state.counters["characters"] = double(message.size());
    state.counters["modules_wide"] = modules.width();
    state.counters["modules_high"] = modules.height();
}
BENCHMARK_CAPTURE(BM_DrawBarcode, pdf417_boarding_pass, &boardingPassPdf417, 1)->UseManualTime();
BENCHMARK_CAPTURE(BM_DrawBarcode, pdf417_boarding_pass_4px, &boardingPassPdf417, 4)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_DrawBarcode, qr_100_characters, &ticketQr, 1)->UseManualTime();
BENCHMARK_CAPTURE(BM_DrawBarcode, qr_100_characters_4px, &ticketQr, 4)->UseManualTime();

} // namespace
