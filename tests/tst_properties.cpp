#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using namespace Ostrel;

namespace {

using Files = QList<QPair<QByteArray, QByteArray>>;

const QByteArray catalogue = R"("Welcome" = "Willkommen";
"Show" = "Vorstellung";
"Blank" = "";
)";

QByteArray package(QJsonObject passData, Files files = {})
{
    passData.insert(QLatin1String("formatVersion"), 1);
    const QLatin1String generic("generic");
    if (!passData.contains(QLatin1String("eventTicket")) && !passData.contains(generic))
        passData.insert(generic, QJsonObject());
    files.prepend({"pass.json", QJsonDocument(passData).toJson()});
    return ZipWriter::archive(files);
}

std::unique_ptr<Pass> loadPass(const QJsonObject &passData, const Files &files = {})
{
    return std::unique_ptr<Pass>(Pass::fromData(package(passData, files)));
}

struct TextKey
{
    QLatin1String key;
    QString (Pass::*read)() const;
    bool translated;
};

const TextKey textKeys[] = {
    {QLatin1String("description"), &Pass::description, true},
    {QLatin1String("organizationName"), &Pass::organizationName, true},
    {QLatin1String("logoText"), &Pass::logoText, true},
    {QLatin1String("passTypeIdentifier"), &Pass::passTypeIdentifier, false},
    {QLatin1String("serialNumber"), &Pass::serialNumber, false},
    {QLatin1String("groupingIdentifier"), &Pass::groupingIdentifier, false},
    {QLatin1String("authenticationToken"), &Pass::authenticationToken, false},
};

// A pass with a value for every property that the pass's own accessors serve.
std::unique_ptr<Pass> fullPass()
{
    const QJsonObject passData {
        {QStringLiteral("eventTicket"), QJsonObject()},
        {QStringLiteral("description"), QStringLiteral("Show")},
        {QStringLiteral("organizationName"), QStringLiteral("Orvex")},
        {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.org.orvex.test")},
        {QStringLiteral("serialNumber"), QStringLiteral("Welcome")},
        {QStringLiteral("expirationDate"), QStringLiteral("2024-05-01T18:30:00+02:00")},
        {QStringLiteral("voided"), true},
        {QStringLiteral("relevantDate"), QStringLiteral("2024-05-02T16:30:00Z")},
        {QStringLiteral("backgroundColor"), QStringLiteral("rgb(1,2,3)")},
        {QStringLiteral("foregroundColor"), QStringLiteral("#ff0000")},
        {QStringLiteral("groupingIdentifier"), QStringLiteral("G1")},
        {QStringLiteral("logoText"), QStringLiteral("Welcome")},
        {QStringLiteral("preferredStyleSchemes"),
            QJsonArray {QStringLiteral("posterEventTicket"), QStringLiteral("eventTicket")}},
        {QStringLiteral("semantics"),
            QJsonObject {{QStringLiteral("eventName"), QStringLiteral("Show")}}},
    };
    return loadPass(passData,
        {
            {"en.lproj/pass.strings", catalogue},
            {"logo.png", Packages::png(10, 10)},
            {"logo@2x.png", Packages::png(20, 20)},
            {"secondaryLogo@2x.png", Packages::png(4, 4)},
            {"artwork.dark.png", Packages::png(5, 5)},
            {"thumbnail.png", Packages::png(6, 6)},
        });
}

} // namespace

class PropertiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void translationFollowsTheKey();
    void dates_data();
    void dates();
    void voided_data();
    void voided();
    void styleSchemes_data();
    void styleSchemes();
    void semanticTags_data();
    void semanticTags();
    void rawValue_data();
    void rawValue();
    void rawData();
    void rawDataFromFile();
    void rawDataOutlivesTheCallersBytes();
    void webServiceUrl_data();
    void webServiceUrl();
    void updateUrl_data();
    void updateUrl();
    void passWithoutPackage();
    void propertiesThroughMetaObject();
    void invokableMethods();
};

void PropertiesTest::texts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    const QString welcome = QStringLiteral("Welcome");
    const QString translated = QStringLiteral("Willkommen");
    for (const TextKey &text : textKeys) {
        const QByteArray key = QByteArray(text.key.data(), text.key.size());
        const QString name = text.key;
        QTest::addRow("%s with catalogue entry", key.constData())
            << name << QJsonValue(welcome) << (text.translated ? translated : welcome);
        QTest::addRow("%s without catalogue entry", key.constData())
            << name << QJsonValue(QStringLiteral("Hello")) << QStringLiteral("Hello");
        QTest::addRow("%s as number", key.constData()) << name << QJsonValue(42) << QString();
        QTest::addRow("%s absent", key.constData())
            << name << QJsonValue(QJsonValue::Undefined) << QString();
    }
    QTest::newRow("catalogue entry with empty translation")
        << QStringLiteral("description") << QJsonValue(QStringLiteral("Blank")) << QString();
    QTest::newRow("catalogue lookup is case-sensitive")
        << QStringLiteral("description") << QJsonValue(QStringLiteral("welcome"))
        << QStringLiteral("welcome");
    QTest::newRow("catalogue lookup takes the whole text")
        << QStringLiteral("logoText") << QJsonValue(QStringLiteral("Welcome "))
        << QStringLiteral("Welcome ");
    QTest::newRow("organization name as Boolean")
        << QStringLiteral("organizationName") << QJsonValue(true) << QString();
    QTest::newRow("logo text as null")
        << QStringLiteral("logoText") << QJsonValue(QJsonValue::Null) << QString();
    QTest::newRow("grouping identifier as object")
        << QStringLiteral("groupingIdentifier") << QJsonValue(QJsonObject {{welcome, welcome}})
        << QString();
    QTest::newRow("authentication token as array")
        << QStringLiteral("authenticationToken") << QJsonValue(QJsonArray {welcome}) << QString();
    QTest::newRow("serial number with surrounding blanks kept") << QStringLiteral(
        "serialNumber") << QJsonValue(QStringLiteral(" S1 ")) << QStringLiteral(" S1 ");
}

void PropertiesTest::texts()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);

    const std::unique_ptr<Pass> pass
        = loadPass(QJsonObject {{key, value}}, {{"en.lproj/pass.strings", catalogue}});
    QVERIFY(pass);
    QCOMPARE(pass->localizationLanguage(), QStringLiteral("en"));
    for (const TextKey &text : textKeys) {
        const QString read = (pass.get()->*text.read)();
        if (text.key == key)
            QCOMPARE(read, expected);
        else
            QCOMPARE(read, QString());
    }
}

void PropertiesTest::translationFollowsTheKey()
{
    const QString welcome = QStringLiteral("Welcome");
    const std::unique_ptr<Pass> pass
        = loadPass(QJsonObject {{QStringLiteral("description"), welcome},
                       {QStringLiteral("serialNumber"), welcome}},
            {{"en.lproj/pass.strings", catalogue}});
    QVERIFY(pass);
    QCOMPARE(pass->description(), QStringLiteral("Willkommen"));
    QCOMPARE(pass->serialNumber(), welcome);
    QCOMPARE(pass->lookupMessage(welcome), QStringLiteral("Willkommen"));
}

void PropertiesTest::dates_data()
{
    // The instant in UTC, and the zone and wall-clock time the value must keep.
    QTest::addColumn<QJsonValue>("text");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<Qt::TimeSpec>("zone");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QTime>("wallClock");

    const QDate may1(2024, 5, 1);
    QTest::newRow("offset plus two hours")
        << QJsonValue(QStringLiteral("2024-05-01T18:30:00+02:00"))
        << QDateTime(may1, QTime(16, 30), Qt::UTC) << Qt::OffsetFromUTC << 7200 << QTime(18, 30);
    QTest::newRow("offset minus eight hours with milliseconds")
        << QJsonValue(QStringLiteral("2024-05-01T18:30:00.123-08:00"))
        << QDateTime(QDate(2024, 5, 2), QTime(2, 30, 0, 123), Qt::UTC) << Qt::OffsetFromUTC
        << -28800 << QTime(18, 30, 0, 123);
    QTest::newRow("designator Z") << QJsonValue(QStringLiteral("2024-05-01T16:30:00Z"))
                                  << QDateTime(may1, QTime(16, 30), Qt::UTC) << Qt::UTC << 0
                                  << QTime(16, 30);
    // Local time follows TZ, which CTest sets to UTC; the expectation holds in any zone.
    const QDateTime local(may1, QTime(18, 30), Qt::LocalTime);
    QTest::newRow("no designator is local time")
        << QJsonValue(QStringLiteral("2024-05-01T18:30:00")) << local.toUTC() << Qt::LocalTime
        << local.offsetFromUtc() << QTime(18, 30);
    QTest::newRow("seconds omitted")
        << QJsonValue(QStringLiteral("2024-05-01T18:30+02:00"))
        << QDateTime(may1, QTime(16, 30), Qt::UTC) << Qt::OffsetFromUTC << 7200 << QTime(18, 30);

    const auto invalidRow = [](const char *name, const QJsonValue &text) {
        QTest::newRow(name) << text << QDateTime() << Qt::LocalTime << 0 << QTime();
    };
    invalidRow("not a date", QJsonValue(QStringLiteral("garbage")));
    invalidRow("empty text", QJsonValue(QString()));
    invalidRow("leading blank", QJsonValue(QStringLiteral(" 2024-05-01T16:30:00Z")));
    invalidRow("basic format without separators", QJsonValue(QStringLiteral("20240501T163000Z")));
    invalidRow("seconds since the epoch as number", QJsonValue(1714580000));
    invalidRow("absent", QJsonValue(QJsonValue::Undefined));
}

void PropertiesTest::dates()
{
    QFETCH(QJsonValue, text);
    QFETCH(QDateTime, instant);
    QFETCH(Qt::TimeSpec, zone);
    QFETCH(int, offset);
    QFETCH(QTime, wallClock);

    const auto check = [&](const QDateTime &date) {
        QCOMPARE(date.isValid(), instant.isValid());
        if (!instant.isValid())
            return;
        QCOMPARE(date.toUTC(), instant);
        QCOMPARE(date.timeSpec(), zone);
        QCOMPARE(date.offsetFromUtc(), offset);
        QCOMPARE(date.time(), wallClock);
    };

    // Each key on its own pass, so that swapped keys show.
    const std::unique_ptr<Pass> expiring
        = loadPass(QJsonObject {{QStringLiteral("expirationDate"), text}});
    QVERIFY(expiring);
    check(expiring->expirationDate());
    QVERIFY(!expiring->relevantDate().isValid());

    const std::unique_ptr<Pass> relevant
        = loadPass(QJsonObject {{QStringLiteral("relevantDate"), text}});
    QVERIFY(relevant);
    check(relevant->relevantDate());
    QVERIFY(!relevant->expirationDate().isValid());
}

void PropertiesTest::voided_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("Boolean true") << QJsonValue(true) << true;
    QTest::newRow("string true") << QJsonValue(QStringLiteral("true")) << true;
    QTest::newRow("Boolean false") << QJsonValue(false) << false;
    QTest::newRow("string false") << QJsonValue(QStringLiteral("false")) << false;
    QTest::newRow("string True with capital") << QJsonValue(QStringLiteral("True")) << false;
    QTest::newRow("string TRUE") << QJsonValue(QStringLiteral("TRUE")) << false;
    QTest::newRow("string true with blank") << QJsonValue(QStringLiteral("true ")) << false;
    QTest::newRow("string yes") << QJsonValue(QStringLiteral("yes")) << false;
    QTest::newRow("number 1") << QJsonValue(1) << false;
    QTest::newRow("array holding true") << QJsonValue(QJsonArray {true}) << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
}

void PropertiesTest::voided()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, expected);

    const std::unique_ptr<Pass> pass = loadPass(QJsonObject {{QStringLiteral("voided"), value}});
    QVERIFY(pass);
    QCOMPARE(pass->isVoided(), expected);
}

void PropertiesTest::styleSchemes_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("expected");

    const QString a = QStringLiteral("posterEventTicket");
    const QString b = QStringLiteral("eventTicket");
    QTest::newRow("strings in array order") << QJsonValue(QJsonArray {a, b}) << QStringList {a, b};
    QTest::newRow("number element becomes empty string")
        << QJsonValue(QJsonArray {a, 7, b}) << QStringList {a, QString(), b};
    QTest::newRow("null, Boolean and object elements keep their places")
        << QJsonValue(QJsonArray {QJsonValue::Null, true, QJsonObject()})
        << QStringList {QString(), QString(), QString()};
    QTest::newRow("string instead of an array") << QJsonValue(a) << QStringList();
    QTest::newRow("object instead of an array")
        << QJsonValue(QJsonObject {{a, b}}) << QStringList();
    QTest::newRow("empty array") << QJsonValue(QJsonArray()) << QStringList();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList();
}

void PropertiesTest::styleSchemes()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, expected);

    const std::unique_ptr<Pass> pass
        = loadPass(QJsonObject {{QStringLiteral("preferredStyleSchemes"), value}});
    QVERIFY(pass);
    QCOMPARE(pass->preferredStyleSchemes(), expected);
}

void PropertiesTest::semanticTags_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QJsonObject>("expected");

    const QJsonObject tags {
        {QStringLiteral("eventName"), QStringLiteral("Concert")},
        {QStringLiteral("totalPrice"),
            QJsonObject {{QStringLiteral("amount"), QStringLiteral("12.50")},
                {QStringLiteral("currencyCode"), QStringLiteral("EUR")}}},
        {QStringLiteral("seats"),
            QJsonArray {QJsonObject {{QStringLiteral("seatNumber"), QStringLiteral("7")}}}},
        {QStringLiteral("silenceRequested"), true},
    };
    QTest::newRow("object returned whole") << QJsonValue(tags) << tags;
    QTest::newRow("empty object") << QJsonValue(QJsonObject()) << QJsonObject();
    QTest::newRow("array instead of an object") << QJsonValue(QJsonArray {tags}) << QJsonObject();
    QTest::newRow("string instead of an object")
        << QJsonValue(QStringLiteral("{}")) << QJsonObject();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonObject();
}

void PropertiesTest::semanticTags()
{
    QFETCH(QJsonValue, value);
    QFETCH(QJsonObject, expected);

    const std::unique_ptr<Pass> pass = loadPass(QJsonObject {{QStringLiteral("semantics"), value}});
    QVERIFY(pass);
    QCOMPARE(pass->semanticTags(), expected);
}

void PropertiesTest::rawValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("expected");

    QTest::newRow("format version number as stored")
        << QStringLiteral("formatVersion") << QJsonValue(1);
    QTest::newRow("fractional number as stored") << QStringLiteral("weight") << QJsonValue(2.75);
    QTest::newRow("string") << QStringLiteral("serialNumber") << QJsonValue(QStringLiteral("S1"));
    QTest::newRow("object") << QStringLiteral(
        "generic") << QJsonValue(QJsonObject {{QStringLiteral("primaryFields"), QJsonArray()}});
    QTest::newRow("null stays null") << QStringLiteral("nothing") << QJsonValue(QJsonValue::Null);
    QTest::newRow("missing key is undefined")
        << QStringLiteral("absent") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("key in other letter case is undefined")
        << QStringLiteral("FormatVersion") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("Latin-1 key beyond ASCII") << QStringLiteral("gr\u00F6\u00DFe") << QJsonValue(3);
}

void PropertiesTest::rawValue()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, expected);

    const std::unique_ptr<Pass> pass = loadPass(QJsonObject {
        {QStringLiteral("weight"), 2.75},
        {QStringLiteral("serialNumber"), QStringLiteral("S1")},
        {QStringLiteral("generic"), QJsonObject {{QStringLiteral("primaryFields"), QJsonArray()}}},
        {QStringLiteral("nothing"), QJsonValue::Null},
        {QStringLiteral("gr\u00F6\u00DFe"), 3},
    });
    QVERIFY(pass);
    const QByteArray latin1 = key.toLatin1();
    for (const QJsonValue &value : {pass->rawValue(key), pass->rawValue(QStringView(key)),
             pass->rawValue(QLatin1String(latin1))}) {
        QCOMPARE(value.type(), expected.type());
        QCOMPARE(value, expected);
    }
}

void PropertiesTest::rawData()
{
    const QByteArray bytes = package(QJsonObject(),
        {{"logo.png", Packages::png(10, 10)}, {"logo@2x.png", Packages::png(20, 20)}});
    const std::unique_ptr<Pass> pass(Pass::fromData(bytes));
    QVERIFY(pass);
    QCOMPARE(pass->rawData(), bytes);
    QCOMPARE(pass->rawData(), bytes);

    const QImage dense = pass->logo(2);
    QCOMPARE(dense.size(), QSize(20, 20));
    QCOMPARE(pass->rawData(), bytes);
    const QImage plain = pass->logo(1);
    QCOMPARE(plain.size(), QSize(10, 10));
    QCOMPARE(plain.devicePixelRatio(), 1.0);
}

void PropertiesTest::rawDataFromFile()
{
    const QByteArray bytes = package(QJsonObject(), {{"logo.png", Packages::png(10, 10)}});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pass.pkpass"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const std::unique_ptr<Pass> pass(Pass::fromFile(path));
    QVERIFY(pass);
    QCOMPARE(pass->rawData(), bytes);
    QCOMPARE(pass->logo().size(), QSize(10, 10));
    QCOMPARE(pass->rawData(), bytes);
}

void PropertiesTest::rawDataOutlivesTheCallersBytes()
{
    const QByteArray bytes = package(QJsonObject(), {});
    std::vector<char> callers(bytes.begin(), bytes.end());
    std::unique_ptr<Pass> pass(
        Pass::fromData(QByteArray::fromRawData(callers.data(), qsizetype(callers.size()))));
    QVERIFY(pass);
    const QByteArray raw = pass->rawData();
    pass.reset();
    // Once the pass is gone, the caller may reuse the memory it lent.
    std::fill(callers.begin(), callers.end(), '\0');
    QCOMPARE(raw, bytes);
}

void PropertiesTest::webServiceUrl_data()
{
    QTest::addColumn<QJsonValue>("base");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("absolute URL as written")
        << QJsonValue(QStringLiteral("https://example.com/passes")) << true
        << QByteArray("https://example.com/passes");
    QTest::newRow("trailing slash kept")
        << QJsonValue(QStringLiteral("https://example.com/passes/")) << true
        << QByteArray("https://example.com/passes/");
    QTest::newRow("broken escape repaired") << QJsonValue(QStringLiteral("https://example.com/%zz"))
                                            << true << QByteArray("https://example.com/%25zz");
    QTest::newRow("plain words are a relative URL")
        << QJsonValue(QStringLiteral("not a url")) << true << QByteArray("not%20a%20url");
    QTest::newRow("host with a blank")
        << QJsonValue(QStringLiteral("https://exa mple.com/")) << false << QByteArray();
    QTest::newRow("number") << QJsonValue(443) << false << QByteArray();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << QByteArray();
}

void PropertiesTest::webServiceUrl()
{
    QFETCH(QJsonValue, base);
    QFETCH(bool, valid);
    QFETCH(QByteArray, encoded);

    const std::unique_ptr<Pass> pass
        = loadPass(QJsonObject {{QStringLiteral("webServiceURL"), base}});
    QVERIFY(pass);
    const QUrl url = pass->webServiceUrl();
    QCOMPARE(url.isValid(), valid);
    if (valid)
        QCOMPARE(url.toEncoded(), encoded);
    if (!base.isString())
        QVERIFY(url.isEmpty());
}

void PropertiesTest::updateUrl_data()
{
    // An empty expectation means an empty URL.
    QTest::addColumn<QJsonValue>("base");
    QTest::addColumn<QJsonValue>("typeIdentifier");
    QTest::addColumn<QJsonValue>("serial");
    QTest::addColumn<QByteArray>("expected");

    const QJsonValue base(QStringLiteral("https://example.com/passes"));
    const QJsonValue type(QStringLiteral("PT"));
    const auto serialRow
        = [&](const char *name, const QString &serial, const QByteArray &expected) {
              QTest::newRow(name) << base << type << QJsonValue(serial) << expected;
          };
    const auto typeRow
        = [&](const char *name, const QString &typeIdentifier, const QByteArray &expected) {
              QTest::newRow(name) << base << QJsonValue(typeIdentifier)
                                  << QJsonValue(QStringLiteral("S1")) << expected;
          };
    const auto baseRow = [&](const char *name, const QJsonValue &url, const QByteArray &expected) {
        QTest::newRow(name) << url << type << QJsonValue(QStringLiteral("S1")) << expected;
    };

    serialRow("plain identifiers unchanged", QStringLiteral("S1"),
        "https://example.com/passes/v1/passes/PT/S1");
    baseRow("trailing slash gives double slash",
        QJsonValue(QStringLiteral("https://example.com/passes/")),
        "https://example.com/passes//v1/passes/PT/S1");
    baseRow("host only", QJsonValue(QStringLiteral("https://example.com")),
        "https://example.com/v1/passes/PT/S1");
    baseRow("query and fragment carry over",
        QJsonValue(QStringLiteral("https://example.com/passes?client=7&mode=a#top")),
        "https://example.com/passes/v1/passes/PT/S1?client=7&mode=a#top");
    baseRow("user, port and scheme carry over",
        QJsonValue(QStringLiteral("http://user:secret@example.com:8443/p")),
        "http://user:secret@example.com:8443/p/v1/passes/PT/S1");
    baseRow("encoded slash in base path kept (mended)",
        QJsonValue(QStringLiteral("https://example.com/a%2Fb")),
        "https://example.com/a%2Fb/v1/passes/PT/S1");
    baseRow("relative base stays relative", QJsonValue(QStringLiteral("not a url")),
        "not%20a%20url/v1/passes/PT/S1");
    baseRow("invalid base host", QJsonValue(QStringLiteral("https://exa mple.com/")), QByteArray());
    baseRow("base as number", QJsonValue(443), QByteArray());
    baseRow("base absent", QJsonValue(QJsonValue::Undefined), QByteArray());

    serialRow("space renders as %20", QStringLiteral("S 1"),
        "https://example.com/passes/v1/passes/PT/S%201");
    serialRow("question mark and number sign encoded", QStringLiteral("a?b#c"),
        "https://example.com/passes/v1/passes/PT/a%3Fb%23c");
    serialRow("non-ASCII serial as UTF-8", QStringLiteral("\u00FC"),
        "https://example.com/passes/v1/passes/PT/%C3%BC");
    serialRow("sub-delimiters kept", QStringLiteral("a+b;c=d&e"),
        "https://example.com/passes/v1/passes/PT/a+b;c=d&e");
    serialRow("slash in serial stays one segment (mended)", QStringLiteral("a/b"),
        "https://example.com/passes/v1/passes/PT/a%2Fb");
    serialRow("encoded slash in serial stays literal (mended)", QStringLiteral("%2F"),
        "https://example.com/passes/v1/passes/PT/%252F");
    serialRow("percent sign in serial (mended)", QStringLiteral("50%"),
        "https://example.com/passes/v1/passes/PT/50%25");
    serialRow("parent path in serial stays one segment (mended)", QStringLiteral("../../x"),
        "https://example.com/passes/v1/passes/PT/..%2F..%2Fx");
    serialRow("dot serial gives empty URL (mended)", QStringLiteral("."), QByteArray());
    serialRow("dot-dot serial gives empty URL (mended)", QStringLiteral(".."), QByteArray());
    serialRow("three dots are a plain segment", QStringLiteral("..."),
        "https://example.com/passes/v1/passes/PT/...");
    serialRow("leading dot is a plain segment", QStringLiteral(".S1"),
        "https://example.com/passes/v1/passes/PT/.S1");
    serialRow("empty serial", QString(), "https://example.com/passes/v1/passes/PT/");
    QTest::newRow("serial as number")
        << base << type << QJsonValue(42) << QByteArray("https://example.com/passes/v1/passes/PT/");
    QTest::newRow("serial absent") << base << type << QJsonValue(QJsonValue::Undefined)
                                   << QByteArray("https://example.com/passes/v1/passes/PT/");

    typeRow("slash in type identifier stays one segment (mended)", QStringLiteral("pass/type"),
        "https://example.com/passes/v1/passes/pass%2Ftype/S1");
    typeRow("dot type identifier gives empty URL (mended)", QStringLiteral("."), QByteArray());
    typeRow("dot-dot type identifier gives empty URL (mended)", QStringLiteral(".."), QByteArray());
    QTest::newRow("type identifier absent")
        << base << QJsonValue(QJsonValue::Undefined) << QJsonValue(QStringLiteral("S1"))
        << QByteArray("https://example.com/passes/v1/passes//S1");
}

void PropertiesTest::updateUrl()
{
    QFETCH(QJsonValue, base);
    QFETCH(QJsonValue, typeIdentifier);
    QFETCH(QJsonValue, serial);
    QFETCH(QByteArray, expected);

    const std::unique_ptr<Pass> pass = loadPass(QJsonObject {
        {QStringLiteral("webServiceURL"), base},
        {QStringLiteral("passTypeIdentifier"), typeIdentifier},
        {QStringLiteral("serialNumber"), serial},
    });
    QVERIFY(pass);
    const QUrl url = pass->passUpdateUrl();
    if (expected.isEmpty()) {
        QVERIFY(url.isEmpty());
        return;
    }
    QVERIFY(url.isValid());
    QCOMPARE(url.toEncoded(), expected);
}

void PropertiesTest::passWithoutPackage()
{
    const Pass pass(Pass::Generic);
    QCOMPARE(pass.type(), Pass::Generic);
    QVERIFY(pass.rawData().isEmpty());
    QVERIFY(!pass.hasImage(QStringLiteral("logo")));
    QVERIFY(pass.image(QStringLiteral("logo"), 1).isNull());
    QVERIFY(!pass.hasLogo());
    QVERIFY(pass.logo(2).isNull());
    for (const TextKey &text : textKeys)
        QCOMPARE((pass.*text.read)(), QString());
    QVERIFY(!pass.expirationDate().isValid());
    QVERIFY(!pass.relevantDate().isValid());
    QVERIFY(!pass.isVoided());
    QVERIFY(pass.preferredStyleSchemes().isEmpty());
    QVERIFY(pass.semanticTags().isEmpty());
    QVERIFY(pass.webServiceUrl().isEmpty());
    QVERIFY(pass.passUpdateUrl().isEmpty());
    QVERIFY(!pass.hasLabelColor());
    QVERIFY(!pass.labelColor().isValid());
    QVERIFY(pass.rawValue(QStringLiteral("formatVersion")).isUndefined());
    QCOMPARE(pass.lookupMessage(QStringLiteral("Welcome")), QStringLiteral("Welcome"));
    QVERIFY(pass.localizationLanguage().isEmpty());

    // Every property, including those of later accessors, reads without a package.
    const QMetaObject *meta = pass.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        QVERIFY2(meta->property(i).read(&pass).isValid(), meta->property(i).name());
}

void PropertiesTest::propertiesThroughMetaObject()
{
    const std::unique_ptr<Pass> pass = fullPass();
    QVERIFY(pass);
    const QColor red(255, 0, 0);
    const QVariantMap expected {
        {QStringLiteral("type"), QVariant::fromValue(Pass::EventTicket)},
        {QStringLiteral("description"), QStringLiteral("Vorstellung")},
        {QStringLiteral("organizationName"), QStringLiteral("Orvex")},
        {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.org.orvex.test")},
        {QStringLiteral("serialNumber"), QStringLiteral("Welcome")},
        {QStringLiteral("expirationDate"),
            QDateTime(QDate(2024, 5, 1), QTime(18, 30), Qt::OffsetFromUTC, 7200)},
        {QStringLiteral("isVoided"), true},
        {QStringLiteral("relevantDate"), QDateTime(QDate(2024, 5, 2), QTime(16, 30), Qt::UTC)},
        {QStringLiteral("hasBackgroundColor"), true},
        {QStringLiteral("hasForegroundColor"), true},
        {QStringLiteral("hasLabelColor"), true},
        {QStringLiteral("backgroundColor"), QColor(1, 2, 3)},
        {QStringLiteral("foregroundColor"), red},
        {QStringLiteral("groupingIdentifier"), QStringLiteral("G1")},
        {QStringLiteral("labelColor"), red},
        {QStringLiteral("logoText"), QStringLiteral("Willkommen")},
        {QStringLiteral("hasIcon"), false},
        {QStringLiteral("hasLogo"), true},
        {QStringLiteral("hasPrimaryLogo"), false},
        {QStringLiteral("hasSecondaryLogo"), true},
        {QStringLiteral("hasStrip"), false},
        {QStringLiteral("hasBackground"), false},
        {QStringLiteral("hasArtwork"), true},
        {QStringLiteral("hasFooter"), false},
        {QStringLiteral("hasThumbnail"), true},
        {QStringLiteral("preferredStyleSchemes"),
            QStringList {QStringLiteral("posterEventTicket"), QStringLiteral("eventTicket")}},
        {QStringLiteral("semanticTags"),
            QJsonObject {{QStringLiteral("eventName"), QStringLiteral("Show")}}},
    };

    const QMetaObject *meta = pass->metaObject();
    int checked = 0;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(pass.get());
        QVERIFY2(value.isValid(), property.name());
        QCOMPARE(value.metaType(), property.metaType());
        const auto wanted = expected.constFind(QString::fromLatin1(property.name()));
        if (wanted == expected.cend())
            continue;
        QCOMPARE(value, *wanted);
        ++checked;
    }
    QCOMPARE(checked, expected.size());
}

void PropertiesTest::invokableMethods()
{
    const std::unique_ptr<Pass> pass = fullPass();
    QVERIFY(pass);

    QImage logo;
    QVERIFY(QMetaObject::invokeMethod(
        pass.get(), "logo", Qt::DirectConnection, Q_RETURN_ARG(QImage, logo), Q_ARG(uint, 2u)));
    QCOMPARE(logo.size(), QSize(20, 20));
    QCOMPARE(logo.devicePixelRatio(), 2.0);

    // Without the argument the cloned entry calls it with 1.
    QVERIFY(QMetaObject::invokeMethod(
        pass.get(), "logo", Qt::DirectConnection, Q_RETURN_ARG(QImage, logo)));
    QCOMPARE(logo.size(), QSize(10, 10));
    QCOMPARE(logo.devicePixelRatio(), 1.0);

    QJsonValue value;
    QVERIFY(QMetaObject::invokeMethod(pass.get(), "rawValue", Qt::DirectConnection,
        Q_RETURN_ARG(QJsonValue, value), Q_ARG(QString, QStringLiteral("formatVersion"))));
    QCOMPARE(value, QJsonValue(1));

    QString message;
    QVERIFY(QMetaObject::invokeMethod(pass.get(), "lookupMessage", Qt::DirectConnection,
        Q_RETURN_ARG(QString, message), Q_ARG(QString, QStringLiteral("Welcome"))));
    QCOMPARE(message, QStringLiteral("Willkommen"));
}

QTEST_GUILESS_MAIN(PropertiesTest)
#include "tst_properties.moc"
