/*
 * Converts an image to 8-bit gray, then either has zxing-cpp look for one barcode format in it or
 * counts the pixels strictly between black and white.
 */
#include "symbolreader.h"

#include <ZXing/ReadBarcode.h>

namespace {

ZXing::BarcodeFormat readerFormat(Ostrel::Barcode::Format format)
{
    using ZXing::BarcodeFormat;
    // Indexed by the numeric value of Barcode::Format, so the entries must keep that enum's order,
    // and a format added there needs its entry here.
    constexpr BarcodeFormat formats[] = {BarcodeFormat::None, BarcodeFormat::QRCode,
        BarcodeFormat::PDF417, BarcodeFormat::Aztec, BarcodeFormat::Code128, BarcodeFormat::Code39,
        BarcodeFormat::Codabar, BarcodeFormat::EAN13, BarcodeFormat::ITF};
    return formats[format];
}

} // namespace

QString readSymbol(const QImage &image, Ostrel::Barcode::Format format)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points into gray's pixels, so gray must outlive the read. Rows may be padded,
    // hence the explicit bytes per line.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
        ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(readerFormat(format));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text())
                            : QStringLiteral("nothing read");
}

int grayPixels(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    int found = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            found += line[x] != 0 && line[x] != 255;
    }
    return found;
}
