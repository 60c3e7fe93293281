/*
 * Checks barcodes all the way from pass JSON to pixels: which fields are taken or translated,
 * which bytes the message becomes, which symbol is drawn, and what zxing-cpp reads back from it.
 * The helpers build a small pass package in memory, a barcode's JSON and repeatable sample texts,
 * then turn a reading and its expectation into strings of one shape. Tests share no state beyond
 * constants; each builds its own barcode. Where warnings are checked, the expectation is
 * registered just before the call that gives the warning, because whatever arrives unannounced
 * fails the test.
 */
#include "barcode.h"
#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <ZXing/ReadBarcode.h>

#include <climits>
#include <memory>

using namespace Ostrel;

namespace {

// The C locale finds no C.lproj and falls back to en.lproj.
const QByteArray englishStrings = R"("Gate closes at 9" = "Boarding ends at 9";
"Hidden" = "";
"TICKET-1" = "translated payload";
"utf-8" = "translated encoding";
)";

// Zips the JSON with the English catalogue into a package held in memory, so that a pass goes
// through the same loading as a real one and no file is needed. The caller owns the result and
// checks it with QVERIFY before using it.
std::unique_ptr<Pass> loadPass(const QByteArray &passJson)
{
    const QByteArray package
        = ZipWriter::archive({{"pass.json", passJson}, {"en.lproj/pass.strings", englishStrings}});
    return std::unique_ptr<Pass>(Pass::fromData(package));
}

// The least pass that these tests load, wanted for its catalogue alone. It holds no barcode of its
// own, so tests construct theirs and hand this pass over as the source of translations.
std::unique_ptr<Pass> translatingPass()
{
    return loadPass(R"({"formatVersion": 1, "generic": {}})");
}

// Builds the JSON that Barcode's constructor takes, so that data rows can name an enumerator
// instead of a keyword.
QJsonObject barcodeObject(Barcode::Format format, const QString &message, const QString &encoding)
{
    // Indexed by the enumerator's value, so the order must follow Barcode::Format, with Invalid
    // first as an empty keyword. A format added to the enum needs its entry at the same place here
    // and in readerFormat(), or the index runs past the end or picks a neighbour.
    static const char *const keywords[] = {"", "PKBarcodeFormatQR", "PKBarcodeFormatPDF417",
        "PKBarcodeFormatAztec", "PKBarcodeFormatCode128", "PKBarcodeFormatCode39",
        "PKBarcodeFormatCodabar", "PKBarcodeFormatEAN13", "PKBarcodeFormatI2of5"};
    QJsonObject object {{QStringLiteral("format"), QLatin1String(keywords[format])},
        {QStringLiteral("message"), message}};
    // An empty encoding leaves the key out altogether, which is how rows ask for the default
    // encoding, ISO-8859-1.
    if (!encoding.isEmpty())
        object.insert(QStringLiteral("messageEncoding"), encoding);
    return object;
}

// Announces exactly one warning. Qt Test swallows a single message for each call and fails the
// test if it never comes, so a test needs one call for every warning, made before the code that
// gives it.
void expectWarning(const QString &text)
{
    // Escaped, because the texts hold dots, brackets, $ and +, which would otherwise act as
    // pattern characters. Anchored at both ends, so that extra words before or after the text
    // count as a different warning.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u'^' + QRegularExpression::escape(text) + u'$'));
}

// size characters of the alphabet of base64url, in which signed tickets often travel.
QString ticketText(qsizetype size)
{
    const QString alphabet
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    QString text;
    // A fixed seed makes the text the same in every run, and a shorter text is always the start of
    // a longer one. The unsigned arithmetic wraps at 32 bits, which the generator relies on and
    // which C++ defines.
    quint32 state = 17;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short periods. The first step gives 1579902326; shifted by 16 that is 24107, which
        // leaves 43 when divided by 64, so the text starts with "r".
        text += alphabet.at((state >> 16) % alphabet.size());
    }
    return text;
}

// Repeatable digits in which a shifted or lost group would show. Seven steps through all ten
// digits, and i / 10 moves each following ten on by one: "0741852963", then "1852963074". The
// pattern repeats after 100 digits.
QString digits(qsizetype size)
{
    QString text;
    for (qsizetype i = 0; i < size; ++i)
        text += QChar(char16_t(u'0' + (i * 7 + i / 10) % 10));
    return text;
}

// Maps a format to the reader's name for it. reading() and expectedReading() both go through here,
// so the hint and the expected name cannot drift apart.
ZXing::BarcodeFormat readerFormat(Barcode::Format format)
{
    using ZXing::BarcodeFormat;
    // Same order as the keywords in barcodeObject(), again indexed by the enumerator's value.
    constexpr BarcodeFormat formats[] = {BarcodeFormat::None, BarcodeFormat::QRCode,
        BarcodeFormat::PDF417, BarcodeFormat::Aztec, BarcodeFormat::Code128, BarcodeFormat::Code39,
        BarcodeFormat::Codabar, BarcodeFormat::EAN13, BarcodeFormat::ITF};
    return formats[format];
}

// What zxing-cpp's reader finds in the image, as one text that QCOMPARE can show.
QString reading(const QImage &image, Barcode::Format format, const QString &characterSet)
{
    // One byte a pixel, as the Lum view below expects. The copy must stay alive until
    // ReadBarcode() returns, because the view only points into its pixels.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
        ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Only the format drawn, so that no other reading of the bars can stand in for it.
    hints.setFormats(readerFormat(format));
    // Tells the reader how to turn bytes into text when no ECI designator in the symbol says so.
    // Most rows expect none, so Shift_JIS, for example, is readable only through this hint.
    hints.setCharacterSet(characterSet.toStdString());
    // Joins the character pairs of full ASCII Code 39 back into small letters and other signs;
    // without it "Tkt-0042/x*" would come back as the raw pairs.
    hints.setTryCode39ExtendedMode(true);
    // Keeps Codabar's start and stop characters in the text, so that the rows can check which ones
    // were drawn.
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // A failed reading becomes a text too. It equals no expected reading, so the comparison fails
    // and prints it beside what was wanted.
    if (!result.isValid())
        return QStringLiteral("nothing read");
    const QByteArray bytes(
        reinterpret_cast<const char *>(result.bytes().data()), qsizetype(result.bytes().size()));
    // One call to arg() with all the texts fills the places in a single pass, so a percent sign
    // inside a message is never taken for another place. The bytes are shown in hex to keep apart
    // encodings whose text looks the same.
    return QStringLiteral("%1 \"%2\" bytes %3 level \"%4\"%5")
        .arg(QLatin1String(ZXing::ToString(result.format())), QString::fromStdString(result.text()),
            QString::fromLatin1(bytes.toHex()), QString::fromStdString(result.ecLevel()),
            result.hasECI() ? QStringLiteral(" with ECI") : QString());
}

// The counterpart of reading(): it must produce the same pattern character for character, since
// the two strings are compared whole. Change both together.
QString expectedReading(Barcode::Format format, const QString &text, const QByteArray &bytes,
    const QString &level, bool eci)
{
    return QStringLiteral("%1 \"%2\" bytes %3 level \"%4\"%5")
        .arg(QLatin1String(ZXing::ToString(readerFormat(format))), text,
            QString::fromLatin1(bytes.toHex()), level,
            eci ? QStringLiteral(" with ECI") : QString());
}

// Every pixel black or white: nothing smoothed.
bool isCrisp(const QImage &image)
{
    // Reads one byte for each pixel, so the image must be 8-bit grayscale; roundTrip() compares
    // the format before it calls this. An image without pixels passes.
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != 0 && line[x] != 255)
                return false;
        }
    }
    return true;
}

// The smallest rectangle holding every dark pixel.
QRect darkArea(const QImage &image)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one, so the
    // first dark pixel sets the area and later ones widen it. With no dark pixel it stays null.
    // Like isCrisp(), this needs 8-bit grayscale.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// The symbol without its quiet zone, in pixels: left, right and (for matrix symbols) top
// and bottom quiet zones in modules as the standards ask for them.
QRect symbolArea(Barcode::Format format, const QSize &modules, int moduleSize)
{
    // The defaults serve the linear formats other than EAN-13: 10 modules at each end and none
    // above or below, since their bars run the full height of the image.
    int left = 10, right = 10, vertical = 0;
    switch (format) {
    case Barcode::QR:
        left = right = vertical = 4;
        break;
    case Barcode::PDF417:
    case Barcode::Aztec:
        left = right = vertical = 2;
        break;
    case Barcode::EAN13:
        left = 11;
        right = 7;
        break;
    default:
        break;
    }
    // For a QR code of 29 x 29 modules drawn at 2 pixels each, the area starts at (8, 8) and
    // measures (29 - 8) * 2 = 42 pixels each way. For EAN-13 of 113 modules at 1 pixel it starts
    // at x = 11 and is 95 wide.
    return QRect(left * moduleSize, vertical * moduleSize,
        (modules.width() - left - right) * moduleSize,
        (modules.height() - 2 * vertical) * moduleSize);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name, which then runs once for each row and
// takes its columns with QFETCH. Column names and types must therefore agree between the two.
class BarcodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
    void payload_data();
    void payload();
    void alternativeText_data();
    void alternativeText();
    void withoutPass();
    void defaultConstructed();
    void moveLeavesSourceReadable();
    void passBarcodes_data();
    void passBarcodes();
    void passBarcodesTranslate();
    void encodedMessage_data();
    void encodedMessage();
    void roundTrip_data();
    void roundTrip();
    void refusals_data();
    void refusals();
    void symbolSize_data();
    void symbolSize();
    void moduleSizes_data();
    void moduleSizes();
};

// One row for each keyword, then near misses that must all give Invalid.
void BarcodeTest::format_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Barcode::Format>("format");

    QTest::newRow("QR") << QByteArray(R"({"format": "PKBarcodeFormatQR"})") << Barcode::QR;
    QTest::newRow("PDF417") << QByteArray(R"({"format": "PKBarcodeFormatPDF417"})")
                            << Barcode::PDF417;
    QTest::newRow("Aztec") << QByteArray(R"({"format": "PKBarcodeFormatAztec"})") << Barcode::Aztec;
    QTest::newRow("Code128") << QByteArray(R"({"format": "PKBarcodeFormatCode128"})")
                             << Barcode::Code128;
    QTest::newRow("Code39") << QByteArray(R"({"format": "PKBarcodeFormatCode39"})")
                            << Barcode::Code39;
    QTest::newRow("Codabar") << QByteArray(R"({"format": "PKBarcodeFormatCodabar"})")
                             << Barcode::Codabar;
    QTest::newRow("EAN13") << QByteArray(R"({"format": "PKBarcodeFormatEAN13"})") << Barcode::EAN13;
    QTest::newRow("I2of5") << QByteArray(R"({"format": "PKBarcodeFormatI2of5"})") << Barcode::I2of5;

    // From here on nothing may match. Keywords are compared exactly, with no folding of case and
    // no trimming, and only a string counts: a number is not taken as an enumerator's value and an
    // array is not searched.
    QTest::newRow("QR keyword in lower case")
        << QByteArray(R"({"format": "pkbarcodeformatqr"})") << Barcode::Invalid;
    QTest::newRow("QR keyword with a leading blank")
        << QByteArray(R"({"format": " PKBarcodeFormatQR"})") << Barcode::Invalid;
    QTest::newRow("QR keyword with a trailing blank")
        << QByteArray(R"({"format": "PKBarcodeFormatQR "})") << Barcode::Invalid;
    QTest::newRow("enumerator name instead of keyword")
        << QByteArray(R"({"format": "QR"})") << Barcode::Invalid;
    QTest::newRow("number 1") << QByteArray(R"({"format": 1})") << Barcode::Invalid;
    QTest::newRow("keyword inside an array")
        << QByteArray(R"({"format": ["PKBarcodeFormatQR"]})") << Barcode::Invalid;
    QTest::newRow("null") << QByteArray(R"({"format": null})") << Barcode::Invalid;
    QTest::newRow("empty string") << QByteArray(R"({"format": ""})") << Barcode::Invalid;
    // The keyword stands under another key here, which shows that only "format" is looked at.
    QTest::newRow("no format key")
        << QByteArray(R"({"message": "PKBarcodeFormatQR"})") << Barcode::Invalid;
}

// Needs no pass, since the format comes from the JSON alone.
void BarcodeTest::format()
{
    QFETCH(QByteArray, json);
    QFETCH(Barcode::Format, format);

    QCOMPARE(Barcode(Packages::jsonObject(json), nullptr).format(), format);
}

// Message and encoding are data for a scanner, so they must come through untouched.
void BarcodeTest::payload_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("messageEncoding");

    QTest::newRow("stored as given, blanks kept")
        << QByteArray(R"({"message": " 0123 4567 ", "messageEncoding": "iso-8859-1"})")
        << QStringLiteral(" 0123 4567 ") << QStringLiteral("iso-8859-1");
    // The catalogue in englishStrings holds entries for both of these texts. If either field went
    // through the translation, the row would give "translated payload" or "translated encoding"
    // instead.
    QTest::newRow("texts with catalogue entries stay untranslated")
        << QByteArray(R"({"message": "TICKET-1", "messageEncoding": "utf-8"})")
        << QStringLiteral("TICKET-1") << QStringLiteral("utf-8");
    // The default encoding is applied when the message is encoded and is not reported here: the
    // name stays empty.
    QTest::newRow("no encoding is made up")
        << QByteArray(R"({"message": "TICKET-2"})") << QStringLiteral("TICKET-2") << QString();
    // JSON numbers are not converted to text, so 12345 does not become "12345". QString compares
    // null and empty as equal, so these rows do not tell the two apart.
    QTest::newRow("numbers read as empty")
        << QByteArray(R"({"message": 12345, "messageEncoding": 8})") << QString() << QString();
}

// Uses a pass with a catalogue on purpose: without one, a translation made by mistake could not
// show.
void BarcodeTest::payload()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QFETCH(QString, messageEncoding);

    const auto pass = translatingPass();
    QVERIFY(pass);
    const Barcode barcode(Packages::jsonObject(json), pass.get());
    QCOMPARE(barcode.message(), message);
    QCOMPARE(barcode.messageEncoding(), messageEncoding);
}

// Unlike the payload, this text is for people and is looked up in the pass's catalogue.
void BarcodeTest::alternativeText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("alternativeText");

    QTest::newRow("text with a catalogue entry")
        << QByteArray(R"({"altText": "Gate closes at 9"})") << QStringLiteral("Boarding ends at 9");
    QTest::newRow("text without an entry")
        << QByteArray(R"({"altText": "Seat 12A"})") << QStringLiteral("Seat 12A");
    // An entry with an empty translation counts as found: the result is empty and does not fall
    // back to the key, as it would for a text without an entry.
    QTest::newRow("entry translating to empty")
        << QByteArray(R"({"altText": "Hidden"})") << QString();
    // The lookup is exact, so a different first letter finds no entry and the text comes back as
    // given.
    QTest::newRow("case differs from the entry")
        << QByteArray(R"({"altText": "gate closes at 9"})") << QStringLiteral("gate closes at 9");
    QTest::newRow("number reads as empty") << QByteArray(R"({"altText": 9})") << QString();
    QTest::newRow("no altText key") << QByteArray(R"({"message": "Hidden"})") << QString();
}

void BarcodeTest::alternativeText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, alternativeText);

    const auto pass = translatingPass();
    QVERIFY(pass);
    QCOMPARE(Barcode(Packages::jsonObject(json), pass.get()).alternativeText(), alternativeText);
}

// A null pass is allowed. Only the alternative text depends on the pass and comes back empty, even
// though the JSON has an altText; the other fields read as usual.
void BarcodeTest::withoutPass()
{
    const Barcode barcode(
        Packages::jsonObject(R"({"format": "PKBarcodeFormatAztec", "message": "TICKET-1",
                                     "messageEncoding": "utf-8", "altText": "Gate closes at 9"})"),
        nullptr);
    QCOMPARE(barcode.alternativeText(), QString());
    QCOMPARE(barcode.message(), QStringLiteral("TICKET-1"));
    QCOMPARE(barcode.messageEncoding(), QStringLiteral("utf-8"));
    QCOMPARE(barcode.format(), Barcode::Aztec);
}

// A barcode made from nothing answers every query with an empty value and states its reason in
// symbolError(). Drawing gives a null image and repeats that reason in a warning, behind a fixed
// prefix.
void BarcodeTest::defaultConstructed()
{
    const Barcode barcode;
    QCOMPARE(barcode.format(), Barcode::Invalid);
    QCOMPARE(barcode.message(), QString());
    QCOMPARE(barcode.messageEncoding(), QString());
    QCOMPARE(barcode.alternativeText(), QString());
    QCOMPARE(barcode.encodedMessage(), QByteArray());
    QCOMPARE(barcode.symbolSize(), QSize());
    QCOMPARE(barcode.symbolError(), QStringLiteral("The barcode's format is missing or unknown."));
    expectWarning(QStringLiteral("Cannot draw the barcode. The barcode's format is missing or "
                                 "unknown."));
    QVERIFY(barcode.toImage().isNull());
}

void BarcodeTest::moveLeavesSourceReadable()
{
    // Barcode has no move operations of its own: a move copies and the source stays whole.
    Barcode source(
        Packages::jsonObject(R"({"format": "PKBarcodeFormatQR", "message": "TICKET-2"})"), nullptr);
    // The source must not be const: moving from a const object would pick the copy constructor
    // anyway, and the test would prove nothing.
    const Barcode target = std::move(source);
    QCOMPARE(target.message(), QStringLiteral("TICKET-2"));
    QCOMPARE(source.message(), QStringLiteral("TICKET-2"));
    QCOMPARE(source.format(), Barcode::QR);
    QCOMPARE(source.symbolSize(), target.symbolSize());
    QCOMPARE(source.toImage(2), target.toImage(2));
}

// Each row gives members to splice into a pass, and the barcodes that must come out. The rule they
// trace: a "barcodes" array with entries wins; otherwise a "barcode" object with members gives a
// single barcode; otherwise there is none.
void BarcodeTest::passBarcodes_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QList<Barcode::Format>>("formats");
    QTest::addColumn<QStringList>("messages");

    using Formats = QList<Barcode::Format>;
    QTest::newRow("empty barcodes array falls back to barcode")
        << QByteArray(
               R"("barcodes": [], "barcode": {"format": "PKBarcodeFormatQR", "message": "one"})")
        << Formats {Barcode::QR} << QStringList {QStringLiteral("one")};
    QTest::newRow("barcodes array wins over barcode")
        << QByteArray(R"("barcodes": [{"format": "PKBarcodeFormatPDF417", "message": "first"},
                                      {"format": "PKBarcodeFormatQR", "message": "second"}],
                         "barcode": {"format": "PKBarcodeFormatAztec", "message": "single"})")
        << Formats {Barcode::PDF417, Barcode::QR}
        << QStringList {QStringLiteral("first"), QStringLiteral("second")};
    // The array has an entry, so it wins even though that entry is no object. The result is one
    // barcode without format or message, and the usable "barcode" beside it is not consulted.
    QTest::newRow("number in barcodes makes an empty barcode")
        << QByteArray(R"("barcodes": [5], "barcode": {"format": "PKBarcodeFormatQR"})")
        << Formats {Barcode::Invalid} << QStringList {QString()};
    // Unusable entries are kept, not filtered out, so the list stays as long as the array and the
    // messages remain readable.
    QTest::newRow("unknown format still yields a barcode")
        << QByteArray(R"("barcodes": [{"format": "PKBarcodeFormatX", "message": "a"},
                                      {"message": "b"}])")
        << Formats {Barcode::Invalid, Barcode::Invalid}
        << QStringList {QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("barcodes an object, no barcode")
        << QByteArray(R"("barcodes": {"format": "PKBarcodeFormatQR"})") << Formats {}
        << QStringList {};
    QTest::newRow("barcodes a string falls back to barcode")
        << QByteArray(
               R"("barcodes": "PKBarcodeFormatQR", "barcode": {"format": "PKBarcodeFormatAztec"})")
        << Formats {Barcode::Aztec} << QStringList {QString()};
    // An object without members counts as absent, while one with only a message, two rows below,
    // counts as a barcode of format Invalid.
    QTest::newRow("barcode an empty object")
        << QByteArray(R"("barcode": {})") << Formats {} << QStringList {};
    QTest::newRow("barcode a string")
        << QByteArray(R"("barcode": "PKBarcodeFormatQR")") << Formats {} << QStringList {};
    QTest::newRow("barcode without a format")
        << QByteArray(R"("barcode": {"message": "only"})") << Formats {Barcode::Invalid}
        << QStringList {QStringLiteral("only")};
    // Some member has to be there even in this row, because the text that passBarcodes() puts in
    // front ends with a comma.
    QTest::newRow("neither key") << QByteArray(R"("description": "no barcode")") << Formats {}
                                 << QStringList {};
}

// Collects formats and messages into two lists, so that a failure shows which field differs and at
// which place.
void BarcodeTest::passBarcodes()
{
    QFETCH(QByteArray, members);
    QFETCH(QList<Barcode::Format>, formats);
    QFETCH(QStringList, messages);

    // The members are inserted as raw JSON between a comma and the closing brace, so they must be
    // non-empty and must not end with a comma themselves.
    const auto pass = loadPass(R"({"formatVersion": 1, "generic": {}, )" + members + '}');
    QVERIFY(pass);
    const QList<Barcode> barcodes = pass->barcodes();
    QList<Barcode::Format> actualFormats;
    QStringList actualMessages;
    for (const Barcode &barcode : barcodes) {
        actualFormats += barcode.format();
        actualMessages += barcode.message();
    }
    QCOMPARE(actualFormats, formats);
    QCOMPARE(actualMessages, messages);
    // hasBarcode() must agree with the list, not with whether anything can be drawn: it is true
    // for a pass whose only barcode has an unknown format.
    QCOMPARE(pass->hasBarcode(), !formats.isEmpty());
}

// Barcodes that a pass creates must be able to reach its catalogue. The two alternative texts
// translate differently, so picking "barcode" here would give an empty text instead of the
// expected one.
void BarcodeTest::passBarcodesTranslate()
{
    const auto pass = loadPass(R"({"formatVersion": 1, "generic": {},
                                   "barcodes": [{"altText": "Gate closes at 9"}],
                                   "barcode": {"altText": "Hidden"}})");
    QVERIFY(pass);
    const QList<Barcode> barcodes = pass->barcodes();
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes.first().alternativeText(), QStringLiteral("Boarding ends at 9"));
}

// First come encodings that can hold their message, then the cases that fall back to UTF-8 or
// replace a character, each with its full warning.
void BarcodeTest::encodedMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // The warning that reading the bytes gives; none when empty.
    QTest::addColumn<QString>("warning");

    // The ë tells the two common encodings apart: it is the one byte eb in ISO-8859-1 and the two
    // bytes c3 ab in UTF-8.
    const QString zoe = QStringLiteral("Zoë");
    const QByteArray zoeLatin1 = QByteArray::fromHex("5a6feb");
    const QByteArray zoeUtf8 = QByteArray::fromHex("5a6fc3ab");
    QTest::newRow("no encoding: ISO-8859-1") << zoe << QString() << zoeLatin1 << QString();
    for (const char *name : {"iso-8859-1", "ISO-8859-1", "ISO8859-1", "latin1", "ISO_8859-1"})
        QTest::addRow("%s", name) << zoe << QString::fromLatin1(name) << zoeLatin1 << QString();
    for (const char *name : {"utf-8", "UTF-8", "utf8", "Utf-8"})
        QTest::addRow("%s", name) << zoe << QString::fromLatin1(name) << zoeUtf8 << QString();
    // The euro sign separates the western encodings: 80 in windows-1252, a4 in ISO-8859-15 below,
    // and no code at all in ISO-8859-1. Treating these names as one another would change the
    // bytes.
    QTest::newRow("windows-1252") << QStringLiteral("€ 12,50") << QStringLiteral("windows-1252")
                                  << QByteArray::fromHex("802031322c3530") << QString();
    QTest::newRow("cp1252, an alias") << QStringLiteral("€") << QStringLiteral("cp1252")
                                      << QByteArray::fromHex("80") << QString();
    QTest::newRow("ISO-8859-15") << QStringLiteral("€") << QStringLiteral("ISO-8859-15")
                                 << QByteArray::fromHex("a4") << QString();
    QTest::newRow("Shift_JIS") << QStringLiteral("切符") << QStringLiteral("Shift_JIS")
                               << QByteArray::fromHex("90d89584") << QString();
    QTest::newRow("sjis, an alias") << QStringLiteral("切符") << QStringLiteral("sjis")
                                    << QByteArray::fromHex("90d89584") << QString();
    QTest::newRow("KOI8-R") << QStringLiteral("Москва") << QStringLiteral("koi8-r")
                            << QByteArray::fromHex("edcfd3cbd7c1") << QString();
    // Stateful encodings end back in ASCII, as a decoder of the bytes needs them to.
    QTest::newRow("ISO-2022-JP, its closing shift kept")
        << QStringLiteral("切符") << QStringLiteral("ISO-2022-JP")
        << QByteArray::fromHex("1b2442405a49641b2842") << QString();
    // The é is U+00E9, whose 16 bits in base64 are "AOk"; the plus sign opens that run and the
    // dash closes it.
    QTest::newRow("UTF-7, its closing dash kept") << QStringLiteral("Aé") << QStringLiteral("UTF-7")
                                                  << QByteArray("A+AOk-") << QString();
    // Unmarked, they mean big-endian, whatever the machine's byte order.
    QTest::newRow("UTF-16: big-endian") << QStringLiteral("AB") << QStringLiteral("UTF-16")
                                        << QByteArray::fromHex("00410042") << QString();
    QTest::newRow("UTF-32: big-endian") << QStringLiteral("AB") << QStringLiteral("utf32")
                                        << QByteArray::fromHex("0000004100000042") << QString();
    // With the byte order in the name, the order is followed: A is 41 00 here, but 00 41 under
    // plain UTF-16 above. None of these rows expects a byte order mark.
    QTest::newRow("UTF-16LE as named") << QStringLiteral("AB") << QStringLiteral("UTF-16LE")
                                       << QByteArray::fromHex("41004200") << QString();
    QTest::newRow("empty message")
        << QString() << QStringLiteral("utf-8") << QByteArray() << QString();

    QTest::newRow("unknown name: UTF-8, with a warning")
        << zoe << QStringLiteral("x-ostrel-unknown") << zoeUtf8
        << QStringLiteral("The barcode message encoding \"x-ostrel-unknown\" is unknown, so the "
                          "symbol carries UTF-8.");
    QTest::newRow("the machine's locale, no encoding of a pass: UTF-8, with a warning")
        << zoe << QStringLiteral("Locale") << zoeUtf8
        << QStringLiteral("The barcode message encoding \"Locale\" is unknown, so the symbol "
                          "carries UTF-8.");
    // The name given holds one real escape character, while the expected warning holds a backslash
    // and the text "u001b". Printed raw, this sequence would clear many terminals.
    QTest::newRow("control characters of an unknown name escaped in the warning")
        << zoe << QStringLiteral("x\u001b[2J") << zoeUtf8
        << QStringLiteral("The barcode message encoding \"x\\u001b[2J\" is unknown, so the "
                          "symbol carries UTF-8.");
    // The whole message changes to UTF-8, not just the character that does not fit, since a symbol
    // of mixed encodings could not be read. The warning names the first such character: here Ж,
    // although у and к do not fit either.
    QTest::newRow("character outside the encoding: UTF-8, with a warning")
        << QStringLiteral("Жук") << QStringLiteral("iso-8859-1")
        << QByteArray::fromHex("d096d183d0ba")
        << QStringLiteral("The barcode message encoding \"iso-8859-1\" cannot represent U+0416 "
                          "(Ж), so the symbol carries UTF-8.");
    QTest::newRow("character outside the default encoding")
        << QStringLiteral("12 €") << QString() << QByteArray::fromHex("313220e282ac")
        << QStringLiteral("The barcode message encoding ISO-8859-1 (the default) cannot "
                          "represent U+20AC (€), so the symbol carries UTF-8.");
    // The emoji takes two UTF-16 units, d83c and dfab, and the warning must name the one code
    // point they form. The two kanji would fit Shift_JIS, yet they become UTF-8 with the rest.
    QTest::newRow("emoji outside Shift_JIS, named by its code point")
        << QStringLiteral("切符🎫") << QStringLiteral("Shift_JIS")
        << QByteArray::fromHex("e58887e7aca6f09f8eab")
        << QStringLiteral("The barcode message encoding \"Shift_JIS\" cannot represent U+1F3AB "
                          "(🎫), so the symbol carries UTF-8.");
    QString lone = QStringLiteral("a");
    lone += QChar(0xd800);
    QTest::newRow("lone surrogate under UTF-8: U+FFFD, with a warning")
        << lone << QStringLiteral("utf-8") << QByteArray::fromHex("61efbfbd")
        << QStringLiteral("The barcode message holds a lone surrogate, which UTF-8 cannot "
                          "represent: it became U+FFFD.");
    QTest::newRow("lone surrogate under UTF-16BE: U+FFFD in UTF-16BE, with a warning")
        << lone << QStringLiteral("UTF-16BE") << QByteArray::fromHex("0061fffd")
        << QStringLiteral("The barcode message holds a lone surrogate, which \"UTF-16BE\" cannot "
                          "represent: it became U+FFFD.");
    // Two things happen here, the change to UTF-8 and the replacement by U+FFFD, but they arrive
    // in one warning. The surrogate is named by number only, with no character in brackets.
    QTest::newRow("lone surrogate under ISO-8859-1: UTF-8 and U+FFFD, with a warning")
        << lone << QStringLiteral("iso-8859-1") << QByteArray::fromHex("61efbfbd")
        << QStringLiteral("The barcode message encoding \"iso-8859-1\" cannot represent U+D800, "
                          "so the symbol carries UTF-8. A lone surrogate in it became U+FFFD.");
}

// Checks the bytes without drawing anything, which keeps mistakes of encoding apart from mistakes
// of drawing.
void BarcodeTest::encodedMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);

    // Any warning not announced through expectWarning() fails the test, so rows with an empty
    // warning also check that nothing is said. Announced messages are taken out before this
    // pattern is tried.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    if (!warning.isEmpty())
        expectWarning(warning);
    const Barcode barcode(barcodeObject(Barcode::QR, message, encoding), nullptr);
    QCOMPARE(barcode.encodedMessage(), bytes);
}

// Every row is a message that must survive drawing and reading. The plain rows go through row(),
// those where UTF-8 replaces the named encoding through substituted().
void BarcodeTest::roundTrip_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");
    // What the symbol carries.
    QTest::addColumn<QByteArray>("bytes");
    // What the reader gives back: the text (with Codabar's start and stop characters and
    // EAN-13's check digit), the error correction level it finds (in QR codes and PDF417
    // symbols) and whether an ECI designator marks the bytes.
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("eci");
    // The warning that each drawing gives; none when empty.
    QTest::addColumn<QString>("warning");

    const QString latin1 = QStringLiteral("iso-8859-1");
    const QString utf8 = QStringLiteral("utf-8");
    // Shortcut for messages carried in the encoding asked for: no ECI designator and no warning.
    // Leaving out the last argument means that the reader returns the message itself.
    const auto row = [](const QByteArray &name, Barcode::Format format, const QString &message,
                         const QString &encoding, const QByteArray &bytes, const QString &level,
                         const QString &read = QString()) {
        QTest::newRow(name.constData())
            << format << message << encoding << bytes << (read.isNull() ? message : read) << level
            << false << QString();
    };

    // Each message in each matrix format, with the level expected in QR and PDF417.
    struct Text
    {
        const char *name;
        QString message;
        QString encoding;
        // The level grows with the size of the message: 2 for the short texts, 3 and 4 for the
        // longer boarding passes, 5 for the two longest. It is kept as text because the reader
        // reports it so.
        const char *pdf417Level;
    };
    const QString bcbp
        = QStringLiteral("M1DOE/JOHN            EABC123 FCOLHRBA 0573 235Y014C0042 100");
    // Adjacent literals join with nothing between them, so the blanks before a closing quote
    // belong to the message. Moving a line break must not drop any.
    const QString bcbpConditional = QStringLiteral(
        "M1DOE/JOHN            EABC123 FCOLHRBA 0573 235Y014C0042 34D>5181WW7235BBA              "
        "2A12512345678900 BA BA 123456789012345     Y*30600000K09  LHS");
    const QString bcbpTwoLegs = QStringLiteral(
        "M2DOE/JOHN            EABC123 FCOLHRBA 0573 235Y014C0042 34D>5181WW7235BBA              "
        "2A12512345678900 BA BA 123456789012345     Y*30600000K09  LHSXYZ789 LHRJFKBA 0117 "
        "235Y022A0043 32C2A12512345678901 BA BA 123456789012345     Y*30600000K09  ^164GIWVC5EH7"
        "JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHFCVHMY7J5T6HFR41W2QA4DVN5J8K4F0L0G"
        "E");
    const Text texts[] = {
        {"ticket number", QStringLiteral("TKT-20270417-0042"), latin1, "2"},
        {"digits only", QStringLiteral("20270417004211"), latin1, "2"},
        {"Latin-1 letters", QStringLiteral("Müller, Zoë, Ærøskøbing, Señor Ça"), latin1, "2"},
        {"Chinese in UTF-8", QStringLiteral("北京南 → 上海虹桥 G1 二等座 07车12F"), utf8, "2"},
        {"Cyrillic in UTF-8", QStringLiteral("Москва — Санкт-Петербург, вагон 7, место 12"), utf8,
            "2"},
        {"emoji in UTF-8", QStringLiteral("🎫 Gate 7 🚆✨ 🙂"), utf8, "2"},
        {"boarding pass", bcbp, QString(), "2"},
        {"boarding pass with conditional items", bcbpConditional, QString(), "3"},
        {"boarding pass of two legs with a security section", bcbpTwoLegs, QString(), "4"},
        {"1 000 characters", ticketText(1000), latin1, "5"},
        {"2 000 digits", digits(2000), latin1, "5"},
    };
    // Eleven texts in three formats give 33 rows. QR is expected at level M throughout, and Aztec
    // with no level in the reading.
    for (const Text &text : texts) {
        // An empty encoding takes the Latin-1 branch, which matches the default. toLatin1() puts a
        // question mark for what it cannot hold, so a text in a third encoding needs its bytes
        // written out, as the rows after the loop do.
        const QByteArray bytes
            = text.encoding == utf8 ? text.message.toUtf8() : text.message.toLatin1();
        row(QByteArray("QR, ") + text.name, Barcode::QR, text.message, text.encoding, bytes,
            QStringLiteral("M"));
        row(QByteArray("PDF417, ") + text.name, Barcode::PDF417, text.message, text.encoding, bytes,
            QLatin1String(text.pdf417Level));
        row(QByteArray("Aztec, ") + text.name, Barcode::Aztec, text.message, text.encoding, bytes,
            QString());
    }
    // PDF417 holds at most 1 850 characters of text.
    const QString text2000 = ticketText(2000);
    // This text stays out of the table above because the table feeds PDF417 as well.
    // refusals_data() makes the same text again and expects PDF417 to turn it down. The 2 000
    // digits do fit there, because digits pack more tightly.
    row("QR, 2 000 characters", Barcode::QR, text2000, latin1, text2000.toLatin1(),
        QStringLiteral("M"));
    row("Aztec, 2 000 characters", Barcode::Aztec, text2000, latin1, text2000.toLatin1(),
        QString());
    // The largest QR code holds 2331 bytes at level M and 2953 at level L, so 2500 bytes fit only
    // after giving up some error correction.
    const QString text2500 = ticketText(2500);
    row("QR, 2 500 characters: only at level L", Barcode::QR, text2500, latin1, text2500.toLatin1(),
        QStringLiteral("L"));
    row("QR, windows-1252", Barcode::QR, QStringLiteral("€ 12,50"), QStringLiteral("windows-1252"),
        QByteArray::fromHex("802031322c3530"), QStringLiteral("M"));
    // Mixes two-byte and one-byte characters: 90d8 and 9584, then 20, 31 and 32, then 8d86 and
    // 8ed4.
    row("QR, Shift_JIS", Barcode::QR, QStringLiteral("切符 12号車"), QStringLiteral("Shift_JIS"),
        QByteArray::fromHex("90d895842031328d868ed4"), QStringLiteral("M"));

    const QString ticket = QStringLiteral("TKT-20270417-0042");
    const QString numbers = QStringLiteral("20270417004211");
    row("Code 128, ticket number", Barcode::Code128, ticket, latin1, ticket.toLatin1(), QString());
    row("Code 128, digits only", Barcode::Code128, numbers, latin1, numbers.toLatin1(), QString());
    row("Code 39, ticket number", Barcode::Code39, ticket, latin1, ticket.toLatin1(), QString());
    row("Code 39, digits only", Barcode::Code39, numbers, latin1, numbers.toLatin1(), QString());
    // Small letters are outside Code 39's own set and are drawn as pairs, and the asterisk is its
    // start and stop sign, so it too can only travel as a pair.
    row("Code 39, full ASCII", Barcode::Code39, QStringLiteral("Tkt-0042/x*"), latin1,
        QByteArrayLiteral("Tkt-0042/x*"), QString());
    // The frame belongs to the symbol, not to the message: encodedMessage() still gives the 13
    // characters, while the reader returns 15.
    row("Codabar, digits and dash: framed with A", Barcode::Codabar,
        QStringLiteral("20270417-0042"), latin1, QByteArrayLiteral("20270417-0042"), QString(),
        QStringLiteral("A20270417-0042A"));
    // A message that brings both its start and stop keeps them as they are and gets no second
    // frame.
    row("Codabar, own start and stop", Barcode::Codabar, QStringLiteral("C20270417-0042D"), latin1,
        QByteArrayLiteral("C20270417-0042D"), QString());
    row("Codabar, digits only", Barcode::Codabar, numbers, latin1, numbers.toLatin1(), QString(),
        u'A' + numbers + u'A');
    // The digits weighted 1 and 3 in turn give 20 + 3 * 23 = 89, and 1 more makes 90, a multiple
    // of ten: the check digit is 1. It appears only in the reading, not in encodedMessage().
    row("EAN-13, 12 digits: check digit added", Barcode::EAN13, QStringLiteral("400638133393"),
        latin1, QByteArrayLiteral("400638133393"), QString(), QStringLiteral("4006381333931"));
    row("EAN-13, 13 digits", Barcode::EAN13, QStringLiteral("4006381333931"), latin1,
        QByteArrayLiteral("4006381333931"), QString());
    row("Interleaved 2 of 5, digits only", Barcode::I2of5, QStringLiteral("20270417004200"), latin1,
        QByteArrayLiteral("20270417004200"), QString());

    // UTF-8 in place of the encoding named, marked where zxing-cpp 1.4 can mark it.
    const auto substituted
        = [](const QByteArray &name, Barcode::Format format, const QString &message,
              const QString &encoding, const QString &level, bool eci, const QString &warning) {
              // The expected bytes are always the message in UTF-8, whatever encoding the row
              // names. Whether an ECI designator marks them differs by format and content, so each
              // row says so itself.
              QTest::newRow(name.constData()) << format << message << encoding << message.toUtf8()
                                              << message << level << eci << warning;
          };
    const QString unknown = QStringLiteral("x-ostrel-unknown");
    const QString unknownWarning
        = QStringLiteral("The barcode message encoding \"x-ostrel-unknown\" is unknown, so the "
                         "symbol carries UTF-8.");
    const QString zoe = QStringLiteral("Zoë Жук");
    substituted("QR, unknown encoding: UTF-8 with ECI", Barcode::QR, zoe, unknown,
        QStringLiteral("M"), true, unknownWarning);
    substituted("PDF417, unknown encoding: UTF-8 with ECI", Barcode::PDF417, zoe, unknown,
        QStringLiteral("2"), true, unknownWarning);
    substituted("Aztec, unknown encoding: UTF-8 without ECI", Barcode::Aztec, zoe, unknown,
        QString(), false, unknownWarning);
    // ASCII has the same bytes in UTF-8 and ISO-8859-1, so there is nothing for a designator to
    // clear up and none is expected. The warning about the unknown name still comes.
    substituted("QR, unknown encoding, ASCII only: no ECI", Barcode::QR, ticket, unknown,
        QStringLiteral("M"), false, unknownWarning);
    substituted("Code 128, unknown encoding, ASCII only", Barcode::Code128, ticket, unknown,
        QString(), false, unknownWarning);
    substituted("QR, character outside ISO-8859-1: UTF-8 with ECI", Barcode::QR,
        QStringLiteral("Жук"), latin1, QStringLiteral("M"), true,
        QStringLiteral("The barcode message encoding \"iso-8859-1\" cannot represent U+0416 (Ж), "
                       "so the symbol carries UTF-8."));
}

// Draws each message at three module sizes and once rescaled, checks the geometry of the unscaled
// images, and reads all four back.
void BarcodeTest::roundTrip()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QString, message);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    QFETCH(QString, level);
    QFETCH(bool, eci);
    QFETCH(QString, warning);

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const Barcode barcode(barcodeObject(format, message, encoding), nullptr);
    // The warning column doubles as the sign that UTF-8 replaced the encoding named, so the reader
    // is told UTF-8 then. Handing it an unknown name instead would leave it unable to interpret
    // the bytes as meant.
    const QString characterSet = !warning.isEmpty() ? QStringLiteral("UTF-8")
        : encoding.isEmpty()                        ? QStringLiteral("ISO-8859-1")
                                                    : encoding;
    // When the reader returns more than the message, its bytes contain the additions too. For
    // EAN-13, encodedMessage() has 12 bytes, but the reading is expected to show the 13 of
    // "4006381333931".
    const QString expected
        = expectedReading(format, read, read == message ? bytes : read.toLatin1(), level, eci);
    // The warning comes once from encodedMessage() and once from each of the three toImage()
    // calls, four times in all. symbolError() and symbolSize() must stay silent, so nothing is
    // announced for them.
    if (!warning.isEmpty())
        expectWarning(warning);
    QCOMPARE(barcode.encodedMessage(), bytes);
    QCOMPARE(barcode.symbolError(), QString());
    const QSize modules = barcode.symbolSize();
    QVERIFY(!modules.isEmpty());

    QImage unscaled;
    for (const int moduleSize : {1, 2, 3}) {
        if (!warning.isEmpty())
            expectWarning(warning);
        const QImage image = barcode.toImage(moduleSize);
        QCOMPARE(image.format(), QImage::Format_Grayscale8);
        // The size in modules already includes the quiet zone, so the image is an exact multiple
        // of it with no further margin.
        QCOMPARE(image.size(), modules * moduleSize);
        QVERIFY(isCrisp(image));
        // Aztec's outermost modules may all be light; every other symbol reaches its quiet zone.
        const QRect symbol = symbolArea(format, modules, moduleSize);
        if (format == Barcode::Aztec)
            QVERIFY(symbol.contains(darkArea(image)));
        else
            QCOMPARE(darkArea(image), symbol);
        // Size 1 is the hardest case: each module is a single pixel and must still be readable.
        QCOMPARE(reading(image, format, characterSet), expected);
        // Keeps the image to be rescaled: the one at 3 pixels a module for Aztec, the one at 1
        // pixel for the others.
        if (moduleSize == (format == Barcode::Aztec ? 3 : 1))
            unscaled = image;
    }
    // As a caller fitting the symbol to an area of odd size would scale it: modules of 2 and 3
    // pixels side by side. zxing-cpp 1.4's Aztec reader samples a whole symbol from its
    // bullseye and misses modules of unequal widths even at 7 and 8 pixels in large symbols:
    // those of 9 pixels get one pixel more.
    const QSize odd
        = format == Barcode::Aztec ? unscaled.size() * 3 + QSize(1, 1) : unscaled.size() * 5 / 2;
    // The final | 1 makes each side odd. A symbol of 29 modules gives 29 * 5 / 2, rounded to 73
    // pixels. An Aztec symbol of 19 modules is 57 pixels at size 3, then 57 * 3 + 1 = 172, made
    // 173, which is 2 more than 9 a module. The fast transformation repeats pixels; a smooth one
    // would blend in grays that isCrisp() rejects.
    const QImage scaled = unscaled.scaled(
        odd.width() | 1, odd.height() | 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(isCrisp(scaled));
    QCOMPARE(reading(scaled, format, characterSet), expected);
}

// Messages that a format cannot carry, each with the exact sentence for the user. Characters that
// do not fit are named by code point, so the texts depend on which check comes first.
void BarcodeTest::refusals_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("error");

    const QString latin1 = QStringLiteral("iso-8859-1");
    const QString ticket = QStringLiteral("TKT-20270417-0042");
    QTest::newRow("Invalid format")
        << Barcode::Invalid << ticket << latin1
        << QStringLiteral("The barcode's format is missing or unknown.");
    QTest::newRow("empty message")
        << Barcode::QR << QString() << latin1 << QStringLiteral("The barcode has no message.");
    // ISO-8859-1 can encode the é, so the refusal comes from the format and not from the encoding.
    QTest::newRow("Code 128, a character outside its set")
        << Barcode::Code128 << QStringLiteral("Café") << latin1
        << QStringLiteral("Code 128 carries only ASCII characters, not U+00E9 (é).");
    QTest::newRow("Code 128, a character outside its set, in UTF-8")
        << Barcode::Code128 << QStringLiteral("Café") << QStringLiteral("utf-8")
        << QStringLiteral("Code 128 carries only ASCII characters, not U+00E9 (é).");
    // Both the encoding and a character are unusable here. Only the character is reported, and
    // drawing must not add the warning about the encoding.
    QTest::newRow("Code 128, unknown encoding and a character outside its set")
        << Barcode::Code128 << QStringLiteral("Zoë") << QStringLiteral("x-ostrel-unknown")
        << QStringLiteral("Code 128 carries only ASCII characters, not U+00EB (ë).");
    QTest::newRow("Code 128, 81 characters")
        << Barcode::Code128 << QString(81, u'7') << latin1
        << QStringLiteral("Code 128 holds at most 80 characters, and the message has 81.");
    // Level L is the last resort and ends at 2953 bytes, so 3000 cannot fit at any level.
    QTest::newRow("QR over capacity")
        << Barcode::QR << ticketText(3000) << latin1
        << QStringLiteral("The message, 3000 bytes, is more than the largest QR code holds.");
    // Digits pack more tightly than bytes, yet the largest QR code ends at 7089 of them. This
    // message has one too many.
    QTest::newRow("QR, more digits than any QR code holds")
        << Barcode::QR << digits(7090) << latin1
        << QStringLiteral("The message, 7090 bytes, is more than the largest QR code holds.");
    QTest::newRow("PDF417 over capacity: 2 000 characters")
        << Barcode::PDF417 << ticketText(2000) << latin1
        << QStringLiteral("The message, 2000 bytes, is more than the largest PDF417 symbol holds.");
    QTest::newRow("Aztec over capacity")
        << Barcode::Aztec << ticketText(3500) << latin1
        << QStringLiteral("The message, 3500 bytes, is more than the largest Aztec symbol holds.");
    QTest::newRow("Code 39, a character outside ASCII")
        << Barcode::Code39 << QStringLiteral("Café") << latin1
        << QStringLiteral("Code 39 carries only ASCII characters, not U+00E9 (é).");
    // The limit counts what is drawn, not what was typed: each small letter takes two characters,
    // so 41 become 82, over the limit of 80.
    QTest::newRow("Code 39, 41 small letters: 82 in full ASCII")
        << Barcode::Code39 << QString(41, u'x') << latin1
        << QStringLiteral("Code 39 holds at most 80 characters, and the message takes 82 in its "
                          "full ASCII form.");
    // The first character is a digit, so the message has no start of its own, and the A in the
    // middle counts as content, which may not hold letters.
    QTest::newRow("Codabar, a letter among the digits")
        << Barcode::Codabar << QStringLiteral("12A34") << latin1
        << QStringLiteral("Codabar carries only digits and - $ : / . + between start and stop "
                          "characters A to D, not U+0041 (A).");
    QTest::newRow("Codabar, start characters in small letters")
        << Barcode::Codabar << QStringLiteral("a1234b") << latin1
        << QStringLiteral("Codabar carries only digits and - $ : / . + between start and stop "
                          "characters A to D, not U+0061 (a).");
    // A leading A to D promises a matching end. The message is turned down instead of being given
    // the missing half.
    QTest::newRow("Codabar, a start character and no stop")
        << Barcode::Codabar << QStringLiteral("A1234") << latin1
        << QStringLiteral("The message starts with the Codabar start character A but does not "
                          "end with a stop character A to D.");
    QTest::newRow("Codabar, start and stop and nothing between")
        << Barcode::Codabar << QStringLiteral("AB") << latin1
        << QStringLiteral("The message holds nothing between its Codabar start and stop.");
    // Only 12 digits, to be completed, or 13, to be checked, are accepted; 11 and 14 lie just
    // outside on either side.
    QTest::newRow("EAN-13, 11 digits")
        << Barcode::EAN13 << QStringLiteral("40063813339") << latin1
        << QStringLiteral("EAN-13 carries 12 digits and a check digit, and the message has 11.");
    QTest::newRow("EAN-13, 14 digits")
        << Barcode::EAN13 << QStringLiteral("40063813339310") << latin1
        << QStringLiteral("EAN-13 carries 12 digits and a check digit, and the message has 14.");
    // The same number as in roundTrip_data(), whose correct last digit is 1; it is refused and not
    // silently corrected.
    QTest::newRow("EAN-13, a wrong check digit")
        << Barcode::EAN13 << QStringLiteral("4006381333932") << latin1
        << QStringLiteral("The message's last digit, 2, is not the EAN-13 check digit, 1.");
    // Twelve characters long, so the length is acceptable and the letter alone is the reason.
    QTest::newRow("EAN-13, a letter")
        << Barcode::EAN13 << QStringLiteral("40063813339a") << latin1
        << QStringLiteral("EAN-13 carries only digits, not U+0061 (a).");
    // The format draws digits in pairs, one in the bars and one in the spaces between them, so the
    // seventh digit has no partner.
    QTest::newRow("Interleaved 2 of 5, an odd number of digits")
        << Barcode::I2of5 << QStringLiteral("1234567") << latin1
        << QStringLiteral("Interleaved 2 of 5 carries an even number of digits, and the message "
                          "has 7.");
    // The blank is named by its code point alone, since printing it in brackets would show
    // nothing.
    QTest::newRow("Interleaved 2 of 5, a blank")
        << Barcode::I2of5 << QStringLiteral("1234 5678") << latin1
        << QStringLiteral("Interleaved 2 of 5 carries only digits, not U+0020.");
}

// A refusal looks the same through all three queries: a reason from symbolError(), an invalid
// size, and a null image with a warning that repeats the reason.
void BarcodeTest::refusals()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QString, message);
    QFETCH(QString, encoding);
    QFETCH(QString, error);

    // One warning, with the reason, and only from drawing.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const Barcode barcode(barcodeObject(format, message, encoding), nullptr);
    QCOMPARE(barcode.symbolError(), error);
    QCOMPARE(barcode.symbolSize(), QSize());
    // Announced only after the two calls above, so a warning from either of them would still fail
    // the test.
    expectWarning(QLatin1String("Cannot draw the barcode. ") + error);
    QVERIFY(barcode.toImage(2).isNull());
}

// The sums are left unevaluated to show the symbol and its quiet zone apart. In the PDF417 row,
// each of the 8 columns is 17 modules wide and the stop pattern has one more, so the width is 136
// + 1 + 4 = 141 and the height 48 + 4 = 52.
void BarcodeTest::symbolSize_data()
{
    QTest::addColumn<Barcode::Format>("format");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QSize>("size");

    QTest::newRow("QR version 1 and 4 modules around")
        << Barcode::QR << QStringLiteral("M-1") << QSize(21 + 8, 21 + 8);
    QTest::newRow("compact Aztec of 15 modules and 2 around")
        << Barcode::Aztec << QStringLiteral("HELLO") << QSize(15 + 4, 15 + 4);
    // 4 data columns between start, row indicators and stop; 12 rows of 4 module widths.
    QTest::newRow("PDF417 of a boarding pass and 2 modules around")
        << Barcode::PDF417
        << QStringLiteral("M1DOE/JOHN            EABC123 FCOLHRBA 0573 235Y014C0042 100")
        << QSize(17 * (4 + 4) + 1 + 4, 12 * 4 + 4);
    // Start, H, H, the switch to digit pairs, 08, 15 and the check character take 7 * 11 = 77
    // modules, and the stop takes 13: 90 in all. Without pairing the digits it would be 101. The
    // height is a quarter of 110, rounded up: 113 / 4 = 28.
    QTest::newRow("Code 128 and 10 modules at each end, a quarter as high")
        << Barcode::Code128 << QStringLiteral("HH0815") << QSize(90 + 20, (110 + 3) / 4);
    // Two guards of 3 modules, a middle one of 5 and 12 digits of 7 make 95. The message has only
    // 12 digits, but the check digit is drawn as well.
    QTest::newRow("EAN-13 with 11 and 7 modules, its nominal height")
        << Barcode::EAN13 << QStringLiteral("400638133393") << QSize(95 + 18, 69);
}

// Names no encoding, so the messages use the default. No image is drawn: the size is known
// beforehand.
void BarcodeTest::symbolSize()
{
    QFETCH(Barcode::Format, format);
    QFETCH(QString, message);
    QFETCH(QSize, size);

    QCOMPARE(Barcode(barcodeObject(format, message, QString()), nullptr).symbolSize(), size);
}

// Probes both ends of the range that toImage() accepts, with the warning for each side.
void BarcodeTest::moduleSizes_data()
{
    QTest::addColumn<int>("moduleSize");
    // Empty for a null image.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("warning");

    // The symbol of "M-1" has 29 x 29 modules.
    QTest::newRow("1") << 1 << QSize(29, 29) << QString();
    // 29 * 282 = 8178 still fits within 8192, while 29 * 283 = 8207 does not, so these two rows
    // pin the limit to the exact module size.
    QTest::newRow("the largest: 8178 x 8178 pixels") << 282 << QSize(8178, 8178) << QString();
    const QString tooLarge = QStringLiteral("At %1 pixels a module, the symbol of 29 x 29 modules "
                                            "would take more than 8192 x 8192 pixels.");
    QTest::newRow("one more: over 8192 x 8192 pixels") << 283 << QSize() << tooLarge.arg(283);
    // 29 times this value does not fit in an int, so the limit has to be tested without forming
    // that product as an int.
    QTest::newRow("largest int") << INT_MAX << QSize() << tooLarge.arg(INT_MAX);
    const QString notPositive = QStringLiteral("The module size must be at least 1 pixel, not %1.");
    QTest::newRow("0") << 0 << QSize() << notPositive.arg(0);
    QTest::newRow("-1") << -1 << QSize() << notPositive.arg(-1);
    // Zero and negative sizes share one message, down to the smallest int, which has no positive
    // counterpart in its type.
    QTest::newRow("smallest int") << INT_MIN << QSize() << notPositive.arg(INT_MIN);
}

// The barcode itself is drawable in every row, so the module size alone decides the outcome.
void BarcodeTest::moduleSizes()
{
    QFETCH(int, moduleSize);
    QFETCH(QSize, size);
    QFETCH(QString, warning);

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    if (!warning.isEmpty())
        expectWarning(QLatin1String("Cannot draw the barcode. ") + warning);
    const Barcode barcode(barcodeObject(Barcode::QR, QStringLiteral("M-1"), QString()), nullptr);
    const QImage image = barcode.toImage(moduleSize);
    // A null image and an empty expected size must go together; the real size is compared only
    // when there is an image.
    QCOMPARE(image.isNull(), size.isEmpty());
    if (!image.isNull())
        QCOMPARE(image.size(), size);
}

// Images can be created and scaled without a GUI application, so the tests run with no display.
// The moc output is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(BarcodeTest)
#include "tst_barcode.moc"
