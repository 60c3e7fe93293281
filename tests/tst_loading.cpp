/*
 * Tests how a pass is loaded from bytes or a file: which style is chosen, which format versions
 * are accepted, how damaged archives and malformed JSON are handled, and who owns the result.
 * Helpers build small ZIP archives in memory, some damaged on purpose, and the data functions pair
 * them with the expected type or warnings. Before each row init turns unannounced warnings into
 * failures, so a test must register expected messages before it loads. A refused load returns
 * null, and the warning text shows which stage refused it.
 */
#include "boardingpass.h"
#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

// Passing an empty array still creates the pass.json entry, just with no content, which is a
// different failure from a missing entry.
QByteArray package(const QByteArray &passJson)
{
    return ZipWriter::archive({{"pass.json", passJson}});
}

// A package holding more than pass.json, so that damage can land in every part of it.
QByteArray fullPackage()
{
    return ZipWriter::archive({
        {"pass.json", R"({"formatVersion": 1, "eventTicket": {"primaryFields": []}})"},
        {"en.lproj/pass.strings", R"("Gate" = "Gate";)"},
        {"icon.png", QByteArray(300, 'x')},
    });
}

// Derives the JSON key from the enumerator's name by lowering its first letter: BoardingPass gives
// "B" and "oardingPass", joined as "boardingPass". The enumerators must therefore keep the
// spelling of the JSON keys.
QString styleKey(Pass::Type type)
{
    const QString name = QString::fromLatin1(QMetaEnum::fromType<Pass::Type>().valueToKey(type));
    return name.left(1).toLower() + name.mid(1);
}

// Encodes text as UTF-16 in the given byte order, with a leading byte order mark if mark is set.
// Without one, a reader has to work out the byte order from the content.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, bool mark)
{
    QStringEncoder encoder(
        encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Stored pass.json whose content changes after its CRC was taken: the JSON stays valid,
// so only the checksum can reveal the damage.
QByteArray damagedPassJson()
{
    ZipWriter writer;
    // The entry has to be Stored: the replacement below searches the finished archive for the JSON
    // text, which compression would hide. Old and new text have the same length, so sizes and
    // offsets in the archive still fit.
    writer.add("pass.json", R"({"generic": {"a": 1}})", ZipWriter::Stored);
    return writer.bytes().replace(R"("a": 1)", R"("a": 2)");
}

// Builds an archive whose pass.json entry is altered by tweak. The change comes after add has
// filled in the entry and before bytes writes the archive, so the headers can contradict the
// content. As tweak is a plain function pointer, only lambdas without captures fit.
QByteArray passJsonWith(void (*tweak)(ZipWriter::Entry &), const QByteArray &passJson)
{
    ZipWriter writer;
    tweak(writer.entry(writer.add("pass.json", passJson)));
    return writer.bytes();
}

// Makes a valid document of exactly size bytes by appending spaces, which JSON allows after the
// closing brace. The text itself takes 15 bytes, so a size of 4194304 adds 4194289 spaces; size
// must not be below 15.
QByteArray paddedPassJson(qsizetype size)
{
    QByteArray json = R"({"generic": {}})";
    json.append(size - json.size(), ' ');
    return json;
}

// Registers one expected occurrence of each warning. Qt Test also fails the test if a registered
// message never arrives, so the list must match what one load prints, and a second load needs a
// second call.
void expectWarnings(const QStringList &warnings)
{
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
}

// Matches the warning for an archive that opened but whose pass.json could not be read. The quoted
// reason is left open, so these tests do not tell one reason from another.
QRegularExpression readFailure()
{
    return QRegularExpression(QStringLiteral(R"(^Cannot read pass\.json file: ".+"$)"));
}

// Matches the warning for data that could not be opened as an archive at all.
QRegularExpression archiveFailure()
{
    return QRegularExpression(QStringLiteral(R"(^Failed to open ZIP file ".+"$)"));
}

// Writes data into the temporary directory and returns the file's path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &data)
{
    // The name is fixed, so a second call with the same directory overwrites the first file. An
    // empty result means that opening or writing failed, and callers check for it. On success the
    // QFile destructor closes and flushes the file before the caller loads it.
    const QString path = dir.filePath(QStringLiteral("pass.pkpass"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// One message as the handler saw it. The strings are copies, because the pointers in a
// QMessageLogContext should not be relied on after the handler returns.
struct MessageLog
{
    QtMsgType type;
    QString category;
    QString text;
    // True as soon as one of file, line or function is set.
    bool hasContext;
};

// Global because a Qt message handler is a plain function without a user argument. The test that
// installs the handler clears the list first.
QList<MessageLog> capturedMessages;

// Records messages without passing them on. While it is installed it replaces Qt Test's own
// handler, so neither ignoreMessage nor failOnWarning sees what is logged.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    capturedMessages.append({type, QString::fromLatin1(context.category), text,
        context.file != nullptr || context.line != 0 || context.function != nullptr});
}

} // namespace

// Qt Test runs the private slots as tests; a slot with the suffix _data supplies the rows for the
// test of the same name, which then runs once per row.
class LoadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void everyStyle_data();
    void everyStyle();
    void stylePrecedence_data();
    void stylePrecedence();
    void formatVersion_data();
    void formatVersion();
    void failures_data();
    void failures();
    void missingFile_data();
    void missingFile();
    void readerFailures_data();
    void readerFailures();
    void passJsonAtSizeCap();
    void damageOutsidePassJson_data();
    void damageOutsidePassJson();
    void jsonRepair_data();
    void jsonRepair();
    void randomBytes_data();
    void randomBytes();
    void truncatedArchive();
    void warningsUseLibraryCategory();
    void parentOwnsPass_data();
    void parentOwnsPass();
    void failedLoadLeavesNoChild();
    void constructedPass();
};

void LoadingTest::init()
{
    // Every row names all the warnings it expects; any other one is a fault.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void LoadingTest::everyStyle_data()
{
    QTest::addColumn<Pass::Type>("type");
    QTest::addColumn<bool>("fromFile");

    // Five styles in two ways of loading make ten rows.
    for (const Pass::Type type :
        {Pass::BoardingPass, Pass::Coupon, Pass::EventTicket, Pass::Generic, Pass::StoreCard}) {
        const QByteArray key = styleKey(type).toLatin1();
        QTest::addRow("%s from bytes", key.constData()) << type << false;
        QTest::addRow("%s from a file", key.constData()) << type << true;
    }
}

void LoadingTest::everyStyle()
{
    QFETCH(Pass::Type, type);
    QFETCH(bool, fromFile);

    // For a coupon this gives {"formatVersion": 1, "coupon": {"primaryFields": []}}.
    const QByteArray data = package(
        R"({"formatVersion": 1, ")" + styleKey(type).toLatin1() + R"(": {"primaryFields": []}})");
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<Pass> pass;
    if (fromFile) {
        const QString path = writeFile(dir, data);
        QVERIFY(!path.isEmpty());
        pass.reset(Pass::fromFile(path));
    } else {
        pass.reset(Pass::fromData(data));
    }

    QVERIFY(pass);
    QCOMPARE(pass->type(), type);
    // Reads the type through the meta-object as well, to check that the declared property agrees
    // with the getter.
    QCOMPARE(pass->property("type").value<Pass::Type>(), type);
    QCOMPARE(pass->parent(), nullptr);
    // Only the boarding pass style gets a subclass. The class name is compared too, because a cast
    // to BoardingPass alone would not show that the other styles are plain Pass objects.
    const bool boarding = type == Pass::BoardingPass;
    QCOMPARE(qobject_cast<BoardingPass *>(pass.get()) != nullptr, boarding);
    QCOMPARE(pass->metaObject()->className(), boarding ? "Ostrel::BoardingPass" : "Ostrel::Pass");
}

void LoadingTest::stylePrecedence_data()
{
    QTest::addColumn<QByteArray>("passJson");
    QTest::addColumn<Pass::Type>("type");

    // The lower-ranked key comes first in the text of this row and the next two, so taking the
    // first key found would give the wrong type.
    QTest::newRow("coupon before storeCard")
        << QByteArray(R"({"storeCard": {}, "coupon": {}})") << Pass::Coupon;
    QTest::newRow("boardingPass before generic")
        << QByteArray(R"({"generic": {}, "boardingPass": {}})") << Pass::BoardingPass;
    QTest::newRow("eventTicket before storeCard")
        << QByteArray(R"({"storeCard": {}, "eventTicket": {}})") << Pass::EventTicket;
    QTest::newRow("all five styles") << QByteArray(
        R"({"storeCard": {}, "generic": {}, "eventTicket": {}, "coupon": {}, "boardingPass": {}})")
                                     << Pass::BoardingPass;
    // From here on the rows show that the presence of a key decides, whatever kind of value it
    // holds: null, a number and an array count like an object.
    QTest::newRow("style key holding null counts")
        << QByteArray(R"({"generic": null})") << Pass::Generic;
    QTest::newRow("null boardingPass beats an object")
        << QByteArray(R"({"coupon": {"primaryFields": []}, "boardingPass": null})")
        << Pass::BoardingPass;
    QTest::newRow("style key holding a number counts")
        << QByteArray(R"({"storeCard": 5})") << Pass::StoreCard;
    QTest::newRow("style key holding an array counts")
        << QByteArray(R"({"coupon": [], "storeCard": {}})") << Pass::Coupon;
    QTest::newRow("last of duplicate style keys is kept")
        << QByteArray(R"({"generic": 1, "generic": {}})") << Pass::Generic;
}

void LoadingTest::stylePrecedence()
{
    QFETCH(QByteArray, passJson);
    QFETCH(Pass::Type, type);

    const std::unique_ptr<Pass> pass(Pass::fromData(package(passJson)));
    QVERIFY(pass);
    QCOMPARE(pass->type(), type);
    QCOMPARE(qobject_cast<BoardingPass *>(pass.get()) != nullptr, type == Pass::BoardingPass);
}

void LoadingTest::formatVersion_data()
{
    QTest::addColumn<QByteArray>("version"); // JSON text of the value, empty for no key
    QTest::addColumn<bool>("loads");

    // Numbers up to 1 load, including 0 and negative ones.
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("-3") << QByteArray("-3") << true;
    // The number 2 is refused further down, but the same digit as a string is not taken as a
    // version.
    QTest::newRow("2 as a string") << QByteArray(R"("2")") << true;
    QTest::newRow("absent") << QByteArray() << true;
    QTest::newRow("null") << QByteArray("null") << true;
    QTest::newRow("true counts as 0") << QByteArray("true") << true;
    QTest::newRow("2.5 counts as 0") << QByteArray("2.5") << true;
    // 4294967298 is 2 to the power of 32 plus 2. Cut down to 32 bits it would become 2 and be
    // refused, so loading shows that the value is not truncated.
    QTest::newRow("beyond int counts as 0") << QByteArray("4294967298") << true;
    QTest::newRow("1.0") << QByteArray("1.0") << true;
    QTest::newRow("2") << QByteArray("2") << false;
    QTest::newRow("7") << QByteArray("7") << false;
    // A number written with a zero fraction counts as the whole number, so 2.0 is refused like 2,
    // and 1.0 above loads like 1.
    QTest::newRow("2.0") << QByteArray("2.0") << false;
    QTest::newRow("largest int") << QByteArray("2147483647") << false;
}

void LoadingTest::formatVersion()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, loads);

    // The member brings its own comma, so both forms stay valid JSON: version 2 gives
    // {"formatVersion": 2, "coupon": {}}, and an empty version gives {"coupon": {}}.
    const QByteArray versionMember
        = version.isEmpty() ? QByteArray() : R"("formatVersion": )" + version + ", ";
    // Accepted rows register nothing, so a warning on them fails the test through init.
    if (!loads)
        QTest::ignoreMessage(QtWarningMsg, "pass.json has unsupported format version!");
    const std::unique_ptr<Pass> pass(
        Pass::fromData(package("{" + versionMember + R"("coupon": {}})")));
    QCOMPARE(bool(pass), loads);
    if (pass)
        QCOMPARE(pass->type(), Pass::Coupon);
}

void LoadingTest::failures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("warnings");

    const QStringList noPassJson {QStringLiteral("Cannot find pass.json file")};
    const QStringList noStyle {QStringLiteral("pkpass file has no pass data structure!")};

    // A writer without entries still yields an archive that opens, so the load gets as far as
    // looking for pass.json. Zero bytes of input fail earlier, as readerFailures shows.
    QTest::newRow("end record only") << ZipWriter().bytes() << noPassJson;
    QTest::newRow("no pass.json") << ZipWriter::archive(
        {{"icon.png", "x"}, {"en.lproj/pass.strings", R"("a" = "b";)"}})
                                  << noPassJson;
    // The entry has to match by its full path and exact case; this row and the next differ in one
    // of the two.
    QTest::newRow("pass.json only in a subdirectory")
        << ZipWriter::archive({{"sub/pass.json", R"({"generic": {}})"}}) << noPassJson;
    QTest::newRow("pass.json name in other case")
        << ZipWriter::archive({{"Pass.json", R"({"generic": {}})"}}) << noPassJson;
    {
        ZipWriter writer;
        // A directory entry of that name must not be taken for the file, even with a JSON file
        // inside it.
        writer.addDirectory("pass.json");
        writer.add("pass.json/generic.json", R"({"generic": {}})");
        QTest::newRow("pass.json is a directory") << writer.bytes() << noPassJson;
    }
    // Valid JSON without a style key at the top level passes the parser, so the style warning is
    // the only one.
    QTest::newRow("top-level array") << package(R"([{"generic": {}}])") << noStyle;
    QTest::newRow("no style key") << package(R"({"formatVersion": 1, "description": "x"})")
                                  << noStyle;
    QTest::newRow("style key in other case") << package(R"({"Generic": {}})") << noStyle;
    QTest::newRow("style key nested") << package(R"({"pass": {"generic": {}}})") << noStyle;
    // Text that does not parse gives two warnings: one for the first attempt and one for the retry
    // after the syntax workarounds. The number at the end is the parser's error offset, here 0
    // because there is nothing to read.
    QTest::newRow("empty pass.json")
        << package(QByteArray())
        << QStringList {QStringLiteral(R"(Error parsing pass.json: "illegal value" 0)"),
               QStringLiteral(R"(JSON syntax workarounds didn't help either: "illegal value" 0)")};
    QTest::newRow("unterminated object")
        << package("{")
        << QStringList {QStringLiteral(R"(Error parsing pass.json: "unterminated object" 1)"),
               QStringLiteral(
                   R"(JSON syntax workarounds didn't help either: "unterminated object" 1)")};
    // The parser takes only an object or an array as a document, so a bare number counts as an
    // illegal value.
    QTest::newRow("top-level number")
        << package("42")
        << QStringList {QStringLiteral(R"(Error parsing pass.json: "illegal value" 1)"),
               QStringLiteral(R"(JSON syntax workarounds didn't help either: "illegal value" 1)")};
    // The object fills offsets 0 to 14 and the space is at 15, so the stray x is found at 16.
    QTest::newRow("text after the document")
        << package(R"({"generic": {}} x)")
        << QStringList {QStringLiteral(
                            R"(Error parsing pass.json: "garbage at the end of the document" 16)"),
               QStringLiteral(
                   R"(JSON syntax workarounds didn't help either: "garbage at the end of the document" 16)")};
}

void LoadingTest::failures()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, warnings);

    expectWarnings(warnings);
    const std::unique_ptr<Pass> fromData(Pass::fromData(data));
    QVERIFY(!fromData);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, data);
    QVERIFY(!path.isEmpty());
    // The first load used up the registered messages. Loading the same bytes from a file must
    // print the same list again.
    expectWarnings(warnings);
    const std::unique_ptr<Pass> fromFile(Pass::fromFile(path));
    QVERIFY(!fromFile);
}

void LoadingTest::missingFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("warning");

    QTest::newRow("no such file")
        << QStringLiteral("/no/such/file")
        << QStringLiteral(R"(Failed to open "/no/such/file" : "No such file or directory")");
    QTest::newRow("a directory") << QStringLiteral(
        "/") << QStringLiteral(R"(Failed to open "/" : "file to open is a directory")");
    // The message prints the path in quotes, so quotes within the name appear with a backslash
    // before them.
    QTest::newRow("quote in the name")
        << QStringLiteral("/no/such/\"file\"")
        << QStringLiteral(R"(Failed to open "/no/such/\"file\"" : "No such file or directory")");
}

void LoadingTest::missingFile()
{
    QFETCH(QString, path);
    QFETCH(QString, warning);

    QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
    const std::unique_ptr<Pass> pass(Pass::fromFile(path));
    QVERIFY(!pass);
}

void LoadingTest::readerFailures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QRegularExpression>("warning");

    // These 15 bytes load when left alone, so in the rows using them the altered header field is
    // what causes the refusal.
    const QByteArray json = R"({"generic": {}})";

    QTest::newRow("not a ZIP archive")
        << QByteArray("this is a text file, not an archive") << archiveFailure();
    // No bytes at all fail at opening the archive, before any entry is looked up.
    QTest::newRow("empty input") << QByteArray() << archiveFailure();
    QTest::newRow("wrong CRC") << damagedPassJson() << readFailure();
    // 4 * 1024 * 1024 + 1 is 4194305, one byte over the cap. The content is otherwise valid, and
    // passJsonAtSizeCap loads the same document one byte shorter.
    QTest::newRow("deflate bomb over the size cap")
        << package(paddedPassJson(4 * 1024 * 1024 + 1)) << readFailure();
    // The entry holds 1 MiB but declares 100 bytes. As 1 MiB is well below the cap, it is the
    // contradiction with the header that has to be noticed.
    QTest::newRow("inflates past its declared size") << passJsonWith(
        [](ZipWriter::Entry &entry) { entry.uncompressedSize = 100; }, paddedPassJson(1024 * 1024))
                                                     << readFailure();
    // The opposite case: 15 bytes of content where the header declares 1000.
    QTest::newRow("shorter than its declared size")
        << passJsonWith([](ZipWriter::Entry &entry) { entry.uncompressedSize = 1000; }, json)
        << readFailure();
    QTest::newRow("unsupported compression method")
        << passJsonWith([](ZipWriter::Entry &entry) { entry.method = ZipWriter::Method(12); }, json)
        << readFailure();
    // Only the flag is set; the content stays unencrypted, so the refusal has to come from the
    // header.
    QTest::newRow("encrypted") << passJsonWith([](ZipWriter::Entry &entry) { entry.flags = 1; },
        json) << readFailure();
    // A ZIP archive names each entry twice, in the central directory and in the header before the
    // data. Here the two differ in the case of one letter.
    QTest::newRow("local header names another file")
        << passJsonWith([](ZipWriter::Entry &entry) { entry.localName = "Pass.json"; }, json)
        << readFailure();
}

void LoadingTest::readerFailures()
{
    QFETCH(QByteArray, data);
    QFETCH(QRegularExpression, warning);

    QTest::ignoreMessage(QtWarningMsg, warning);
    const std::unique_ptr<Pass> pass(Pass::fromData(data));
    QVERIFY(!pass);
}

void LoadingTest::passJsonAtSizeCap()
{
    // The cap is inclusive: exactly 4194304 bytes load, and without a warning.
    const std::unique_ptr<Pass> pass(Pass::fromData(package(paddedPassJson(4 * 1024 * 1024))));
    QVERIFY(pass);
    QCOMPARE(pass->type(), Pass::Generic);
}

void LoadingTest::damageOutsidePassJson_data()
{
    QTest::addColumn<QByteArray>("data");

    // Builds an archive with an intact pass.json and an icon entry altered by tweak. It takes a
    // plain function pointer, like passJsonWith, which alters pass.json itself.
    const auto withBrokenIcon = [](void (*tweak)(ZipWriter::Entry &)) {
        ZipWriter writer;
        writer.add("pass.json", R"({"storeCard": {}})");
        tweak(writer.entry(writer.add("icon.png", QByteArray(100, 'x'))));
        return writer.bytes();
    };
    QTest::newRow("image with wrong CRC")
        << withBrokenIcon([](ZipWriter::Entry &entry) { entry.crc = 0; });
    QTest::newRow("image with unsupported method")
        << withBrokenIcon([](ZipWriter::Entry &entry) { entry.method = ZipWriter::Method(14); });
    QTest::newRow("encrypted image")
        << withBrokenIcon([](ZipWriter::Entry &entry) { entry.flags = 1; });
}

void LoadingTest::damageOutsidePassJson()
{
    QFETCH(QByteArray, data);

    // Pictures are read on demand, so their damage must not stop loading.
    const std::unique_ptr<Pass> pass(Pass::fromData(data));
    // No message is registered, so the damaged icon must not cause a warning during loading
    // either.
    QVERIFY(pass);
    QCOMPARE(pass->type(), Pass::StoreCard);
}

void LoadingTest::jsonRepair_data()
{
    QTest::addColumn<QByteArray>("passJson");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<Pass::Type>("type");

    // Builds the warning of the first parse. The offset refers to the bytes as they stand in
    // pass.json, before a repair.
    const auto firstParse = [](const char *error, int offset) {
        return QStringLiteral("Error parsing pass.json: \"%1\" %2")
            .arg(QLatin1String(error))
            .arg(offset);
    };
    // Builds the warning of the second parse, which appears only if the repaired text fails too.
    // Its offset refers to the repaired text.
    const auto secondParse = [](const char *error, int offset) {
        return QStringLiteral("JSON syntax workarounds didn't help either: \"%1\" %2")
            .arg(QLatin1String(error))
            .arg(offset);
    };
    // The parser reports this same error for a trailing comma in an object and in an array.
    const char *afterComma = "object is missing after a comma";
    // Adds a row where the repair succeeds: the first parse warns, the second is silent. In these
    // rows the offset points just past the closing bracket after the comma. In {"coupon": {}, "n":
    // 1,} the last brace is at 22, so the error is at 23.
    const auto loads = [&](const char *name, const char *json, int offset, Pass::Type type) {
        QTest::newRow(name) << QByteArray(json) << QStringList {firstParse(afterComma, offset)}
                            << true << type;
    };
    // Adds a row that yields no pass. The type is a filler for the column, since jsonRepair reads
    // it only when a pass was loaded.
    const auto refused = [](const char *name, const char *json, const QStringList &warnings) {
        QTest::newRow(name) << QByteArray(json) << warnings << false << Pass::Generic;
    };

    loads(
        "object then comma before closing brace", R"({"generic": {"a": {}}, })", 24, Pass::Generic);
    loads("array then comma before closing brace", R"({"generic": {}, "x": [1], })", 27,
        Pass::Generic);
    loads("trailing comma in an array", R"({"generic": {}, "x": [1, 2,]})", 28, Pass::Generic);
    loads("trailing comma after a string value", R"({"generic": {"value": "7/22",}})", 30,
        Pass::Generic);
    loads("trailing comma after a number", R"({"coupon": {}, "n": 1,})", 23, Pass::Coupon);
    // Four commas have to go here. The parser reports just the first, whose bracket is at 25, and
    // as no second warning is expected, one repair must remove them all.
    loads("trailing commas at several depths",
        R"({"eventTicket": {"a": [1,], "b": {"c": true,},},})", 26, Pass::EventTicket);
    loads("trailing comma between line breaks", "{\"generic\": {}\n\t,\r\n}", 20, Pass::Generic);
    // A repair that took the escaped quote for the end of the string would lose track of what is
    // inside a string and what is not.
    loads("escaped quote in a string before a trailing comma",
        R"({"generic": {"k": "5\" screen"},})", 33, Pass::Generic);
    // The reverse case: the second backslash is itself escaped, so the quote after it does end the
    // string.
    loads("escaped backslash ending a string before a trailing comma",
        R"({"generic": {"k": "C:\\"},})", 27, Pass::Generic);
    // Offsets count bytes, not characters: the ü takes two bytes in UTF-8, which puts the error at
    // 27 instead of 26.
    loads("non-ASCII text before a trailing comma", R"({"generic": {"k": "Tür"},})", 27,
        Pass::Generic);
    loads("repaired boarding pass", R"({"boardingPass": {"transitType": "PKTransitTypeAir"},})", 54,
        Pass::BoardingPass);

    // Where the repair cannot help, the second error's offset shows what it changed.
    refused("comma and brace inside a string are kept", R"({"generic": {"k": "a,}"}, "n": [1 2]})",
        {firstParse("missing value separator", 35), secondParse("missing value separator", 35)});
    // The row also has a missing comma in [1 2] that no repair fixes. In the original text that
    // error would be at 21; finding it at 20 shows that exactly one character was removed.
    refused("only the trailing comma is removed", R"({"x": [1,], "n": [1 2], "generic": {}})",
        {firstParse(afterComma, 10), secondParse("missing value separator", 20)});
    // Here the second error would be at 29 in the original text. It is found at 26, so the comma
    // and the space on either side of it are gone.
    refused("white space around the removed comma goes too",
        R"({"a": {"b": {} , }, "n": [1 2], "generic": {}})",
        {firstParse(afterComma, 18), secondParse("missing value separator", 26)});
    // The text is 15 characters long. Without its comma the second offset would be 14, so an
    // unchanged 15 shows that a comma is removed only before a closing bracket.
    refused("comma at the end of the text is kept", R"({"generic": {},)",
        {firstParse("unterminated object", 15), secondParse("unterminated object", 15)});
    // Only the comma before a closing bracket is repaired; one after an opening bracket leaves
    // text and error as they were.
    refused("leading comma in an array is kept", R"({"generic": {}, "x": [,1]})",
        {firstParse("illegal value", 23), secondParse("illegal value", 23)});
    // Repaired text goes through the same checks as any other: this row then fails on its version,
    // and the next one on its missing style.
    refused("repaired document with format version 2", R"({"formatVersion": 2, "generic": {},})",
        {firstParse(afterComma, 36), QStringLiteral("pass.json has unsupported format version!")});
    refused("repaired top-level array", R"([{"generic": {}},])",
        {firstParse(afterComma, 18), QStringLiteral("pkpass file has no pass data structure!")});

    const QString boardingPass = QStringLiteral(R"({"boardingPass": {}})");
    // Without a mark, UTF-16LE starts with the byte of the opening brace and then a zero byte, so
    // the parser enters an object and gives up at offset 2.
    const QString unterminated = firstParse("unterminated object", 2);
    // With a mark, or in big-endian order, the very first byte is not a brace, so the parser stops
    // at offset 1.
    const QString illegal = firstParse("illegal value", 1);
    QTest::newRow("UTF-16LE with mark") << utf16(boardingPass, QStringConverter::Utf16LE, true)
                                        << QStringList {illegal} << true << Pass::BoardingPass;
    QTest::newRow("UTF-16LE without mark")
        << utf16(boardingPass, QStringConverter::Utf16LE, false) << QStringList {unterminated}
        << true << Pass::BoardingPass;
    QTest::newRow("UTF-16BE with mark") << utf16(boardingPass, QStringConverter::Utf16BE, true)
                                        << QStringList {illegal} << true << Pass::BoardingPass;
    QTest::newRow("UTF-16BE without mark") << utf16(boardingPass, QStringConverter::Utf16BE, false)
                                           << QStringList {illegal} << true << Pass::BoardingPass;
    // Two repairs are needed together, the change of encoding and the removal of the comma. One
    // warning is expected, so both must happen before the second parse.
    QTest::newRow("UTF-16LE with a trailing comma")
        << utf16(QStringLiteral(R"({"coupon": {},})"), QStringConverter::Utf16LE, true)
        << QStringList {illegal} << true << Pass::Coupon;
    // The parser accepts a UTF-8 mark at the first attempt, so this row expects no warnings.
    QTest::newRow("UTF-8 mark needs no repair") << QByteArray("\xEF\xBB\xBF{\"storeCard\": {}}")
                                                << QStringList() << true << Pass::StoreCard;
}

void LoadingTest::jsonRepair()
{
    QFETCH(QByteArray, passJson);
    QFETCH(QStringList, warnings);
    QFETCH(bool, loads);
    QFETCH(Pass::Type, type);

    // An empty list registers nothing, which then means that the load has to be silent.
    expectWarnings(warnings);
    const std::unique_ptr<Pass> pass(Pass::fromData(package(passJson)));
    QCOMPARE(bool(pass), loads);
    if (pass)
        QCOMPARE(pass->type(), type);
}

void LoadingTest::randomBytes_data()
{
    QTest::addColumn<QByteArray>("data");

    // The end record of a ZIP archive takes at least 22 bytes, so 21 and 22 lie on either side of
    // the smallest possible archive. In the rows with signatures, the last four signature bytes
    // and 18 random ones make up a record of just that size.
    for (const qsizetype size : {1, 21, 22, 100, 4096}) {
        QTest::addRow("%d random bytes", int(size)) << Packages::randomBytes(quint32(size), size);
        // Signatures at both ends draw a reader past its first checks.
        QTest::addRow("%d random bytes between ZIP signatures", int(size))
            << QByteArray("PK\3\4" + Packages::randomBytes(quint32(size) + 1, size) + "PK\5\6"
                   + Packages::randomBytes(quint32(size) + 2, 18));
    }
}

void LoadingTest::randomBytes()
{
    QFETCH(QByteArray, data);

    QTest::ignoreMessage(QtWarningMsg, archiveFailure());
    const std::unique_ptr<Pass> pass(Pass::fromData(data));
    QVERIFY(!pass);
}

void LoadingTest::truncatedArchive()
{
    // Each cut loses at least part of the end record, so no prefix opens as an archive.
    const QByteArray data = fullPackage();
    // Starts with zero bytes and stops one byte short of the whole archive. Every round loads once
    // and so registers one message.
    for (qsizetype length = 0; length < data.size(); ++length) {
        QTest::ignoreMessage(QtWarningMsg, archiveFailure());
        const std::unique_ptr<Pass> pass(Pass::fromData(data.left(length)));
        QVERIFY2(!pass, qPrintable(QStringLiteral("cut at %1 of %2").arg(length).arg(data.size())));
    }
    // The uncut archive has to load, or the refusals above could come from a bad fixture and not
    // from the cuts.
    const std::unique_ptr<Pass> whole(Pass::fromData(data));
    QVERIFY(whole);
}

void LoadingTest::warningsUseLibraryCategory()
{
    capturedMessages.clear();
    // The handler is swapped for this one load and restored before the first check. A failing
    // check returns from the function at once and would otherwise leave the handler installed for
    // the tests that follow.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const std::unique_ptr<Pass> pass(
        Pass::fromData(package(R"({"formatVersion": 3, "generic": {}})")));
    qInstallMessageHandler(previous);

    QVERIFY(!pass);
    // Exactly one message, so no further output of any level came with the refusal.
    QCOMPARE(capturedMessages.size(), 1);
    const MessageLog &message = capturedMessages.first();
    QCOMPARE(message.type, QtWarningMsg);
    QCOMPARE(message.category, QStringLiteral("org.orvex.pkpass"));
    QCOMPARE(message.text, QStringLiteral("pass.json has unsupported format version!"));
    QVERIFY2(!message.hasContext, "warnings carry no source file, line or function");
}

void LoadingTest::parentOwnsPass_data()
{
    QTest::addColumn<QByteArray>("passJson");
    QTest::addColumn<bool>("fromFile");

    QTest::newRow("pass from bytes") << QByteArray(R"({"coupon": {}})") << false;
    QTest::newRow("pass from a file") << QByteArray(R"({"coupon": {}})") << true;
    QTest::newRow("boarding pass from bytes") << QByteArray(R"({"boardingPass": {}})") << false;
    QTest::newRow("boarding pass from a file") << QByteArray(R"({"boardingPass": {}})") << true;
}

void LoadingTest::parentOwnsPass()
{
    QFETCH(QByteArray, passJson);
    QFETCH(bool, fromFile);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, package(passJson));
    QVERIFY(!path.isEmpty());

    // On the heap, so that the parent can be destroyed in the middle of the test.
    auto parent = std::make_unique<QObject>();
    // The parent owns the pass, so a unique_ptr here would delete it a second time. A QPointer
    // does not own and turns null when the object is destroyed, which the last check relies on.
    const QPointer<Pass> pass = fromFile ? Pass::fromFile(path, parent.get())
                                         : Pass::fromData(package(passJson), parent.get());
    QVERIFY(pass);
    QCOMPARE(pass->parent(), parent.get());
    // The pass must be the only child, so loading may not leave helper objects under the caller's
    // parent.
    QCOMPARE(parent->children(), QObjectList {pass.data()});
    parent.reset();
    QVERIFY(pass.isNull());
}

void LoadingTest::failedLoadLeavesNoChild()
{
    QObject parent;
    QTest::ignoreMessage(QtWarningMsg, "pkpass file has no pass data structure!");
    // Two stages of failure are covered: this archive opens but has no style, while the next input
    // is no archive at all.
    const std::unique_ptr<Pass> noStyle(Pass::fromData(package("{}"), &parent));
    QTest::ignoreMessage(QtWarningMsg, archiveFailure());
    const std::unique_ptr<Pass> noArchive(Pass::fromData("garbage", &parent));
    QVERIFY(!noStyle);
    QVERIFY(!noArchive);
    // Both results are null, so an object created during loading and left behind would still be
    // listed here.
    QVERIFY(parent.children().isEmpty());
}

void LoadingTest::constructedPass()
{
    auto parent = std::make_unique<QObject>();
    // Created directly and not by a loader, so these passes have a type and a parent but no
    // package behind them.
    const QPointer<Pass> coupon = new Pass(Pass::Coupon, parent.get());
    // The subclass takes no type argument; the check below shows that it reports BoardingPass by
    // itself.
    const QPointer<Pass> boarding = new BoardingPass(parent.get());

    QCOMPARE(coupon->type(), Pass::Coupon);
    QCOMPARE(coupon->parent(), parent.get());
    QVERIFY(!qobject_cast<BoardingPass *>(coupon.data()));
    QCOMPARE(boarding->type(), Pass::BoardingPass);
    QVERIFY(qobject_cast<BoardingPass *>(boarding.data()));
    // No package, so no catalogue: every text comes back as it was.
    QCOMPARE(coupon->lookupMessage(QStringLiteral("Gate")), QStringLiteral("Gate"));
    QCOMPARE(coupon->localizationLanguage(), QString());

    parent.reset();
    QVERIFY(coupon.isNull());
    QVERIFY(boarding.isNull());

    // Without a parent nobody else deletes the pass, so here a unique_ptr is the right owner.
    const std::unique_ptr<Pass> orphan(new Pass(Pass::StoreCard));
    QCOMPARE(orphan->parent(), nullptr);
    QCOMPARE(orphan->type(), Pass::StoreCard);
}

// Runs with a QCoreApplication, so these tests need no display or GUI platform plugin.
QTEST_GUILESS_MAIN(LoadingTest)

#include "tst_loading.moc"
