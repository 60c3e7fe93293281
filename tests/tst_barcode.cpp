#include "barcode.h"
#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

// The C locale finds no C.lproj and falls back to en.lproj.
const QByteArray englishStrings = R"("Gate closes at 9" = "Boarding ends at 9";
"Hidden" = "";
"TICKET-1" = "translated payload";
"utf-8" = "translated encoding";
)";

std::unique_ptr<Pass> loadPass(const QByteArray &passJson)
{
    const QByteArray package
        = ZipWriter::archive({{"pass.json", passJson}, {"en.lproj/pass.strings", englishStrings}});
    return std::unique_ptr<Pass>(Pass::fromData(package));
}

std::unique_ptr<Pass> translatingPass()
{
    return loadPass(R"({"formatVersion": 1, "generic": {}})");
}

} // namespace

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
};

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
    QTest::newRow("no format key")
        << QByteArray(R"({"message": "PKBarcodeFormatQR"})") << Barcode::Invalid;
}

void BarcodeTest::format()
{
    QFETCH(QByteArray, json);
    QFETCH(Barcode::Format, format);

    QCOMPARE(Barcode(Packages::jsonObject(json), nullptr).format(), format);
}

void BarcodeTest::payload_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("messageEncoding");

    QTest::newRow("stored as given, blanks kept")
        << QByteArray(R"({"message": " 0123 4567 ", "messageEncoding": "iso-8859-1"})")
        << QStringLiteral(" 0123 4567 ") << QStringLiteral("iso-8859-1");
    QTest::newRow("texts with catalogue entries stay untranslated")
        << QByteArray(R"({"message": "TICKET-1", "messageEncoding": "utf-8"})")
        << QStringLiteral("TICKET-1") << QStringLiteral("utf-8");
    QTest::newRow("no encoding is made up")
        << QByteArray(R"({"message": "TICKET-2"})") << QStringLiteral("TICKET-2") << QString();
    QTest::newRow("numbers read as empty")
        << QByteArray(R"({"message": 12345, "messageEncoding": 8})") << QString() << QString();
}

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

void BarcodeTest::alternativeText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("alternativeText");

    QTest::newRow("text with a catalogue entry")
        << QByteArray(R"({"altText": "Gate closes at 9"})") << QStringLiteral("Boarding ends at 9");
    QTest::newRow("text without an entry")
        << QByteArray(R"({"altText": "Seat 12A"})") << QStringLiteral("Seat 12A");
    QTest::newRow("entry translating to empty")
        << QByteArray(R"({"altText": "Hidden"})") << QString();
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

void BarcodeTest::defaultConstructed()
{
    const Barcode barcode;
    QCOMPARE(barcode.format(), Barcode::Invalid);
    QCOMPARE(barcode.message(), QString());
    QCOMPARE(barcode.messageEncoding(), QString());
    QCOMPARE(barcode.alternativeText(), QString());
}

void BarcodeTest::moveLeavesSourceReadable()
{
    // Barcode has no move operations of its own: a move copies and the source stays whole.
    Barcode source(
        Packages::jsonObject(R"({"format": "PKBarcodeFormatQR", "message": "TICKET-2"})"), nullptr);
    const Barcode target = std::move(source);
    QCOMPARE(target.message(), QStringLiteral("TICKET-2"));
    QCOMPARE(source.message(), QStringLiteral("TICKET-2"));
    QCOMPARE(source.format(), Barcode::QR);
}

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
    QTest::newRow("number in barcodes makes an empty barcode")
        << QByteArray(R"("barcodes": [5], "barcode": {"format": "PKBarcodeFormatQR"})")
        << Formats {Barcode::Invalid} << QStringList {QString()};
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
    QTest::newRow("barcode an empty object")
        << QByteArray(R"("barcode": {})") << Formats {} << QStringList {};
    QTest::newRow("barcode a string")
        << QByteArray(R"("barcode": "PKBarcodeFormatQR")") << Formats {} << QStringList {};
    QTest::newRow("barcode without a format")
        << QByteArray(R"("barcode": {"message": "only"})") << Formats {Barcode::Invalid}
        << QStringList {QStringLiteral("only")};
    QTest::newRow("neither key") << QByteArray(R"("description": "no barcode")") << Formats {}
                                 << QStringList {};
}

void BarcodeTest::passBarcodes()
{
    QFETCH(QByteArray, members);
    QFETCH(QList<Barcode::Format>, formats);
    QFETCH(QStringList, messages);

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
    QCOMPARE(pass->hasBarcode(), !formats.isEmpty());
}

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

QTEST_GUILESS_MAIN(BarcodeTest)
#include "tst_barcode.moc"
