#include "barcodesymbol_p.h"

#include "logging_p.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QList>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace Ostrel {

namespace {

// zxing-cpp's writers take at most 80 characters of Code 128, Code 39 and Interleaved 2 of 5;
// Codabar, which it does not limit, gets the same bound: a longer linear symbol fits no
// scanner's view at a module size the scanner resolves.
constexpr int maxLinearLength = 80;

// The nominal bar height of EAN-13 (22.85 mm at 0.33 mm modules).
constexpr int ean13BarHeight = 69;

struct Symbology
{
    ZXing::BarcodeFormat writerFormat;
    const char *name;
    // The quiet zone, in modules, left and right, and above and below a matrix symbol.
    int left;
    int right;
    int vertical;
    bool linear;
    // The most bytes the largest matrix symbol holds (as digits, which pack the densest):
    // zxing-cpp would only take its time to find that more do not fit.
    int maxBytes;
};

Symbology symbologyOf(Barcode::Format format)
{
    using ZXing::BarcodeFormat;
    switch (format) {
    case Barcode::QR:
        return {BarcodeFormat::QRCode, "QR code", 4, 4, 4, false, 7089};
    case Barcode::PDF417:
        return {BarcodeFormat::PDF417, "PDF417 symbol", 2, 2, 2, false, 2710};
    case Barcode::Aztec:
        // Its standard asks for no quiet zone; two modules keep it clear of a coloured card.
        return {BarcodeFormat::Aztec, "Aztec symbol", 2, 2, 2, false, 3832};
    case Barcode::Code128:
        return {BarcodeFormat::Code128, "Code 128", 10, 10, 0, true, 0};
    case Barcode::Code39:
        return {BarcodeFormat::Code39, "Code 39", 10, 10, 0, true, 0};
    case Barcode::Codabar:
        return {BarcodeFormat::Codabar, "Codabar", 10, 10, 0, true, 0};
    case Barcode::EAN13:
        return {BarcodeFormat::EAN13, "EAN-13", 11, 7, 0, true, 0};
    case Barcode::I2of5:
        return {BarcodeFormat::ITF, "Interleaved 2 of 5", 10, 10, 0, true, 0};
    case Barcode::Invalid:
        break;
    }
    return {BarcodeFormat::None, "", 0, 0, 0, false, 0};
}

BarcodeSymbol refused(const QString &reason)
{
    BarcodeSymbol symbol;
    symbol.error = reason;
    return symbol;
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// The message's character that the byte stands for, for a sentence: an ASCII byte is its own
// character, and any other comes from the message's first character beyond ASCII.
QString describeByte(const EncodedMessage &message, uchar byte)
{
    if (byte < 0x80)
        return describeCharacter(byte);
    const QList<uint> characters = message.text.toUcs4();
    const auto beyond
        = std::find_if(characters.cbegin(), characters.cend(), [](uint c) { return c >= 0x80; });
    if (beyond == characters.cend())
        return QStringLiteral("the byte 0x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
    return describeCharacter(*beyond);
}

// ISO/IEC 16388's full ASCII Code 39: every ASCII character as one or two of the 43 that the
// symbology has.
constexpr const char *code39FullAscii[128] = {"%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H",
    "$I", "$J", "$K", "$L", "$M", "$N", "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X",
    "$Y", "$Z", "%A", "%B", "%C", "%D", "%E", " ", "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H",
    "/I", "/J", "/K", "/L", "-", ".", "/O", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "/Z",
    "%F", "%G", "%H", "%I", "%J", "%V", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",
    "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "%K", "%L", "%M", "%N",
    "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N",
    "+O", "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S",
    "%T"};

bool isCode39Basic(char byte)
{
    return isDigit(byte) || (byte >= 'A' && byte <= 'Z') || (byte && std::strchr("-. $/+%", byte));
}

bool isCodabarData(char byte)
{
    return isDigit(byte) || (byte && std::strchr("-$:/.+", byte));
}

bool isCodabarStartStop(char byte)
{
    return byte >= 'A' && byte <= 'D';
}

QString notCarried(
    const char *symbology, const char *carries, const EncodedMessage &message, char byte)
{
    return QStringLiteral("%1 carries only %2, not %3.")
        .arg(QLatin1String(symbology), QLatin1String(carries), describeByte(message, uchar(byte)));
}

// Why EAN-13 cannot carry digits, or empty.
QString checkEan13(const QByteArray &digits)
{
    if (digits.size() != 12 && digits.size() != 13) {
        return QStringLiteral("EAN-13 carries 12 digits and a check digit, and the message has %1.")
            .arg(digits.size());
    }
    // The digits weigh 1 and 3 in turn from the left; the check digit makes the sum a
    // multiple of 10.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i) - '0') * (i % 2 == 0 ? 1 : 3);
    const char check = char('0' + (10 - sum % 10) % 10);
    if (digits.size() == 13 && digits.at(12) != check) {
        return QStringLiteral("The message's last digit, %1, is not the EAN-13 check digit, %2.")
            .arg(QChar(QLatin1Char(digits.at(12))), QChar(QLatin1Char(check)));
    }
    return QString();
}

// Why Codabar cannot carry the message, or empty.
QString checkCodabar(const EncodedMessage &message)
{
    const QByteArray &bytes = message.bytes;
    const bool framed = isCodabarStartStop(bytes.front());
    if (framed && (bytes.size() < 2 || !isCodabarStartStop(bytes.back()))) {
        return QStringLiteral("The message starts with the Codabar start character %1 but does "
                              "not end with a stop character A to D.")
            .arg(QLatin1Char(bytes.front()));
    }
    if (framed && bytes.size() == 2)
        return QStringLiteral("The message holds nothing between its Codabar start and stop.");
    const auto end = bytes.cend() - (framed ? 1 : 0);
    const auto data = std::find_if_not(bytes.cbegin() + (framed ? 1 : 0), end, isCodabarData);
    if (data != end)
        return notCarried("Codabar",
            "digits and - $ : / . + between start and stop characters A to D", message, *data);
    return QString();
}

// Why a linear symbol cannot carry the message's bytes, or empty with the characters that
// zxing-cpp's writer takes in writerText.
QString checkLinear(Barcode::Format format, const EncodedMessage &message, QByteArray *writerText)
{
    const QByteArray &bytes = message.bytes;
    const char *const name = symbologyOf(format).name;
    const auto nonAscii
        = std::find_if(bytes.cbegin(), bytes.cend(), [](char byte) { return uchar(byte) >= 0x80; });
    const auto nonDigit = std::find_if_not(bytes.cbegin(), bytes.cend(), isDigit);
    *writerText = bytes;
    QString reason;
    switch (format) {
    case Barcode::Code128:
    case Barcode::Code39:
        if (nonAscii != bytes.cend())
            return notCarried(name, "ASCII characters", message, *nonAscii);
        if (format == Barcode::Code39
            && !std::all_of(bytes.cbegin(), bytes.cend(), isCode39Basic)) {
            writerText->clear();
            for (const char byte : bytes)
                writerText->append(code39FullAscii[uchar(byte)]);
            if (writerText->size() > maxLinearLength) {
                return QStringLiteral("Code 39 holds at most %1 characters, and the message takes "
                                      "%2 in its full ASCII form.")
                    .arg(maxLinearLength)
                    .arg(writerText->size());
            }
        }
        break;
    case Barcode::Codabar:
        reason = checkCodabar(message);
        break;
    case Barcode::EAN13:
        reason = nonDigit != bytes.cend() ? notCarried(name, "digits", message, *nonDigit)
                                          : checkEan13(bytes);
        break;
    case Barcode::I2of5:
        if (nonDigit != bytes.cend())
            return notCarried(name, "digits", message, *nonDigit);
        if (bytes.size() % 2 != 0) {
            return QStringLiteral("Interleaved 2 of 5 carries an even number of digits, and the "
                                  "message has %1.")
                .arg(bytes.size());
        }
        break;
    default:
        break;
    }
    if (reason.isEmpty() && bytes.size() > maxLinearLength) {
        return QStringLiteral("%1 holds at most %2 characters, and the message has %3.")
            .arg(QLatin1String(name))
            .arg(maxLinearLength)
            .arg(bytes.size());
    }
    return reason;
}

// The error correction levels to try in turn, as zxing-cpp's MultiFormatWriter numbers them;
// -1 for the writer's own default.
std::vector<int> errorCorrectionLevels(Barcode::Format format, qsizetype bytes)
{
    switch (format) {
    case Barcode::QR:
        // Level M, unless the message fits only at L (the writer maps 0 to 8 onto L to H).
        return {4, 2};
    case Barcode::Aztec:
        // zxing-cpp's default of 33 %, then 25 %: the standard recommends 23 % and 3 codewords.
        return {-1, 2};
    case Barcode::PDF417: {
        // ISO/IEC 15438's recommended level for the number of data codewords, estimated as
        // one for every two bytes, as text compaction packs them; then lower ones, for a
        // symbol with weaker correction beats none.
        const qsizetype codewords = (bytes + 1) / 2;
        const int recommended = codewords <= 40 ? 2
            : codewords <= 160                  ? 3
            : codewords <= 320                  ? 4
                                                : 5;
        std::vector<int> levels;
        for (int level = recommended; level >= 0; --level)
            levels.push_back(level);
        return levels;
    }
    default:
        return {-1};
    }
}

// What zxing-cpp's writer takes: a character for each byte, which it writes as they are in
// the symbologies' default ISO-8859-1, or the text for UTF-8 with an ECI designator.
std::wstring writerInput(const QByteArray &bytes, bool asUtf8Text)
{
    if (asUtf8Text)
        return QString::fromUtf8(bytes).toStdWString();
    std::wstring text(size_t(bytes.size()), L'\0');
    std::transform(
        bytes.cbegin(), bytes.cend(), text.begin(), [](char byte) { return wchar_t(uchar(byte)); });
    return text;
}

// One try of the writer: an empty matrix when it refuses, with its reason in failure.
ZXing::BitMatrix tryWriter(const Symbology &symbology, const std::wstring &text, bool utf8,
    int errorCorrection, std::string *failure)
{
    try {
        ZXing::MultiFormatWriter writer(symbology.writerFormat);
        writer.setMargin(0);
        if (utf8)
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        if (errorCorrection >= 0)
            writer.setEccLevel(errorCorrection);
        return writer.encode(text, 0, 0);
    } catch (const std::exception &error) {
        *failure = error.what();
        return ZXing::BitMatrix();
    }
}

BarcodeSymbol withQuietZone(const ZXing::BitMatrix &matrix, const Symbology &symbology, bool ean13)
{
    BarcodeSymbol symbol;
    const int width = symbology.left + matrix.width() + symbology.right;
    // Linear symbols: bars a quarter as high as the symbol is wide, well above the 15 % of the
    // symbol's length that Code 128 and Code 39 ask for; EAN-13 as its standard draws it.
    const int height = !symbology.linear ? matrix.height() + 2 * symbology.vertical
        : ean13                          ? ean13BarHeight
                                         : (width + 3) / 4;
    const int rows = symbology.linear ? 1 : matrix.height();
    symbol.size = QSize(width, height);
    symbol.linear = symbology.linear;
    symbol.modules.assign(size_t(width) * size_t(symbology.linear ? 1 : height), 0);
    for (int y = 0; y < rows; ++y) {
        unsigned char *out = symbol.modules.data() + size_t(y + symbology.vertical) * size_t(width)
            + size_t(symbology.left);
#ifdef ZX_FAST_BIT_STORAGE
        auto row = matrix.row(y);
        std::transform(row.begin(), row.end(), out, [](auto bit) { return bit ? 1 : 0; });
#else
        for (int x = 0; x < matrix.width(); ++x)
            out[x] = matrix.get(x, y) ? 1 : 0;
#endif
    }
    return symbol;
}

} // namespace

BarcodeSymbol encodeSymbol(Barcode::Format format, const EncodedMessage &message)
{
    if (format == Barcode::Invalid)
        return refused(QStringLiteral("The barcode's format is missing or unknown."));
    if (message.bytes.isEmpty())
        return refused(QStringLiteral("The barcode has no message."));
    const Symbology symbology = symbologyOf(format);
    const QLatin1String name(symbology.name);

    QByteArray linearText;
    if (symbology.linear) {
        const QString reason = checkLinear(format, message, &linearText);
        if (!reason.isEmpty())
            return refused(reason);
    }
    const auto tooLong = [&] {
        return refused(QStringLiteral("The message, %1 bytes, is more than the largest %2 holds.")
                           .arg(message.bytes.size())
                           .arg(name));
    };
    if (!symbology.linear && message.bytes.size() > symbology.maxBytes)
        return tooLong();

    // zxing-cpp 1.4 writes the ECI designator for UTF-8 in QR and PDF417 symbols, but none in
    // Aztec symbols, which then carry the same bytes unmarked.
    const bool utf8 = message.markedUtf8 && (format == Barcode::QR || format == Barcode::PDF417);
    const std::wstring text = writerInput(symbology.linear ? linearText : message.bytes, utf8);
    std::string failure;
    for (const int level : errorCorrectionLevels(format, message.bytes.size())) {
        const ZXing::BitMatrix matrix = tryWriter(symbology, text, utf8, level, &failure);
        if (!matrix.empty())
            return withQuietZone(matrix, symbology, format == Barcode::EAN13);
    }
    // The linear writers take whatever the checks above let through; should one refuse, its
    // own words are the best reason there is.
    if (!symbology.linear)
        return tooLong();
    return refused(QStringLiteral("The %1 writer refused the message: %2")
                       .arg(name, QString::fromStdString(failure)));
}

QImage symbolImage(const BarcodeSymbol &symbol, int moduleSize, QString *error)
{
    if (symbol.modules.empty()) {
        *error = symbol.error;
        return QImage();
    }
    if (moduleSize < 1) {
        *error
            = QStringLiteral("The module size must be at least 1 pixel, not %1.").arg(moduleSize);
        return QImage();
    }
    const qint64 width = qint64(symbol.size.width()) * moduleSize;
    const qint64 height = qint64(symbol.size.height()) * moduleSize;
    if (width > maxSymbolImagePixels / height) {
        *error = QStringLiteral("At %1 pixels a module, the symbol of %2 x %3 modules would take "
                                "more than 8192 x 8192 pixels.")
                     .arg(moduleSize)
                     .arg(symbol.size.width())
                     .arg(symbol.size.height());
        return QImage();
    }
    QImage image(int(width), int(height), QImage::Format_Grayscale8);
    if (image.isNull()) {
        *error = QStringLiteral("There is no memory for an image of %1 x %2 pixels.")
                     .arg(width)
                     .arg(height);
        return QImage();
    }
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int columns = symbol.size.width();
    const int rows = symbol.linear ? 1 : symbol.size.height();
    const unsigned char *previous = nullptr;
    for (int row = 0; row < rows; ++row) {
        const unsigned char *modules = symbol.modules.data() + size_t(row) * size_t(columns);
        uchar *const line = bits + qsizetype(row) * moduleSize * stride;
        // PDF417 repeats each row of modules three times over.
        if (previous && std::memcmp(previous, modules, size_t(columns)) == 0) {
            std::memcpy(line, line - moduleSize * stride, size_t(width));
        } else if (moduleSize == 1) {
            // Dark 1 becomes 0, light 0 becomes 255.
            for (int x = 0; x < columns; ++x)
                line[x] = uchar(modules[x] - 1);
        } else {
            // A loop of its own, not a memset: modules are a few pixels wide.
            uchar *pixel = line;
            for (int x = 0; x < columns; ++x) {
                const uchar value = uchar(modules[x] - 1);
                for (int i = 0; i < moduleSize; ++i)
                    *pixel++ = value;
            }
        }
        previous = modules;
        const qint64 copies = symbol.linear ? height : moduleSize;
        for (qint64 i = 1; i < copies; ++i)
            std::memcpy(line + i * stride, line, size_t(width));
    }
    return image;
}

QImage drawBarcode(
    Barcode::Format format, const QString &message, const QString &encodingName, int moduleSize)
{
    const EncodedMessage encoded = encodeMessage(message, encodingName);
    QString error;
    const QImage image = symbolImage(encodeSymbol(format, encoded), moduleSize, &error);
    if (image.isNull())
        qCWarning(Log).noquote() << "Cannot draw the barcode." << error;
    else if (!encoded.warning.isEmpty())
        qCWarning(Log).noquote() << encoded.warning;
    return image;
}

} // namespace Ostrel
