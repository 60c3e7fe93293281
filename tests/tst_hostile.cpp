/*
 * Feeds damaged, contradictory and oversized packages and bundles to the library and checks that
 * it refuses them, or loads them without the bad part, and writes exactly the expected warnings.
 * Before each test or row init() installs a message handler that sorts warnings by category into
 * two lists shared by the whole program, and cleanup() puts the earlier handler back. The rows for
 * packages() are written through refused() and loads(), while bundles() opens a bundle and then
 * tries each of its entries as a pass. The remaining tests cover nested bundles, limits on
 * pictures, the growth of change messages and the sharing of long texts between fields.
 */
#include "packages.h"
#include "passwalker.h"
#include "zipwriter.h"

#include <pass.h>
#include <passes.h>

#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

// What a loaded hostile package leaves of the base package's icon.png.
enum class Icon { Absent, Null, Decodes };

// 67 108 864 bytes. Rows declare exactly this size to pass a check on the declared size alone, or
// one byte more to fail it.
constexpr uint64_t SizeCap = 64 << 20;
constexpr uint64_t Gigabyte = uint64_t(1) << 30;

// Warnings are compared as whole strings, so the wording and the quotes here must match the
// library's message to the letter. The same holds for readFailure() and noPassJson.
QString openFailure(const char *reason)
{
    return QStringLiteral("Failed to open ZIP file \"%1\"").arg(QLatin1String(reason));
}

QString readFailure(const char *reason)
{
    return QStringLiteral("Cannot read pass.json file: \"%1\"").arg(QLatin1String(reason));
}

const QString noPassJson = QStringLiteral("Cannot find pass.json file");

// The library's warnings, in the order they were written.
QStringList warnings;
// Those of Qt's image reader.
QStringList imageReaderWarnings;

// Replaces Qt's own output while a test runs. Messages of another type or category are dropped and
// not passed on to the earlier handler.
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtWarningMsg)
        return;
    // The category is a C string, so its characters must be compared and not its address.
    if (qstrcmp(context.category, "org.orvex.pkpass") == 0)
        warnings.append(text);
    else if (qstrcmp(context.category, "qt.gui.imageio") == 0)
        imageReaderWarnings.append(text);
}

// A row of packages(): the package is refused with these warnings.
void refused(const char *name, const QByteArray &package, const QStringList &expected)
{
    // The five values follow the order of the columns in packages_data(). The description and the
    // icon are only fillers, since packages() skips them when no pass comes back.
    QTest::newRow(name) << package << expected << false << QString() << Icon::Absent;
}

// A row of packages(): the package loads without a warning, its description reading
// "Hello" when en.lproj/pass.strings was read and "greeting" when it was not.
void loads(const char *name, const QByteArray &package, const char *description, Icon icon)
{
    // The empty list is part of the expectation: a catalogue or an icon that cannot be used must
    // be left out silently.
    QTest::newRow(name) << package << QStringList() << true << QString::fromLatin1(description)
                        << icon;
}

} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template, and
// before the code that uses Icon as a column type.
Q_DECLARE_METATYPE(Icon)

class HostileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void packages_data();
    void packages();
    void bundles_data();
    void bundles();
    void bundleInBundle();
    void pictureOverAllocationLimit();
    void pictureBounds();
    void changeMessageAmplification_data();
    void changeMessageAmplification();
    void translationsAcrossFields();

private:
    QtMessageHandler m_previousHandler = nullptr;
};

// Qt Test runs this before each test function and each row of a table, so the lists hold the
// warnings of one row only.
void HostileTest::init()
{
    warnings.clear();
    imageReaderWarnings.clear();
    m_previousHandler = qInstallMessageHandler(recordWarning);
}

// Runs after a failed row too, so the recording handler does not stay installed.
void HostileTest::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
}

void HostileTest::packages_data()
{
    using Packages::Region;
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QStringList>("expectedWarnings");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("description");
    QTest::addColumn<Icon>("icon");

    const QStringList notZip = {openFailure("Not a ZIP archive")};
    // Two warnings are expected with the same error and offset: one from the strict parse, and one
    // from the second attempt with workarounds, which stops at the same place.
    const auto parseFailures = [](const char *error, int offset) {
        const QString details = QStringLiteral("\"%1\" %2").arg(QLatin1String(error)).arg(offset);
        return QStringList {QLatin1String("Error parsing pass.json: ") + details,
            QLatin1String("JSON syntax workarounds didn't help either: ") + details};
    };

    loads("intact base package", Packages::basePackage(), "Hello", Icon::Decodes);
    refused("empty file", QByteArray(), notZip);
    refused("random bytes", Packages::randomBytes(1, 4096), notZip);
    // Real signature bytes at the front must not be enough for the data to count as an archive.
    refused("random bytes after a local header signature",
        QByteArray("PK\x03\x04") + Packages::randomBytes(2, 4096), notZip);

    // All four cuts lose the end record or part of it. An archive is recognised by that record at
    // its end, so they share one message wherever the cut falls.
    refused("truncated inside the first local header", Packages::truncatedIn(Region::LocalHeader),
        notZip);
    refused("truncated inside the first entry's data", Packages::truncatedIn(Region::Data), notZip);
    refused("truncated inside the central directory",
        Packages::truncatedIn(Region::CentralDirectory), notZip);
    refused("truncated inside the end record", Packages::truncatedIn(Region::EndRecord), notZip);
    // With the end record back in place the file counts as an archive, and the reader gets as far
    // as comparing the declared directory with the shortened file. A cut in the data makes the
    // directory's offset wrong, a cut in the directory its size.
    refused("cut inside the data, end record put back", Packages::truncatedIn(Region::Data, true),
        {openFailure("Central directory offset out of range")});
    refused("cut inside the central directory, end record put back",
        Packages::truncatedIn(Region::CentralDirectory, true),
        {openFailure("Central directory size out of range")});

    refused(
        "wrong CRC of pass.json", Packages::wrongCrc("pass.json"), {readFailure("CRC mismatch")});
    // A pass cannot exist without pass.json, but the string table and the pictures are optional.
    // The same damage there costs only the translation or the icon.
    loads("wrong CRC of pass.strings: no catalogue", Packages::wrongCrc("en.lproj/pass.strings"),
        "greeting", Icon::Decodes);
    loads("wrong CRC of icon.png: no icon", Packages::wrongCrc("icon.png"), "Hello", Icon::Null);

    // The first number is the size the entry declares and the second the size it really inflates
    // to. An honest 1 GiB is over the limit, while 1000 bytes is a small enough claim that the
    // mismatch is what gets reported.
    refused("deflate bomb of 1 GiB as pass.json", Packages::bomb("pass.json", Gigabyte, Gigabyte),
        {readFailure("Entry exceeds size limit")});
    refused("deflate bomb of 1 GiB declared as 1000 bytes",
        Packages::bomb("pass.json", 1000, Gigabyte), {readFailure("Uncompressed size mismatch")});
    // pass.json and string tables are capped far below the reader's 64 MiB.
    refused("deflate bomb of 1 GiB declared at the size cap",
        Packages::bomb("pass.json", SizeCap, Gigabyte), {readFailure("Entry exceeds size limit")});
    loads("deflate bomb as pass.strings: no catalogue",
        Packages::bomb("en.lproj/pass.strings", Gigabyte, Gigabyte), "greeting", Icon::Decodes);
    loads("deflate bomb as icon.png: no icon", Packages::bomb("icon.png", SizeCap, Gigabyte),
        "Hello", Icon::Null);

    refused("entry count larger than the central directory holds", Packages::entryCount(4),
        {openFailure("Entry count out of range")});
    // In the ZIP format a count of 65535 says that the real count is in the ZIP64 records, so
    // their absence is reported instead of a wrong count.
    refused("entry count of 65535 without ZIP64 records", Packages::entryCount(0xFFFF),
        {openFailure("Missing ZIP64 end record")});

    loads("overlapping entries: pass.strings points at pass.json's header",
        Packages::sharedLocalHeader(), "greeting", Icon::Decodes);
    loads("overlapping entries: icon.png's data runs into the central directory",
        Packages::dataIntoCentralDirectory(), "Hello", Icon::Null);
    loads("overlapping entries: pass.json inside icon.png's data, no icon",
        Packages::entryInsideEntry(), "greeting", Icon::Null);
    {
        // icon.png and f0.png to f998.png make 1000 names that refer to a single copy of the
        // picture data.
        QList<QByteArray> names {"icon.png"};
        for (int i = 0; i < 999; ++i)
            names.append("f" + QByteArray::number(i) + ".png");
        auto members = Packages::baseMembers();
        members.removeLast();
        loads("overlapping entries: icon.png and 999 more over one copy of its data, no icon",
            Packages::sharedData(members, names, Packages::png(2, 2)), "Hello", Icon::Null);
    }

    // The length of 14 is given because a QByteArray built from the literal alone would stop at
    // the NUL. The name would then be plain pass.json, and the row would test an intact package.
    refused("pass.json name with NUL",
        Packages::renamed("pass.json", QByteArray("pass.json\0.txt", 14)), {noPassJson});
    refused("pass.json under ..", Packages::renamed("pass.json", "../pass.json"), {noPassJson});
    // The path would lead to pass.json if it were resolved. The expected refusal shows that names
    // are not simplified before the lookup.
    refused("pass.json under a .. inside a folder",
        Packages::renamed("pass.json", "en.lproj/../pass.json"), {noPassJson});
    // Absent and not Null: under another name the icon does not exist for the pass, whereas a
    // damaged icon.png is still listed but does not decode.
    loads("icon.png under ..: no icon", Packages::renamed("icon.png", "../icon.png"), "Hello",
        Icon::Absent);
    loads("pass.strings under ..: no catalogue",
        Packages::renamed("en.lproj/pass.strings", "../en.lproj/pass.strings"), "greeting",
        Icon::Decodes);
    refused("directory named pass.json", Packages::passJsonDirectory(), {noPassJson});

    refused("pass.json of 0 bytes", Packages::replaced("pass.json", QByteArray()),
        parseFailures("illegal value", 0));
    // The offset of 1053 lies far short of 100 000 levels, so the parser stops at its own depth
    // limit and does not work through the whole input.
    refused("JSON nested 100 000 levels deep",
        Packages::replaced("pass.json", Packages::nestedJson(100000)),
        parseFailures("too deeply nested document", 1053));

    // These rows hold the text cap between two bounds: 3 MiB is read and 16 MiB is not. The 32 MiB
    // row shows that the size of the text counts and not the number of its pairs. A table over the
    // cap is dropped as a whole.
    loads("pass.strings of 16 MiB in a million pairs: over the text cap, no catalogue",
        Packages::replaced("en.lproj/pass.strings", Packages::manyPairs(16 << 20)), "greeting",
        Icon::Decodes);
    loads("pass.strings of 3 MiB in pairs: under the text cap",
        Packages::replaced("en.lproj/pass.strings", Packages::manyPairs(3 << 20)), "Hello",
        Icon::Decodes);
    loads("pass.strings of 32 MiB in one value: over the text cap, no catalogue",
        Packages::replaced("en.lproj/pass.strings", Packages::longValue(32 << 20)), "greeting",
        Icon::Decodes);

    // That is 10 000 million pixels, or about 40 GB at four bytes each, claimed by a small file.
    loads("PNG claiming 100 000 x 100 000 pixels: no icon",
        Packages::replaced("icon.png", Packages::pngClaiming(100000, 100000)), "Hello", Icon::Null);
    // Each chunk is a 7 KiB deflate stream; the decoder used to inflate and keep them all.
    loads("PNG with 1 000 zTXt chunks of 7 MiB each: icon decodes",
        Packages::replaced("icon.png", Packages::pngWithTextChunks(2, 2, 1000, 7 << 20)), "Hello",
        Icon::Decodes);
    // Qt's ICO reader used to decode the PNG inside, 124 MiB of pixels, before the size check.
    loads("ICO wrapping a 5 700 x 5 700 PNG as icon.png: no icon",
        Packages::replaced("icon.png", Packages::icoWrappingPng(5700, 5700)), "Hello", Icon::Null);
}

void HostileTest::packages()
{
    QFETCH(QByteArray, package);
    QFETCH(QStringList, expectedWarnings);
    QFETCH(bool, loads);
    QFETCH(QString, description);
    QFETCH(Icon, icon);

    const std::unique_ptr<Pass> pass(Pass::fromData(package));
    QCOMPARE(bool(pass), loads);
    if (pass) {
        // Whatever a user may read must come back without a fault.
        PassWalker::walk(*pass);
        QCOMPARE(pass->description(), description);
        // The two calls tell the three states apart. hasIcon() reports whether the entry is there
        // and icon() whether it decodes: Absent gives false and a null picture, Null gives true
        // and a null picture, Decodes gives true and a picture.
        QCOMPARE(pass->hasIcon(), icon != Icon::Absent);
        QCOMPARE(!pass->icon().isNull(), icon == Icon::Decodes);
    }
    // Compared last so that warnings written while the pass is walked or its icon decoded count as
    // well, not just those from loading.
    QCOMPARE(warnings, expectedWarnings);
}

void HostileTest::bundles_data()
{
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("entries");
    // Those of loading each root entry in turn with Pass::fromData.
    QTest::addColumn<QStringList>("expectedWarnings");
    QTest::addColumn<int>("loadedCount");

    const QStringList none;
    const QByteArray base = Packages::basePackage();
    const QString notZip = openFailure("Not a ZIP archive");

    // A bundle that cannot be opened is expected to leave no warning, unlike a single pass, where
    // the same bytes give "Not a ZIP archive".
    QTest::newRow("empty file") << QByteArray() << false << none << none << 0;
    QTest::newRow("random bytes") << Packages::randomBytes(3, 4096) << false << none << none << 0;
    // The end record of a ZIP file takes at least 22 bytes, so cutting 30 removes it together with
    // the last bytes of the directory.
    QTest::newRow("truncated inside the central directory")
        << Packages::bundle({{"a.pkpass", base}, {"b.pkpass", base}}).chopped(30) << false << none
        << none << 0;
    QTest::newRow("two intact members")
        << Packages::bundle({{"a.pkpass", base}, {"b.pkpass", base}}) << true
        << QStringList {QStringLiteral("a.pkpass"), QStringLiteral("b.pkpass")} << none << 2;
    // The inner bundle is a valid archive without a pass.json, so loading it as a pass fails for
    // that reason and not as a broken ZIP.
    QTest::newRow("member that is itself a bundle")
        << Packages::bundle({{"inner.pkpasses", Packages::bundle({{"a.pkpass", base}})}}) << true
        << QStringList {QStringLiteral("inner.pkpasses")} << QStringList {noPassJson} << 0;
    {
        ZipWriter writer;
        writer.add("a.pkpass", base);
        // The entry is changed after its data was added, so the stored bytes are intact and only
        // the declared checksum is wrong. The member then reads as empty, and loading empty bytes
        // gives the "Not a ZIP archive" warning.
        writer.entry(writer.add("b.pkpass", base)).crc = 0;
        QTest::newRow("member with a wrong CRC: empty bytes")
            << writer.bytes() << true
            << QStringList {QStringLiteral("a.pkpass"), QStringLiteral("b.pkpass")}
            << QStringList {notZip} << 1;
    }
    {
        ZipWriter writer;
        // One byte over the cap is declared for a small package, so the declared size alone must
        // be enough to reject the member.
        writer.entry(writer.add("a.pkpass", base)).uncompressedSize = uint32_t(SizeCap + 1);
        QTest::newRow("member declared over the size cap: empty bytes")
            << writer.bytes() << true << QStringList {QStringLiteral("a.pkpass")}
            << QStringList {notZip} << 0;
    }
    {
        QStringList names;
        QList<QByteArray> storedNames;
        // Both lists are filled in step because the archive takes bytes and the comparison takes
        // strings. Their order matters, as entries() is compared as a list.
        for (int i = 0; i < 1000; ++i) {
            storedNames.append("m" + QByteArray::number(i) + ".pkpass");
            names.append(QString::fromLatin1(storedNames.last()));
        }
        QTest::newRow("1 000 members over one copy of a package: only the last loads")
            << Packages::sharedData({}, storedNames, base) << true << names
            << QStringList(999, notZip) << 1;
    }
    // Only root entries are listed, so "../a.pkpass" shows up as "..", and asking for its data
    // gives empty bytes. The other name keeps its NUL: nine bytes, with the length given so that
    // it is not cut after the "b".
    QTest::newRow("member names with .. and NUL: the .. folder reads as empty bytes")
        << Packages::bundle({{"../a.pkpass", base}, {QByteArray("b\0.pkpass", 9), base}}) << true
        << QStringList {QStringLiteral(".."), QString::fromUtf8(QByteArray("b\0.pkpass", 9))}
        << QStringList {notZip} << 1;
}

void HostileTest::bundles()
{
    QFETCH(QByteArray, bundle);
    QFETCH(bool, opens);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expectedWarnings);
    QFETCH(int, loadedCount);

    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    // Checked before the loop, so a bundle that unexpectedly fails to open ends the test here.
    QCOMPARE(bool(passes), opens);
    int loaded = 0;
    if (passes) {
        QCOMPARE(passes->entries(), entries);
        // The expected names can drive the loop because they have just been found equal to the
        // real ones. The order of loading fixes the order of the warnings compared below.
        for (const QString &entry : entries) {
            const std::unique_ptr<Pass> pass(Pass::fromData(passes->passData(entry)));
            if (pass) {
                PassWalker::walk(*pass);
                ++loaded;
            }
        }
    }
    QCOMPARE(loaded, loadedCount);
    QCOMPARE(warnings, expectedWarnings);
}

void HostileTest::bundleInBundle()
{
    const QByteArray inner = Packages::bundle({{"a.pkpass", Packages::basePackage()}});
    const std::unique_ptr<Passes> outer(
        Passes::fromData(Packages::bundle({{"inner.pkpasses", inner}})));
    QVERIFY(outer);
    const QByteArray member = outer->passData(QStringLiteral("inner.pkpasses"));
    // The member must come back byte for byte, since it is opened as an archive again below.
    QCOMPARE(member, inner);
    // The library never opens a member as a bundle by itself, but a caller may.
    const std::unique_ptr<Passes> opened(Passes::fromData(member));
    QVERIFY(opened);
    const std::unique_ptr<Pass> pass(Pass::fromData(opened->passData(QStringLiteral("a.pkpass"))));
    QVERIFY(pass);
    QCOMPARE(pass->description(), QStringLiteral("Hello"));
    QVERIFY(warnings.isEmpty());
}

// Looks at the warnings of Qt's image reader, which packages() does not compare although it loads
// the same picture.
void HostileTest::pictureOverAllocationLimit()
{
    const std::unique_ptr<Pass> pass(
        Pass::fromData(Packages::replaced("icon.png", Packages::pngClaiming(100000, 100000))));
    QVERIFY(pass);
    QVERIFY(pass->icon(1).isNull());
    // The library reads the size from the header and refuses it before Qt's image
    // reader, with its own allocation limit, is asked to allocate anything.
    QVERIFY(imageReaderWarnings.isEmpty());
}

void HostileTest::pictureBounds()
{
    // 3000 x 3000 is over the library's 8 megapixels a picture; 2048 x 2048 is not.
    std::unique_ptr<Pass> pass(
        Pass::fromData(Packages::replaced("icon.png", Packages::png(3000, 3000))));
    QVERIFY(pass);
    QVERIFY(pass->hasIcon());
    QVERIFY(pass->icon().isNull());
    pass.reset(Pass::fromData(Packages::replaced("icon.png", Packages::png(2048, 2048))));
    QCOMPARE(pass->icon().size(), QSize(2048, 2048));

    // Three pictures of 31 MB each once decoded: the cache keeps two within its 64 MiB,
    // and the third is decoded afresh on each call instead of being kept.
    ZipWriter writer;
    for (const auto &[name, content] : Packages::baseMembers())
        writer.add(name, content);
    // 2800 x 2800 is 7.84 million pixels, under the limit for one picture. At four bytes a pixel
    // that is 31 360 000 bytes: two make 62 720 000, below the cache's 67 108 864, and a third
    // does not fit.
    const QByteArray big = Packages::png(2800, 2800);
    for (const char *name : {"logo.png", "strip.png", "background.png"})
        writer.add(name, big);
    pass.reset(Pass::fromData(writer.bytes()));
    QVERIFY(pass);
    // Copies of a QImage share their data and its cacheKey(), while a fresh decode gets a new one.
    // Equal keys thus prove that the second call was answered from the cache. The logo and the
    // strip must be asked for before the background, so that they are the two that fill it.
    QCOMPARE(pass->logo().cacheKey(), pass->logo().cacheKey());
    QCOMPARE(pass->strip().cacheKey(), pass->strip().cacheKey());
    const QImage background = pass->background();
    // A picture that does not fit the cache must still be returned in full; it just costs a decode
    // on each call.
    QCOMPARE(background.size(), QSize(2800, 2800));
    QVERIFY(background.cacheKey() != pass->background().cacheKey());
}

// The generator takes the length of the value and then the number of placeholders. The result
// would be their product, so 64 by 64 gives 4096 characters, exactly the cap, and one more
// placeholder gives 4160.
void HostileTest::changeMessageAmplification_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<qsizetype>("expectedSize");

    QTest::newRow("a sentence: substituted")
        << Packages::changeMessageAmplifier(10, 2) << qsizetype(20);
    QTest::newRow("at the cap: substituted")
        << Packages::changeMessageAmplifier(1 << 6, 1 << 6) << qsizetype(1 << 12);
    QTest::newRow("one placeholder over the cap: empty")
        << Packages::changeMessageAmplifier(1 << 6, (1 << 6) + 1) << qsizetype(0);
    // 2049 placeholders of two characters make a template of 4098, over the cap of 4096, although
    // the result would be only 2049 characters long.
    QTest::newRow("a template over the cap: empty, however short the value")
        << Packages::changeMessageAmplifier(1, (1 << 11) + 1) << qsizetype(0);
    QTest::newRow("1 Ki placeholders for a 1 KiB value: empty")
        << Packages::changeMessageAmplifier(1 << 10, 1 << 10) << qsizetype(0);
    // A kilobyte of package that asked for 128 GB, and ended the process, before the bound.
    QTest::newRow("256 Ki placeholders for a 256 KiB value: empty")
        << Packages::changeMessageAmplifier(1 << 18, 1 << 18) << qsizetype(0);
}

void HostileTest::changeMessageAmplification()
{
    QFETCH(QByteArray, package);
    QFETCH(qsizetype, expectedSize);

    const std::unique_ptr<Pass> pass(Pass::fromData(package));
    QVERIFY(pass);
    const QString message = pass->field(QStringLiteral("k")).changeMessage();
    QCOMPARE(message.size(), expectedSize);
    // An over-long message must come back as a null string, the same answer as for a field without
    // a template, and not as a shortened text.
    QCOMPARE(message.isNull(), expectedSize == 0);
}

void HostileTest::translationsAcrossFields()
{
    // 200 fields whose change message translates to one text of 512 Ki placeholders, and
    // whose values translate to two texts of 1 Mi characters: 100 Gi characters once,
    // and 400 MB copied and scanned for markup on each walk of the fields. Their attributed
    // values, on the fields that show markup, are that text too, which was stripped anew for
    // each field.
    const std::unique_ptr<Pass> pass(
        Pass::fromData(Packages::sharedTranslations(200, 1 << 19, 1 << 20)));
    QVERIFY(pass);
    const QList<Field> fields = pass->fields();
    // Must hold before fields 0 and 1 are used as the samples of the two texts.
    QCOMPARE(fields.size(), 200);
    qsizetype produced = 0;
    for (const Field &field : fields)
        produced += field.changeMessage().size();
    // Each message would be far over the cap, so each must be empty, and the sum stays at zero.
    QCOMPARE(produced, 0);
    // Even fields carry the plain text and odd fields the one with markup, three characters
    // longer. Both are kept in variables so that their buffers stay alive for the address
    // comparison below.
    const QString plain = fields.at(0).value().toString();
    const QString markup = fields.at(1).value().toString();
    QCOMPARE(plain.size(), 1 << 20);
    QCOMPARE(markup.size(), (1 << 20) + 3);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString value = fields.at(i).value().toString();
        // Compares addresses, not characters. Equal addresses prove that the fields share one
        // translated text; equal copies would fail.
        QCOMPARE(value.constData(), (i % 2 ? markup : plain).constData());
        QCOMPARE(fields.at(i).isRichText(), i % 2 == 1);
    }
    const QString stripped = fields.at(1).attributedValuePlainText();
    // The odd fields' text loses exactly its three extra characters of markup when stripped.
    QCOMPARE(stripped, QString(1 << 20, u'x'));
    // Starts at field 1 again on purpose: a second call on the same field must also return the
    // shared buffer and not strip the text anew.
    for (qsizetype i = 1; i < fields.size(); i += 2)
        QCOMPARE(fields.at(i).attributedValuePlainText().constData(), stripped.constData());
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
