/*
 * Tests the ZIP reader on archives that are built in memory, some well-formed and some with a
 * header field, an offset or a payload changed. Bytes go through OpenedArchive, which opens the
 * device and then the archive over it; tests then walk the directory tree and ask single files for
 * a read device. Tree tables run each row with few and with many entries, and content tables run
 * from a QBuffer and from a chunked device, because the reader takes another path for each. Error
 * texts are compared word for word, so rewording a message in the reader fails rows here.
 */
#include "archive/crc32_p.h"
#include "archive/ziparchive_p.h"
#include "packages.h"
#include "zipwriter.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>

using namespace Ostrel;

namespace {

// An archive over its own buffer, opened the way the loader opens packages.
// A random-access device over bytes that is not a QBuffer: the archive reads it in
// chunks, where it inflates a QBuffer's bytes in place.
class ChunkedDevice : public QIODevice
{
public:
    // Holds its own implicitly shared copy of the array, so a temporary may be passed in.
    explicit ChunkedDevice(const QByteArray &bytes)
        : m_bytes(bytes)
    { }
    // The base class reports 0 for a random-access device, which would leave bytesAvailable() and
    // atEnd() with the wrong answer.
    qint64 size() const override { return m_bytes.size(); }

protected:
    // Reads from pos(), which the base class moves on seek() and after reads, so the class needs
    // no cursor of its own.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // With 10 bytes and pos() at 8, a request for 16 gets 2. At 12 the remainder of -2 is
        // raised to 0; unclamped, it would turn into a huge count in the cast to size_t.
        const qint64 length = std::clamp<qint64>(m_bytes.size() - pos(), 0, maxSize);
        std::memcpy(data, m_bytes.constData() + pos(), std::size_t(length));
        return length;
    }
    // Pure virtual in QIODevice, so it has to be defined; -1 reports an error to a caller that
    // writes.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

// Picks the device behind an archive, and with it which of the reader's two input paths a test
// covers.
enum class Reading { InMemory, InChunks };

// Owns a device and the archive that reads from it. The device is declared before the archive, so
// it is built first and destroyed last, and the archive's plain pointer to it stays good
// throughout; swapping the members would break that. A failed open is kept as a result for the
// test to check, not reported here.
class OpenedArchive
{
public:
    explicit OpenedArchive(const QByteArray &bytes, Reading reading = Reading::InMemory)
        : m_device(reading == Reading::InMemory ? makeBuffer(bytes)
                                                : std::make_unique<ChunkedDevice>(bytes))
        , m_archive(m_device.get())
    {
        // The device has to be open before the archive: over a closed one the archive refuses with
        // "Device is not readable", as unusableDevices() checks.
        m_device->open(QIODevice::ReadOnly);
        m_isOpen = m_archive.open(QIODevice::ReadOnly);
    }

    bool isOpen() const { return m_isOpen; }
    QString errorString() const { return m_archive.errorString(); }
    const ZipDirectory *root() const { return m_archive.rootDirectory(); }
    QStringList unplaced() const { return m_archive.unplacedEntries(); }
    // The running total charged to the archive's inflation budget. A read that fails while
    // inflating counts too, with its declared size.
    qint64 inflatedBytes() const { return m_archive.inflatedBytes(); }
    // Lets a test move the position of the device while the archive is using it.
    QIODevice &device() { return *m_device; }

private:
    // Returns the base type so that both arms of the constructor's conditional have a common type:
    // a pointer to ChunkedDevice converts to it, while pointers to two sibling classes would not
    // convert to each other.
    static std::unique_ptr<QIODevice> makeBuffer(const QByteArray &bytes)
    {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        return buffer;
    }

    std::unique_ptr<QIODevice> m_device;
    ZipArchive m_archive;
    bool m_isOpen = false;
};

// The entry at a "/"-separated path, looked up one directory at a time.
const ZipEntry *entryAt(const ZipDirectory *root, const QString &path)
{
    // An empty path has no components and yields root itself, which rows with an empty directory
    // column rely on.
    const ZipEntry *entry = root;
    for (const QString &component : path.split(u'/', Qt::SkipEmptyParts)) {
        // A missing component, or a file where a folder is needed, makes directory null, and entry
        // then stays null to the end. With a file at a/b, the path a/b/c finds no directory for c
        // and gives null.
        const ZipDirectory *directory = entry ? entry->toDirectory() : nullptr;
        entry = directory ? directory->entry(component) : nullptr;
    }
    return entry;
}

// Null when the path does not exist and also when it names a directory.
const ZipFile *fileAt(const ZipDirectory *root, const QString &path)
{
    const ZipEntry *entry = entryAt(root, path);
    return entry ? entry->toFile() : nullptr;
}

// The file's whole content, or nothing when it has no read device.
std::optional<QByteArray> contentOf(const ZipFile *file, QString *errorString = nullptr)
{
    // Takes the null that fileAt() gives for a missing path; errorString is left untouched then.
    if (!file)
        return std::nullopt;
    // Bad entries are refused at this point, wrong CRCs included, and not part way through
    // readAll(): unreadableEntries() expects no device for them.
    const std::unique_ptr<QIODevice> device = file->createDevice(errorString);
    if (!device)
        return std::nullopt;
    return device->readAll();
}

// The literals are read as UTF-8, and strings({}) gives an empty list.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Overwrites bytes in place in ZIP's little-endian order, whatever the host's. The whole value
// must fit inside bytes from at on. data() detaches the array, so an archive it was copied from
// keeps its own content and can serve the next row.
void patch16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Four bytes, the width of signatures and of sizes and offsets outside ZIP64.
void patch32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// The width written follows the type of value: eight bytes here, as ZIP64 sizes, counts and
// offsets take.
void patch64(QByteArray &bytes, qsizetype at, quint64 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Positions inside archives written without a comment.
qsizetype endRecordAt(const QByteArray &bytes)
{
    // An end record without a comment is 22 bytes long and closes the archive. With a comment this
    // position would be wrong by the comment's length.
    return bytes.size() - 22;
}

// Reads the offset that the end record states at byte 16. It is the directory's real position only
// while nobody has overridden that field and it does not hold the ZIP64 marker 0xFFFFFFFF.
qsizetype centralDirectoryAt(const QByteArray &bytes)
{
    return qsizetype(qFromLittleEndian<quint32>(bytes.constData() + endRecordAt(bytes) + 16));
}

// The locator is 20 bytes long and stands directly before the end record.
qsizetype zip64LocatorAt(const QByteArray &bytes)
{
    return endRecordAt(bytes) - 20;
}

// The ZIP64 end record takes 56 bytes in its fixed form, with no extensible data after it, and
// stands directly before the locator.
qsizetype zip64EndRecordAt(const QByteArray &bytes)
{
    return zip64LocatorAt(bytes) - 56;
}

// Rows that need its compressed length compute it with ZipWriter::deflated, so the text may
// change. Its length has to stay between the wrong sizes that unreadableEntries_data() declares
// for it, 10 and 1000.
const QByteArray passJson = R"({"formatVersion": 1, "serialNumber": "E5982H-I2", "generic": {}})";
// The length counts: rows in unreadableEntries_data() declare 299, one byte short of these 300.
const QByteArray iconBytes = Packages::randomBytes(7, 300);
// These two names are long on purpose; the row in brokenArchives_data() with one entry too many
// depends on their length.
const QByteArray longName1 = "a-rather-long-name-for-the-first.txt";
const QByteArray longName2 = "a-rather-long-name-for-the-second.txt";

// pass.json deflated, then icon.png stored.
ZipWriter twoEntries()
{
    // pass.json is entry 0 and icon.png entry 1; tests that break an entry address them by these
    // numbers.
    ZipWriter writer;
    writer.add("pass.json", passJson);
    writer.add("icon.png", iconBytes, ZipWriter::Stored);
    return writer;
}

// Adds the ZIP64 end record and its locator before the plain end record, where zip64EndRecordAt()
// and zip64LocatorAt() look for them. The entries themselves keep their plain 32-bit fields.
ZipWriter twoEntriesZip64()
{
    ZipWriter writer = twoEntries();
    writer.zip64 = true;
    return writer;
}

// Both entries carry their sizes and offset only in a ZIP64 extra field.
ZipWriter twoEntriesWithZip64Extra()
{
    ZipWriter writer = twoEntries();
    writer.entry(0).zip64Extra = true;
    writer.entry(1).zip64Extra = true;
    return writer;
}

// Where the first record's ZIP64 extra field starts (its header ID).
qsizetype firstZip64ExtraAt(const QByteArray &bytes)
{
    // A central header has 46 fixed bytes, then the name, then the extra fields, so this holds
    // only for an archive whose first record is pass.json.
    return centralDirectoryAt(bytes) + 46 + qsizetype(strlen("pass.json"));
}

// Names in a padded archive go past the size from which the reader hashes its lookups.
constexpr int FillerCount = 40;
// The listing test adds this name to what it expects in the root, so no row may use it for an
// entry of its own.
const QString FillerDirectory = QStringLiteral("~filler");

// One entry per name, each holding its position in the list; names ending in
// "/" become directory entries.
QByteArray archiveOf(const QList<QByteArray> &names, bool padded)
{
    // The position stored as content lets a test tell which of several records with one path ended
    // up in the tree: "0" is the first record, "2" the third.
    ZipWriter writer;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].endsWith('/'))
            writer.add(names[i], QByteArray(), ZipWriter::Stored);
        else
            writer.add(names[i], QByteArray::number(i));
    }
    // The filler follows the row's own names, so it cannot take a place before them, and as it all
    // sits in one folder, it adds a single name to the root, at its end.
    for (int i = 0; padded && i < FillerCount; ++i)
        writer.add(FillerDirectory.toUtf8() + '/' + QByteArray::number(i), "filler");
    return writer.bytes();
}

// Every tree row runs twice: with few entries the reader walks a directory's
// list, with many it hashes; both must build the same tree.
template<typename... Values>
void addTreeRow(const char *name, const Values &...values)
{
    for (const bool padded : {false, true}) {
        // Values are taken in column order and the padded flag goes in after the row's own, so a
        // table filled through here must declare "padded" as its last column.
        QTestData &row = QTest::addRow("%s%s", name, padded ? ", hashed lookup" : "");
        (row << ... << values) << padded;
    }
}

// How many directories the tree holds below root.
int directoryCount(const ZipDirectory *root)
{
    // Walks the tree with a list of directories still to visit, not by recursion. A directory is
    // counted when its parent is listed, so root is left out: an archive holding only the file
    // d/a/a gives 2.
    int count = 0;
    QList<const ZipDirectory *> pending {root};
    while (!pending.isEmpty()) {
        const ZipDirectory *directory = pending.takeLast();
        for (const QString &name : directory->entries()) {
            if (const ZipDirectory *subdirectory = directory->entry(name)->toDirectory()) {
                pending.append(subdirectory);
                ++count;
            }
        }
    }
    return count;
}

// "a/a/.../a" of depth components after prefix.
QByteArray nested(const QByteArray &prefix, int depth)
{
    // The last component names a file unless the caller adds a slash. nested("d", 2) is d/a/a,
    // which has three components and needs two directories: depth + 1 components and depth
    // directories.
    return prefix + QByteArray("/a").repeated(depth);
}

// Meant for ASCII names, for which Latin-1 and the reader's own decoding give the same text.
QStringList latin1Strings(const QList<QByteArray> &texts)
{
    QStringList list;
    for (const QByteArray &text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// Both enums are stored in the tables as int and cast back in the test functions.
enum EntryKind { NoEntry, FileEntry, DirectoryEntry };
enum DeviceKind { NoDevice, ClosedDevice, SequentialDevice, ReadableDevice };

} // namespace

// Qt Test calls a slot once for each row that its _data twin adds, and a slot without a twin once.
class tst_ZipArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listing_data();
    void listing();
    void lookup_data();
    void lookup();
    void duplicateFirstWins_data();
    void duplicateFirstWins();
    void unplacedEntries_data();
    void unplacedEntries();
    void treeBounds_data();
    void treeBounds();
    void content_data();
    void content();
    void names_data();
    void names();
    void brokenArchives_data();
    void brokenArchives();
    void unreadableEntries_data();
    void unreadableEntries();
    void overlappingEntries_data();
    void overlappingEntries();
    void inflationBudget();
    void unusableDevices_data();
    void unusableDevices();
    void openTwice();
    void sharedDevicePosition();
    void devicesOutliveTheArchive();
    void readToEnd_data();
    void readToEnd();
    void crc32_data();
    void crc32();
};

// A row gives the entry names in archive order, the directory to list and the names expected in
// it, which come in the order of their first mention. Where two entries clash, the earlier keeps
// its place.
void tst_ZipArchive::listing_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("padded");

    using Names = QList<QByteArray>;
    addTreeRow("nested name implies its folder", Names {"pass.json", "de.lproj/pass.strings"},
        QString(), strings({"pass.json", "de.lproj"}));
    addTreeRow("implied folder lists its file", Names {"pass.json", "de.lproj/pass.strings"},
        QStringLiteral("de.lproj"), strings({"pass.strings"}));
    addTreeRow("explicit directory entry", Names {"de.lproj/", "de.lproj/pass.strings"}, QString(),
        strings({"de.lproj"}));
    addTreeRow("explicit directory entry lists its file",
        Names {"de.lproj/", "de.lproj/pass.strings"}, QStringLiteral("de.lproj"),
        strings({"pass.strings"}));
    addTreeRow("empty explicit directory", Names {"empty/", "pass.json"}, QStringLiteral("empty"),
        strings({}));
    addTreeRow("central-directory order, not sorted", Names {"b", "a", "c/x", "a2"}, QString(),
        strings({"b", "a", "c", "a2"}));
    addTreeRow("folder listed at its first mention",
        Names {"de.lproj/a", "pass.json", "de.lproj/b", "fr.lproj/a"}, QString(),
        strings({"de.lproj", "pass.json", "fr.lproj"}));
    addTreeRow("folder keeps its files in order", Names {"de.lproj/b", "x", "de.lproj/a"},
        QStringLiteral("de.lproj"), strings({"b", "a"}));
    addTreeRow("deep nesting", Names {"a/b/c/d.txt", "a/b/e.txt"}, QStringLiteral("a/b"),
        strings({"c", "e.txt"}));
    addTreeRow("duplicate file listed once", Names {"a", "b", "a"}, QString(), strings({"a", "b"}));
    addTreeRow("directory entry repeated", Names {"d/", "d/x", "d/"}, QString(), strings({"d"}));
    // The later entry is dropped whole; it neither replaces the file nor gets another name.
    // unplacedEntries() checks that such entries are reported.
    addTreeRow(
        "file blocks a later folder of its name", Names {"a", "a/b"}, QString(), strings({"a"}));
    addTreeRow(
        "file blocks a later explicit directory", Names {"a", "a/"}, QString(), strings({"a"}));
    addTreeRow("folder blocks a later file of its name", Names {"a/b", "a"}, QStringLiteral("a"),
        strings({"b"}));
    // a/b is a file, so nothing can be placed below it, and a folder c must not be left behind
    // either. a/e, which comes after the dropped entry, is still placed.
    addTreeRow("file deep in the way drops the whole path", Names {"a/b", "a/b/c/d", "a/e"},
        QStringLiteral("a"), strings({"b", "e"}));
    // Nothing is resolved: the second name becomes a folder a that holds a folder .. which holds
    // another .., so b.txt stays below a and the root gains only ".." and "a".
    addTreeRow("dot-dot kept as a literal folder", Names {"../evil.txt", "a/../../b.txt"},
        QString(), strings({"..", "a"}));
    addTreeRow("dot-dot folder lists its file", Names {"../evil.txt"}, QStringLiteral(".."),
        strings({"evil.txt"}));
    addTreeRow("dot kept as a literal folder", Names {"./dot.txt"}, QString(), strings({"."}));
    addTreeRow("backslash is part of the name", Names {"dir\\back.txt"}, QString(),
        strings({"dir\\back.txt"}));
    // Empty components vanish wherever they stand: a//b is b in folder a, /abs.txt is a file in
    // the root, and c///, which ends in a slash, is the directory c.
    addTreeRow("empty components skipped", Names {"a//b", "/abs.txt", "c///"}, QString(),
        strings({"a", "abs.txt", "c"}));
    addTreeRow("doubled slash reaches the same folder", Names {"a//b", "a/c"}, QStringLiteral("a"),
        strings({"b", "c"}));
    addTreeRow("names of only slashes ignored", Names {"/", "//", "x"}, QString(), strings({"x"}));
    addTreeRow("same name in two folders", Names {"de.lproj/pass.strings", "fr.lproj/pass.strings"},
        QStringLiteral("fr.lproj"), strings({"pass.strings"}));
}

void tst_ZipArchive::listing()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, directory);
    QFETCH(QStringList, expected);
    QFETCH(bool, padded);

    const OpenedArchive archive(archiveOf(names, padded));
    QVERIFY2(archive.isOpen(), qPrintable(archive.errorString()));
    const ZipEntry *entry = entryAt(archive.root(), directory);
    QVERIFY(entry);
    QVERIFY(entry->isDirectory());
    // The filler folder shows up only in the root, and last, because archiveOf() writes it after
    // the row's names.
    if (padded && directory.isEmpty())
        expected.append(FillerDirectory);
    QCOMPARE(entry->toDirectory()->entries(), expected);
}

// The rows share the one archive that lookup() builds. In it de.lproj has a directory entry of its
// own, while fr.lproj exists only because files lie in it.
void tst_ZipArchive::lookup_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("padded");

    addTreeRow("exact file name", QString(), QStringLiteral("pass.json"), int(FileEntry));
    // Names match exactly: no folding of case, no trimming and no match on a prefix.
    addTreeRow("other case", QString(), QStringLiteral("Pass.json"), int(NoEntry));
    addTreeRow("trailing space", QString(), QStringLiteral("pass.json "), int(NoEntry));
    addTreeRow("prefix of a name", QString(), QStringLiteral("pass"), int(NoEntry));
    addTreeRow("empty name", QString(), QString(), int(NoEntry));
    addTreeRow("explicit directory", QString(), QStringLiteral("de.lproj"), int(DirectoryEntry));
    addTreeRow("implied folder", QString(), QStringLiteral("fr.lproj"), int(DirectoryEntry));
    addTreeRow(
        "directory name with its slash", QString(), QStringLiteral("de.lproj/"), int(NoEntry));
    // A directory looks up one component at a time. Walking a whole path is left to the caller, as
    // entryAt() does.
    addTreeRow(
        "path instead of a name", QString(), QStringLiteral("de.lproj/pass.strings"), int(NoEntry));
    addTreeRow("file in a folder", QStringLiteral("fr.lproj"), QStringLiteral("pass.strings"),
        int(FileEntry));
    addTreeRow("root file not inside a folder", QStringLiteral("fr.lproj"),
        QStringLiteral("pass.json"), int(NoEntry));
    // logo.png exists, but only in fr.lproj. A lookup keyed by the name alone, without the
    // directory, would find it here.
    addTreeRow("same-named file of another folder", QStringLiteral("de.lproj"),
        QStringLiteral("logo.png"), int(NoEntry));
}

void tst_ZipArchive::lookup()
{
    QFETCH(QString, directory);
    QFETCH(QString, name);
    QFETCH(int, expected);
    QFETCH(bool, padded);

    const OpenedArchive archive(archiveOf({"pass.json", "de.lproj/", "de.lproj/pass.strings",
                                              "fr.lproj/pass.strings", "fr.lproj/logo.png"},
        padded));
    QVERIFY2(archive.isOpen(), qPrintable(archive.errorString()));
    const ZipEntry *folder = entryAt(archive.root(), directory);
    QVERIFY(folder && folder->isDirectory());
    const ZipDirectory *parent = folder->toDirectory();

    // entry() finds files and directories, file() finds files only. The two must agree on a file
    // and on a missing name, and differ on a directory.
    const ZipEntry *entry = parent->entry(name);
    const ZipFile *file = parent->file(name);
    switch (EntryKind(expected)) {
    case NoEntry:
        QVERIFY(!entry);
        QVERIFY(!file);
        break;
    case FileEntry:
        QVERIFY(entry);
        QVERIFY(!entry->isDirectory());
        // Compares pointers: both ways must lead to the same node, not just to one of the same
        // name.
        QCOMPARE(entry->toFile(), file);
        QVERIFY(!entry->toDirectory());
        QCOMPARE(entry->name().toString(), name);
        break;
    case DirectoryEntry:
        QVERIFY(entry);
        QVERIFY(entry->isDirectory());
        QVERIFY(entry->toDirectory());
        QVERIFY(!entry->toFile());
        QVERIFY(!file);
        QCOMPARE(entry->name().toString(), name);
        break;
    }
}

void tst_ZipArchive::duplicateFirstWins_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("padded");

    using Names = QList<QByteArray>;
    // Each entry holds its position in the list.
    addTreeRow("root file twice", Names {"pass.json", "icon.png", "pass.json"},
        QStringLiteral("pass.json"), QByteArray("0"));
    addTreeRow("folder file twice", Names {"de.lproj/pass.strings", "de.lproj/pass.strings"},
        QStringLiteral("de.lproj/pass.strings"), QByteArray("0"));
    // The paths are equal only once the empty component is skipped, so duplicates have to be
    // recognised by place in the tree and not by the stored name.
    addTreeRow("same path through a doubled slash",
        Names {"de.lproj/pass.strings", "de.lproj//pass.strings"},
        QStringLiteral("de.lproj/pass.strings"), QByteArray("0"));
    addTreeRow("file survives a later directory entry", Names {"x", "x/"}, QStringLiteral("x"),
        QByteArray("0"));
}

void tst_ZipArchive::duplicateFirstWins()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QFETCH(bool, padded);

    const OpenedArchive archive(archiveOf(names, padded));
    QVERIFY2(archive.isOpen(), qPrintable(archive.errorString()));
    // In the first row a reader that let the last record win would give "2" here.
    const std::optional<QByteArray> content = contentOf(fileAt(archive.root(), path));
    QVERIFY(content);
    QCOMPARE(*content, expected);
}

// Expects the names of entries that found no place in the tree. They are no error: the archive
// opens and the other entries can be read.
void tst_ZipArchive::unplacedEntries_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("padded");

    using Names = QList<QByteArray>;
    addTreeRow("none in a well-formed archive", Names {"pass.json", "de.lproj/", "de.lproj/a"},
        QStringList());
    // The third record, the second icon.png, is reported before the fourth, the second pass.json,
    // though pass.json was mentioned first in the archive.
    addTreeRow("later duplicates, in central-directory order",
        Names {"pass.json", "icon.png", "icon.png", "pass.json"},
        strings({"icon.png", "pass.json"}));
    // The name is reported as stored, with its doubled slash, not as the path it was reduced to.
    addTreeRow("duplicate through a doubled slash", Names {"d/pass.strings", "d//pass.strings"},
        strings({"d//pass.strings"}));
    addTreeRow("path through a file", Names {"icon.png", "icon.png/evil.png"},
        strings({"icon.png/evil.png"}));
    addTreeRow("deep path through a file", Names {"a/b", "a/b/c/d"}, strings({"a/b/c/d"}));
    addTreeRow("directory entry where a file stands", Names {"x", "x/"}, strings({"x/"}));
    addTreeRow("file where a directory stands", Names {"a/b", "a"}, strings({"a"}));
    // A repeated directory entry loses nothing, since a directory carries no content here, so it
    // does not count as unplaced. A repeated file does.
    addTreeRow("directory entries for an existing directory merge with it",
        Names {"d/x", "d/", "d/"}, QStringList());
    addTreeRow("names of only slashes name the root", Names {"/", "//", "x"}, QStringList());
}

void tst_ZipArchive::unplacedEntries()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QStringList, expected);
    QFETCH(bool, padded);

    const OpenedArchive archive(archiveOf(names, padded));
    QVERIFY2(archive.isOpen(), qPrintable(archive.errorString()));
    QCOMPARE(archive.unplaced(), expected);
}

void tst_ZipArchive::treeBounds_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<int>("directories");
    QTest::addColumn<int>("unplaced"); // the last ones of names
    QTest::addColumn<QString>("warning");

    // An empty text tells the test that no warning may appear.
    const QString none;
    // The reader sums up what it left out in one warning with the count, so the number is part of
    // the expected text.
    const auto ignoring = [](int count) {
        return QStringLiteral("Ignoring %1 ZIP entries whose names are too long or too deeply "
                              "nested")
            .arg(count);
    };
    // One 'a' and MaximumTreeNameLength - 1 times 'x' give exactly the longest name allowed.
    // Replacing the first two bytes by "d/" keeps that length, and replacing only the first makes
    // the name one byte too long.
    const QByteArray longest = 'a' + QByteArray(MaximumTreeNameLength - 1, 'x');
    QTest::newRow("name at the length bound: placed")
        << QList<QByteArray> {"d/" + longest.mid(2)} << 1 << 0 << none;
    // No directory is expected: the folder d must not be created for an entry that is then left
    // out.
    QTest::newRow("name over the length bound: left out")
        << QList<QByteArray> {"d/" + longest.mid(1)} << 0 << 1 << ignoring(1);
    // The path has MaximumTreeDepth components, of which the last is the file, so one directory
    // fewer is expected.
    QTest::newRow("path at the depth bound: placed")
        << QList<QByteArray> {nested("d", int(MaximumTreeDepth) - 1)} << int(MaximumTreeDepth) - 1
        << 0 << none;
    // One component more than the bound. None of the path's directories are created, not even
    // those that lie within the bound.
    QTest::newRow("path over the depth bound: left out")
        << QList<QByteArray> {nested("d", int(MaximumTreeDepth))} << 0 << 1 << ignoring(1);
    QTest::newRow("directory entry over the depth bound: left out")
        << QList<QByteArray> {nested("d", int(MaximumTreeDepth)) + '/'} << 0 << 1 << ignoring(1);
    {
        // Each would nest a directory every two bytes: 32 765 of them for each name.
        QList<QByteArray> names {"pass.json"};
        // A name has 2 + 2 * 32765 = 65532 bytes, just under the 65535 that the 16-bit length
        // field can state. Only pass.json finds a place.
        for (int i = 0; i < 8; ++i)
            names.append(nested('i' + QByteArray::number(i), 32765));
        QTest::newRow("names of 64 KiB: left out, no directories")
            << names << 0 << 8 << ignoring(8);
    }
    {
        // Short paths at the depth bound, each in a folder of its own: 31 directories a
        // record. The tree stops at as many directories as records, plus the depth bound.
        QList<QByteArray> names;
        for (int i = 0; i < 1000; ++i)
            names.append(nested(QByteArray::number(i), int(MaximumTreeDepth) - 1));
        // With a depth bound of 32 the tree may hold 1000 + 32 = 1032 directories, and a path
        // takes 31. So 33 paths fit with 1023 directories, the 34th would need 1054, and 967 are
        // left out. The division rounds down because a path is placed whole or not at all.
        const int placed = (1000 + int(MaximumTreeDepth)) / (int(MaximumTreeDepth) - 1);
        QTest::newRow("1 000 paths in folders of their own: directories bounded by the records")
            << names << placed * (int(MaximumTreeDepth) - 1) << 1000 - placed
            << ignoring(1000 - placed);
    }
}

void tst_ZipArchive::treeBounds()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(int, directories);
    QFETCH(int, unplaced);
    QFETCH(QString, warning);

    // The pattern matches any warning text. In the other branch ignoreMessage() also fails the
    // test when the expected warning does not come.
    if (warning.isEmpty())
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    else
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Built without filler: its records would raise the limit on directories, which follows from
    // the number of records, and its folder would change the count.
    const OpenedArchive archive(archiveOf(names, false));
    QVERIFY2(archive.isOpen(), qPrintable(archive.errorString()));
    QCOMPARE(directoryCount(archive.root()), directories);
    QVERIFY(directories <= names.size() + MaximumTreeDepth);
    // In each row the entries left out are the last ones, so the tail of names is the expected
    // list; with 0 unplaced the tail is empty.
    QCOMPARE(archive.unplaced(), latin1Strings(names.mid(names.size() - unplaced)));
}

void tst_ZipArchive::content_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    // 28 bytes times 110000 make 3080000. Deflate shrinks such repetition a great deal, so a short
    // input has to unfold into a long output.
    const QByteArray text = QByteArray("Lorem ipsum dolor sit amet. ").repeated(110000);
    // Random bytes give deflate nothing to shrink, the opposite case of the text above.
    const QByteArray noise = Packages::randomBytes(42, 100 * 1024);
    const auto single = [](const QByteArray &data, ZipWriter::Method method) {
        ZipWriter writer;
        writer.add("pass.json", data, method);
        return writer.bytes();
    };

    QTest::newRow("stored") << single(passJson, ZipWriter::Stored) << "pass.json" << passJson;
    QTest::newRow("deflated") << single(passJson, ZipWriter::Deflated) << "pass.json" << passJson;
    QTest::newRow("empty stored file")
        << single(QByteArray(), ZipWriter::Stored) << "pass.json" << QByteArray();
    // Even without content a deflate stream needs a final block, so the compressed size is not 0
    // although the uncompressed size is.
    QTest::newRow("empty deflated file")
        << single(QByteArray(), ZipWriter::Deflated) << "pass.json" << QByteArray();
    QTest::newRow("deflated, incompressible")
        << single(noise, ZipWriter::Deflated) << "pass.json" << noise;
    QTest::newRow("deflated, 3 MB of text")
        << single(text, ZipWriter::Deflated) << "pass.json" << text;
    QTest::newRow("stored, 3 MB of text") << single(text, ZipWriter::Stored) << "pass.json" << text;

    QTest::newRow("second of two entries") << twoEntries().bytes() << "icon.png" << iconBytes;
    // QByteArray is spelt out because Qt Test streams a plain literal into a row as a QString,
    // which is not the type of the column.
    QTest::newRow("file in a nested folder")
        << ZipWriter::archive({{"a/b/c/d.txt", "deep"}}) << "a/b/c/d.txt" << QByteArray("deep");

    {
        // With a data descriptor the values missing from the local header follow the data, so the
        // reader has to rely on the central directory for them.
        ZipWriter writer = twoEntries();
        writer.entry(0).dataDescriptor = true;
        writer.entry(1).dataDescriptor = true;
        QTest::newRow("data descriptor, no CRC or compressed size in the local header")
            << writer.bytes() << "pass.json" << passJson;
        // The first entry's descriptor lies between its data and this entry's header, so the
        // header has to be found by its stated offset and not by adding up sizes.
        QTest::newRow("data descriptor, stored entry after it")
            << writer.bytes() << "icon.png" << iconBytes;
        writer.entry(0).localUncompressedSize = 0;
        QTest::newRow("data descriptor, all local sizes zero")
            << writer.bytes() << "pass.json" << passJson;
    }
    {
        ZipWriter writer = twoEntries();
        // The local size is not compared with the central one. A different local name or method,
        // by contrast, makes an entry unreadable.
        writer.entry(0).localUncompressedSize = 12345;
        QTest::newRow("local header size disagrees, central one holds")
            << writer.bytes() << "pass.json" << passJson;
    }

    QTest::newRow("ZIP64 end record and locator")
        << twoEntriesZip64().bytes() << "icon.png" << iconBytes;
    // The plain size and offset fields cannot be used here; the values have to come out of the
    // extra field.
    QTest::newRow("ZIP64 extra field, deflated")
        << twoEntriesWithZip64Extra().bytes() << "pass.json" << passJson;
    QTest::newRow("ZIP64 extra field, stored")
        << twoEntriesWithZip64Extra().bytes() << "icon.png" << iconBytes;
    {
        ZipWriter writer = twoEntriesWithZip64Extra();
        writer.zip64 = true;
        QTest::newRow("ZIP64 end record and extra fields")
            << writer.bytes() << "icon.png" << iconBytes;
    }

    {
        ZipWriter writer = twoEntries();
        // A comment moves the end record away from the last 22 bytes, so the reader has to search
        // for it.
        writer.comment = "Generated for a test";
        QTest::newRow("comment after the end record") << writer.bytes() << "pass.json" << passJson;
        // 65535 bytes is the most the length field can state. The end record then starts 22 +
        // 65535 = 65557 bytes before the end, which is how far the search must reach.
        writer.comment = QByteArray(0xFFFF, 'c');
        QTest::newRow("longest possible comment") << writer.bytes() << "pass.json" << passJson;
        // The comment is 34 bytes long and begins like an end record, which a search from the end
        // meets first. Read as a record of 22 bytes with a comment length of 0, it would stop 12
        // bytes before the end of the archive, and so it must be passed over.
        writer.comment = QByteArray("PK\5\6") + QByteArray(30, '\0');
        QTest::newRow("comment holding an end record signature")
            << writer.bytes() << "icon.png" << iconBytes;
        // The ZIP64 locator has to be looked for before the end record that was found, not at a
        // fixed distance from the end of the archive.
        writer.zip64 = true;
        writer.comment = "after ZIP64";
        QTest::newRow("comment after ZIP64 records") << writer.bytes() << "icon.png" << iconBytes;
    }
}

void tst_ZipArchive::content()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);

    // Both input paths must give the same content for the same archive.
    for (const Reading reading : {Reading::InMemory, Reading::InChunks}) {
        const OpenedArchive opened(archive, reading);
        QVERIFY2(opened.isOpen(), qPrintable(opened.errorString()));
        const ZipFile *file = fileAt(opened.root(), path);
        QVERIFY(file);
        QString error;
        const std::unique_ptr<QIODevice> device = file->createDevice(&error);
        QVERIFY2(device, qPrintable(error));
        QVERIFY(device->isReadable());
        QVERIFY(!device->isWritable());
        // The device starts at its beginning and knows the uncompressed size before anything is
        // read from it.
        QCOMPARE(device->pos(), qint64(0));
        QCOMPARE(device->size(), qint64(expected.size()));
        QCOMPARE(device->readAll(), expected);
    }
}

// With flag bit 11 a name is read as UTF-8 whatever it holds. Without the flag it is still read as
// UTF-8 when its bytes are valid, and as CP437 otherwise.
void tst_ZipArchive::names_data()
{
    QTest::addColumn<QByteArray>("rawName");
    QTest::addColumn<bool>("utf8Flag");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII") << QByteArray("pass.json") << false << QStringLiteral("pass.json");
    QTest::newRow("UTF-8 with flag bit 11")
        << QByteArray("gr\xC3\xBC\xC3\x9F.txt") << true << QStringLiteral("grüß.txt");
    QTest::newRow("UTF-8 without flag bit 11")
        << QByteArray("gr\xC3\xBC\xC3\x9F.txt") << false << QStringLiteral("grüß.txt");
    QTest::newRow("UTF-8 outside the BMP")
        << QByteArray("\xF0\x9F\x8E\xAB.png") << false << QStringLiteral("\U0001F3AB.png");
    // The literal is split because b and e are hex digits and would be taken into the escape.
    // Alone, 0x81 is no valid UTF-8, so the CP437 reading applies and gives ü.
    QTest::newRow("CP437 without flag bit 11") << QByteArray("\x81"
                                                             "ber.txt")
                                               << false << QStringLiteral("über.txt");
    // 0xC9 opens a two-byte UTF-8 sequence, but 0xCD cannot continue it, so the name is read as
    // CP437.
    QTest::newRow("CP437 box drawing")
        << QByteArray("\xC9\xCD\xBB") << false << QStringLiteral("╔═╗");
    QTest::newRow("CP437 last byte") << QByteArray("\xFF") << false << QStringLiteral("\u00A0");
    // The flag rules out the fallback to CP437: the bad byte becomes U+FFFD and the rest of the
    // name is kept.
    QTest::newRow("invalid UTF-8 with flag bit 11")
        << QByteArray("a\xFF.txt") << true << QStringLiteral("a\uFFFD.txt");
    // The sequence lacks its third byte, and each of the two bytes present becomes a U+FFFD of its
    // own.
    QTest::newRow("cut UTF-8 sequence with flag bit 11")
        << QByteArray("a\xE2\x82") << true << QStringLiteral("a\uFFFD\uFFFD");
    // A decoder that drops a leading byte order mark would turn this name into pass.json and let
    // the entry pass for that file.
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBFpass.json") << true << QStringLiteral("\uFEFFpass.json");
    QTest::newRow("control character kept")
        << QByteArray("a\tb") << false << QStringLiteral("a\tb");
}

void tst_ZipArchive::names()
{
    QFETCH(QByteArray, rawName);
    QFETCH(bool, utf8Flag);
    QFETCH(QString, expected);

    ZipWriter writer;
    // add() returns the index of the new entry, by which its flag is then set.
    writer.entry(writer.add(rawName, "content")).utf8Name = utf8Flag;
    const OpenedArchive archive(writer.bytes());
    QVERIFY2(archive.isOpen(), qPrintable(archive.errorString()));
    QCOMPARE(archive.root()->entries(), QStringList {expected});
    // The decoded name must also serve as the key that finds the file, not just appear in the
    // listing.
    const std::optional<QByteArray> content = contentOf(archive.root()->file(expected));
    QVERIFY(content);
    QCOMPARE(*content, QByteArray("content"));
}

// Damage to the end records or the central directory keeps the whole archive from opening. Damage
// that concerns a single entry belongs in unreadableEntries_data(), where the archive opens.
void tst_ZipArchive::brokenArchives_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("error");

    const QString notZip = QStringLiteral("Not a ZIP archive");
    const QByteArray good = twoEntries().bytes();
    const qsizetype centralDirectory = centralDirectoryAt(good);

    QTest::newRow("well-formed") << good << true << QString();
    QTest::newRow("empty input") << QByteArray() << false << notZip;
    QTest::newRow("random bytes") << Packages::randomBytes(1, 4096) << false << notZip;
    QTest::newRow("text") << passJson << false << notZip;
    QTest::newRow("only a local header signature") << QByteArray("PK\3\4") << false << notZip;
    // These 22 bytes are the smallest archive; the next row takes one byte away.
    QTest::newRow("only an end record: no entries, but an archive")
        << ZipWriter().bytes() << true << QString();
    QTest::newRow("end record of 21 bytes") << ZipWriter().bytes().chopped(1) << false << notZip;

    QTest::newRow("truncated inside a local header") << good.left(10) << false << notZip;
    // The first local header and its name take 30 + 9 = 39 bytes, so the cut falls 6 bytes into
    // the data. Like the other truncated rows, the result has no whole end record.
    QTest::newRow("truncated inside data") << good.left(45) << false << notZip;
    QTest::newRow("truncated at the central directory")
        << good.left(centralDirectory) << false << notZip;
    QTest::newRow("truncated inside the central directory")
        << good.left(centralDirectory + 20) << false << notZip;
    QTest::newRow("truncated inside the end record") << good.chopped(5) << false << notZip;
    // The end record states a comment length of 0 and so does not reach the end of the input,
    // which disqualifies it.
    QTest::newRow("bytes after the end record") << QByteArray(good + "junk") << false << notZip;
    {
        QByteArray bytes = good;
        // Byte 20 of the end record is the comment length. It now claims 5 bytes where none
        // follow.
        patch16(bytes, endRecordAt(bytes) + 20, 5);
        QTest::newRow("comment length past the end") << bytes << false << notZip;
    }
    // The stated offset now leads 16 bytes short of the directory. The reader takes offsets from
    // the start of the device and does not make up for a prefix.
    QTest::newRow("bytes before the archive") << QByteArray(QByteArray(16, 'x') + good) << false
                                              << QStringLiteral("Damaged central directory");

    // A tweak is a plain function pointer, so the lambdas passed in cannot capture anything; rows
    // that need a position measure a fresh twoEntries() instead.
    const auto withEnd = [](void (*tweak)(ZipWriter &)) {
        ZipWriter writer = twoEntries();
        tweak(writer);
        return writer.bytes();
    };
    QTest::newRow("central directory offset past the end record")
        << withEnd([](ZipWriter &w) { w.centralDirectoryOffset = 100000; }) << false
        << QStringLiteral("Central directory offset out of range");
    // The highest value that is still an offset: 0xFFFFFFFF is the marker that sends the reader to
    // the ZIP64 records.
    QTest::newRow("central directory offset at 0xFFFFFFFE")
        << withEnd([](ZipWriter &w) { w.centralDirectoryOffset = 0xFFFFFFFE; }) << false
        << QStringLiteral("Central directory offset out of range");
    QTest::newRow("central directory offset one byte early") << withEnd([](ZipWriter &w) {
        w.centralDirectoryOffset = uint32_t(centralDirectoryAt(twoEntries().bytes()) - 1);
    }) << false << QStringLiteral("Damaged central directory");
    // The offset is in range, but a local header stands there, whose signature is not that of a
    // central one.
    QTest::newRow("central directory offset into data")
        << withEnd([](ZipWriter &w) { w.centralDirectoryOffset = 0; }) << false
        << QStringLiteral("Damaged central directory");
    QTest::newRow("central directory size past the end record")
        << withEnd([](ZipWriter &w) { w.centralDirectorySize = 100000; }) << false
        << QStringLiteral("Central directory size out of range");
    QTest::newRow("central directory size of 0xFFFFFFFE")
        << withEnd([](ZipWriter &w) { w.centralDirectorySize = 0xFFFFFFFE; }) << false
        << QStringLiteral("Central directory size out of range");
    // The records take 46 + 9 and 46 + 8 bytes, 109 together. With 108 stated, both fixed headers
    // still fit, but the last name loses a byte.
    QTest::newRow("central directory size one byte short") << withEnd([](ZipWriter &w) {
        const QByteArray bytes = twoEntries().bytes();
        w.centralDirectorySize = uint32_t(endRecordAt(bytes) - centralDirectoryAt(bytes) - 1);
    }) << false << QStringLiteral("Truncated central directory");
    // Two records cannot fit into 0 bytes, so the count is refused before a record is read.
    QTest::newRow("central directory size zero with entries")
        << withEnd([](ZipWriter &w) { w.centralDirectorySize = 0; }) << false
        << QStringLiteral("Entry count out of range");
    QTest::newRow("entry count larger than the archive")
        << withEnd([](ZipWriter &w) { w.entryCount = 1000; }) << false
        << QStringLiteral("Entry count out of range");
    // The highest count that is not the ZIP64 marker 0xFFFF.
    QTest::newRow("entry count 65534") << withEnd([](ZipWriter &w) { w.entryCount = 0xFFFE; })
                                       << false << QStringLiteral("Entry count out of range");
    QTest::newRow("entry count smaller than the records: the first ones are read")
        << withEnd([](ZipWriter &w) { w.entryCount = 1; }) << true << QString();
    {
        // The two records take 46 + 36 and 46 + 37 bytes, 165 in all. Three bare headers need 138,
        // so a count of 3 looks possible and reading runs out only at the third record. The 109
        // bytes of twoEntries() would be too few, and the count itself would be refused.
        ZipWriter writer;
        writer.add(longName1, "1");
        writer.add(longName2, "2");
        writer.entryCount = 3;
        QTest::newRow("entry count one more than the records")
            << writer.bytes() << false << QStringLiteral("Truncated central directory");
    }
    {
        QByteArray bytes = good;
        patch32(bytes, centralDirectory, 0x12345678);
        QTest::newRow("central header signature damaged")
            << bytes << false << QStringLiteral("Damaged central directory");
    }
    {
        QByteArray bytes = good;
        // Byte 28 of a central header is the name length.
        patch16(bytes, centralDirectory + 28, 0xFFFF);
        QTest::newRow("record name longer than the central directory")
            << bytes << false << QStringLiteral("Truncated central directory");
    }

    const QByteArray zip64 = twoEntriesZip64().bytes();
    QTest::newRow("ZIP64 well-formed") << zip64 << true << QString();
    {
        QByteArray bytes = zip64;
        // Wipes the locator's signature. The end record still points to ZIP64 records, so the
        // archive must not be read by its 32-bit fields alone.
        patch32(bytes, zip64LocatorAt(bytes), 0);
        QTest::newRow("ZIP64 locator missing")
            << bytes << false << QStringLiteral("Missing ZIP64 end record");
    }
    {
        QByteArray bytes = good;
        // Byte 10 of the end record is the total entry count, and 0xFFFF there says that the real
        // one is in a ZIP64 record.
        patch16(bytes, endRecordAt(bytes) + 10, 0xFFFF);
        QTest::newRow("ZIP64 marker without ZIP64 records")
            << bytes << false << QStringLiteral("Missing ZIP64 end record");
    }
    // Keeps only the locator's 20 bytes and the end record's 22. The locator now stands at
    // position 0, so no offset leaves room for a ZIP64 record in front of it.
    QTest::newRow("ZIP64 locator only, archive starts with it")
        << zip64.right(42) << false << QStringLiteral("ZIP64 end record out of range");
    // The first offset would wrap around once the record's 56 bytes are added, and is -1 when
    // taken as signed. The second, 2^40, is a plain number far past the end.
    for (const quint64 offset : {quint64(0xFFFFFFFFFFFFFFFF), quint64(1) << 40}) {
        QByteArray bytes = zip64;
        patch64(bytes, zip64LocatorAt(bytes) + 8, offset);
        QTest::addRow("ZIP64 end record offset 0x%llx", offset)
            << bytes << false << QStringLiteral("ZIP64 end record out of range");
    }
    {
        QByteArray bytes = zip64;
        // The record needs 56 bytes, so starting 55 before the locator it would run one byte into
        // it.
        patch64(bytes, zip64LocatorAt(bytes) + 8, quint64(zip64LocatorAt(bytes) - 55));
        QTest::newRow("ZIP64 end record overlapping the locator")
            << bytes << false << QStringLiteral("ZIP64 end record out of range");
    }
    {
        QByteArray bytes = zip64;
        // This is the signature of a plain end record, which must not pass for the ZIP64 one.
        patch32(bytes, zip64EndRecordAt(bytes), 0x06054b50);
        QTest::newRow("ZIP64 end record signature damaged")
            << bytes << false << QStringLiteral("Damaged ZIP64 end record");
    }
    {
        QByteArray bytes = zip64;
        // The size at byte 4 does not count the first 12 bytes of the record, so the smallest
        // valid value is 56 - 12 = 44.
        patch64(bytes, zip64EndRecordAt(bytes) + 4, 43);
        QTest::newRow("ZIP64 end record too short")
            << bytes << false << QStringLiteral("Damaged ZIP64 end record");
    }
    // field is a position in the ZIP64 end record: 32 for the total entry count, 40 for the
    // central directory's size and 48 for its offset.
    const auto withZip64Value = [&zip64](qsizetype field, quint64 value) {
        QByteArray bytes = zip64;
        patch64(bytes, zip64EndRecordAt(bytes) + field, value);
        return bytes;
    };
    QTest::newRow("ZIP64 entry count near 2^64") << withZip64Value(32, 0xFFFFFFFFFFFFFFFF) << false
                                                 << QStringLiteral("Entry count out of range");
    // Added to the directory's offset in 64 bits, this size wraps round to a number 16 below that
    // offset, so a check on the sum alone would let it through.
    QTest::newRow("ZIP64 central directory size near 2^64") << withZip64Value(
        40, 0xFFFFFFFFFFFFFFF0) << false << QStringLiteral("Central directory size out of range");
    QTest::newRow("ZIP64 central directory offset near 2^64") << withZip64Value(
        48, 0xFFFFFFFFFFFFFFF0) << false << QStringLiteral("Central directory offset out of range");

    QTest::newRow("ZIP64 extra fields well-formed")
        << twoEntriesWithZip64Extra().bytes() << true << QString();
}

void tst_ZipArchive::brokenArchives()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, opens);
    QFETCH(QString, error);

    const OpenedArchive opened(archive);
    QCOMPARE(opened.isOpen(), opens);
    QCOMPARE(opened.errorString(), error);
    // A failed open leaves no tree at all, not one with the records read so far.
    QCOMPARE(opened.root() != nullptr, opens);
}

void tst_ZipArchive::unreadableEntries_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    // The row's tweak breaks one entry of an archive that also holds a good one.
    const auto broken = [](int index, void (*tweak)(ZipWriter::Entry &)) {
        ZipWriter writer = twoEntries();
        tweak(writer.entry(index));
        return writer.bytes();
    };
    const QString sizeMismatch = QStringLiteral("Uncompressed size mismatch");
    const QString localMismatch = QStringLiteral("Local header mismatch");

    QTest::newRow("wrong CRC, deflated")
        << broken(0, [](ZipWriter::Entry &e) { e.crc = 0x12345678; }) << "pass.json"
        << QStringLiteral("CRC mismatch");
    // A stated CRC of 0 is compared like any other and not taken to mean that none is known.
    QTest::newRow("wrong CRC, stored") << broken(1, [](ZipWriter::Entry &e) { e.crc = 0; })
                                       << "icon.png" << QStringLiteral("CRC mismatch");
    // The local header carries no CRC here, so the content has to be checked against the central
    // one.
    QTest::newRow("wrong CRC behind a data descriptor") << broken(0, [](ZipWriter::Entry &e) {
        e.dataDescriptor = true;
        e.crc = 1;
    }) << "pass.json" << QStringLiteral("CRC mismatch");
    // Stored data has one size, so the declared 299 contradicts the compressed size of 300 without
    // any look at the content.
    QTest::newRow("stored, declared size smaller")
        << broken(1, [](ZipWriter::Entry &e) { e.uncompressedSize = 299; }) << "icon.png"
        << sizeMismatch;
    // Now the two sizes agree with each other, and only the CRC over the first 299 bytes gives the
    // missing one away.
    QTest::newRow("stored, both sizes one byte short") << broken(1, [](ZipWriter::Entry &e) {
        e.uncompressedSize = 299;
        e.compressedSize = 299;
    }) << "icon.png" << QStringLiteral("CRC mismatch");
    QTest::newRow("deflated, declared size smaller")
        << broken(0, [](ZipWriter::Entry &e) { e.uncompressedSize = 10; }) << "pass.json"
        << sizeMismatch;
    QTest::newRow("deflated, declared size larger")
        << broken(0, [](ZipWriter::Entry &e) { e.uncompressedSize = 1000; }) << "pass.json"
        << sizeMismatch;
    QTest::newRow("deflated, declared size zero")
        << broken(0, [](ZipWriter::Entry &e) { e.uncompressedSize = 0; }) << "pass.json"
        << sizeMismatch;
    {
        ZipWriter writer;
        // The declared size alone is enough to refuse the entry, one byte over the limit.
        writer.entry(writer.add("bomb", QByteArray(1024 * 1024, '\0'))).uncompressedSize
            = uint32_t(MaximumZipEntrySize + 1);
        QTest::newRow("deflate bomb declared over the size limit")
            << writer.bytes() << "bomb" << QStringLiteral("Entry exceeds size limit");
        // 0xFFFFFFFF is the marker in the 32-bit field, so the same number has to go through the
        // ZIP64 extra field to count as a size.
        writer.entry(0).uncompressedSize = 0xFFFFFFFF;
        writer.entry(0).zip64Extra = true;
        QTest::newRow("deflate bomb declared at 0xFFFFFFFF through ZIP64")
            << writer.bytes() << "bomb" << QStringLiteral("Entry exceeds size limit");
        // The declared 4096 bytes are harmless to look at; that the stream holds 8 MiB shows only
        // once inflating goes past them.
        writer.entry(0).data = QByteArray(8 * 1024 * 1024, '\0');
        writer.entry(0).uncompressedSize = 4096;
        writer.entry(0).zip64Extra = false;
        QTest::newRow("deflate bomb declared small, inflating further")
            << writer.bytes() << "bomb" << sizeMismatch;
    }
    // Cuts the last two bytes off the stream, so it ends before its final block is complete.
    QTest::newRow("compressed size short of the stream") << broken(0, [](ZipWriter::Entry &e) {
        e.compressedSize = uint32_t(ZipWriter::deflated(passJson).size() - 2);
    }) << "pass.json" << QStringLiteral("Corrupt compressed data");
    // All of the declared content, but the stream never ends: cut short, not too long.
    QTest::newRow("stream without its final block") << broken(0, [](ZipWriter::Entry &e) {
        e.payload = ZipWriter::deflated(e.data, ZipWriter::Ending::Flushed);
    }) << "pass.json" << QStringLiteral("Corrupt compressed data");
    QTest::newRow("empty entry whose stream does not end") << broken(0, [](ZipWriter::Entry &e) {
        e.data.clear();
        // The length is given because the bytes begin with zeros, at which an array made from the
        // literal alone would end.
        e.payload = QByteArray("\x00\x00\x00\xFF\xFF", 5); // a stored block, not the last
    }) << "pass.json" << QStringLiteral("Corrupt compressed data");
    // Into the data descriptor after it, which is no entry's.
    QTest::newRow("compressed size past the stream") << broken(0, [](ZipWriter::Entry &e) {
        e.dataDescriptor = true;
        e.compressedSize = uint32_t(ZipWriter::deflated(passJson).size() + 4);
    }) << "pass.json" << QStringLiteral("Compressed size mismatch");
    // The same 4 bytes too many as above, but without a descriptor in between they belong to
    // icon.png's local header, and another error is expected.
    QTest::newRow("compressed size into the next local header") << broken(
        0, [](ZipWriter::Entry &e) {
            e.compressedSize = uint32_t(ZipWriter::deflated(passJson).size() + 4);
        }) << "pass.json" << QStringLiteral("Entry overlaps another entry");
    {
        QByteArray bytes = twoEntries().bytes();
        // The first byte of the compressed data, after 30 bytes of header and the name. 0xFF sets
        // the final-block bit and both bits of the block type.
        bytes[30 + qsizetype(strlen("pass.json"))] = char(0xFF); // block type 3 does not exist
        QTest::newRow("damaged deflate stream")
            << bytes << "pass.json" << QStringLiteral("Corrupt compressed data");
    }
    QTest::newRow("local name differs")
        << broken(0, [](ZipWriter::Entry &e) { e.localName = "other.json"; }) << "pass.json"
        << localMismatch;
    QTest::newRow("local name differs in case")
        << broken(0, [](ZipWriter::Entry &e) { e.localName = "Pass.json"; }) << "pass.json"
        << localMismatch;
    QTest::newRow("local name longer")
        << broken(1, [](ZipWriter::Entry &e) { e.localName = "icon.png2"; }) << "icon.png"
        << localMismatch;
    // The central record says deflated and the local header stored, so the data could be read in
    // two ways; the entry is refused instead.
    QTest::newRow("local method differs")
        << broken(0, [](ZipWriter::Entry &e) { e.localMethod = 0; }) << "pass.json"
        << localMismatch;
    // A sound local header stands at 0, but it is pass.json's, and the comparison of names finds
    // that out.
    QTest::newRow("local header offset at another entry")
        << broken(1, [](ZipWriter::Entry &e) { e.localHeaderOffset = 0; }) << "icon.png"
        << localMismatch;
    QTest::newRow("local header offset inside its own data") << broken(1, [](ZipWriter::Entry &e) {
        // icon.png's header follows pass.json's header, name and data. Another 30 + 8 + 5 bytes on
        // lies the sixth byte of the icon's own data, where no local header signature stands.
        const qsizetype iconHeader
            = 30 + qsizetype(strlen("pass.json")) + ZipWriter::deflated(passJson).size();
        e.localHeaderOffset = uint32_t(iconHeader + 30 + qsizetype(strlen("icon.png")) + 5);
    }) << "icon.png" << QStringLiteral("Missing local header");
    // Listed, but the data lies outside the archive: only that entry is lost.
    const QString outOfRange = QStringLiteral("Entry data out of range");
    QTest::newRow("local header offset past the central directory")
        << broken(1, [](ZipWriter::Entry &e) { e.localHeaderOffset = 0x7FFFFFFF; }) << "icon.png"
        << outOfRange;
    // The offset lies inside the archive, but entries must end before the central directory
    // begins.
    QTest::newRow("local header offset at the central directory") << broken(
        0, [](ZipWriter::Entry &e) {
            e.localHeaderOffset = uint32_t(centralDirectoryAt(twoEntries().bytes()));
        }) << "pass.json" << outOfRange;
    QTest::newRow("compressed size past the central directory")
        << broken(0, [](ZipWriter::Entry &e) { e.compressedSize = 100000; }) << "pass.json"
        << outOfRange;
    QTest::newRow("compressed size of 0xFFFFFFFE")
        << broken(0, [](ZipWriter::Entry &e) { e.compressedSize = 0xFFFFFFFE; }) << "pass.json"
        << outOfRange;
    {
        const QByteArray zip64Extra = twoEntriesWithZip64Extra().bytes();
        const qsizetype extra = firstZip64ExtraAt(zip64Extra);
        QByteArray bytes = zip64Extra;
        // The extra field has an ID and a length of 2 bytes each, then 8 bytes each for the
        // uncompressed size, the compressed size and the offset, at 4, 12 and 20.
        patch64(bytes, extra + 12, 0xFFFFFFFFFFFFFFFF);
        QTest::newRow("ZIP64 extra compressed size near 2^64")
            << bytes << "pass.json" << outOfRange;
        bytes = zip64Extra;
        // The offset is 32 below 2^64. Adding the 39 bytes of header and name would wrap it to 7,
        // which looks like a position inside the archive.
        patch64(bytes, extra + 20, 0xFFFFFFFFFFFFFFE0);
        QTest::newRow("ZIP64 extra offset near 2^64") << bytes << "pass.json" << outOfRange;
        // A damaged ZIP64 field costs only its entry; the archive still opens.
        const QString damaged = QStringLiteral("Damaged ZIP64 extra field");
        bytes = zip64Extra;
        // The field is no longer the ZIP64 one, whose ID is 1, so the markers in the record have
        // no values to replace them.
        patch16(bytes, extra, 0x5455);
        QTest::newRow("ZIP64 extra field of another ID") << bytes << "pass.json" << damaged;
        bytes = zip64Extra;
        // 16 bytes hold the two sizes but not the offset, which the record also marks as being in
        // the extra field.
        patch16(bytes, extra + 2, 16);
        QTest::newRow("ZIP64 extra field missing the offset") << bytes << "pass.json" << damaged;
        bytes = zip64Extra;
        // The block holds 4 + 24 = 28 bytes, so a field of 200 would run far beyond it.
        patch16(bytes, extra + 2, 200);
        QTest::newRow("ZIP64 extra field longer than the extra block")
            << bytes << "pass.json" << damaged;
    }
    QTest::newRow("encrypted flag") << broken(0, [](ZipWriter::Entry &e) { e.flags = 1; })
                                    << "pass.json" << QStringLiteral("Encrypted entry");
    // Both reasons apply to this entry; encryption is the one to be reported.
    QTest::newRow("encrypted flag on an unknown method") << broken(0, [](ZipWriter::Entry &e) {
        e.flags = 1;
        e.method = ZipWriter::Method(99);
    }) << "pass.json" << QStringLiteral("Encrypted entry");
    QTest::newRow("method 12") << broken(0, [](ZipWriter::Entry &e) {
        e.method = ZipWriter::Method(12);
    }) << "pass.json" << QStringLiteral("Unsupported compression method");
    QTest::newRow("method 99") << broken(1, [](ZipWriter::Entry &e) {
        e.method = ZipWriter::Method(99);
    }) << "icon.png" << QStringLiteral("Unsupported compression method");
}

void tst_ZipArchive::unreadableEntries()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, path);
    QFETCH(QString, error);

    // A failure must have the same reason on both input paths.
    for (const Reading reading : {Reading::InMemory, Reading::InChunks}) {
        const OpenedArchive opened(archive, reading);
        QVERIFY2(opened.isOpen(), qPrintable(opened.errorString()));
        // Still listed, but without a device.
        QCOMPARE(opened.root()->entries().count(path), 1);
        const ZipFile *file = opened.root()->file(path);
        QVERIFY(file);
        QString reason;
        QVERIFY(!file->createDevice(&reason));
        QCOMPARE(reason, error);
        // The error string is optional, and a second attempt must fail just as the first did.
        QVERIFY(!file->createDevice());

        // The other entry, where there is one, is unharmed.
        const QList<QPair<QString, QByteArray>> others {
            {QStringLiteral("pass.json"), passJson}, {QStringLiteral("icon.png"), iconBytes}};
        for (const auto &[name, expected] : others) {
            const ZipFile *other = opened.root()->file(name);
            // Archives such as the one with the entry "bomb" hold neither of the two names, and
            // nothing is compared there.
            if (name == path || !other)
                continue;
            const std::optional<QByteArray> content = contentOf(other);
            QVERIFY(content);
            QCOMPARE(*content, expected);
        }
        // So is the next inflate on this thread, in another archive: the failed read
        // left nothing behind in the decoder that the thread reuses.
        const OpenedArchive healthy(twoEntries().bytes(), reading);
        QCOMPARE(contentOf(healthy.root()->file(QStringLiteral("pass.json"))),
            std::optional<QByteArray>(passJson));
    }
}

// A row lists the names that can be read, in directory order, and the bytes that reading all
// entries may charge to the inflation budget.
void tst_ZipArchive::overlappingEntries_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("readable");
    QTest::addColumn<qint64>("inflated");

    const qint64 mebibyte = 1 << 20;
    QList<QByteArray> thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append("e" + QByteArray::number(i));
    // If each entry were readable, this one stream would inflate to 1000 MiB. The expected total
    // allows for a single time.
    QTest::newRow("1 000 entries over one deflate stream: only the last readable")
        << Packages::sharedData({}, thousand, QByteArray(mebibyte, '\0'))
        << QStringList {QStringLiteral("e999")} << mebibyte;
    {
        // icon.png's data holds the whole local entry of pass.json.
        ZipWriter inner;
        // This archive is built only to cut the finished local entry, header, name and data, out
        // of it.
        inner.add("pass.json", passJson, ZipWriter::Stored);
        const QByteArray innerBytes = inner.bytes();
        const QByteArray localEntry = innerBytes.left(centralDirectoryAt(innerBytes));
        ZipWriter writer;
        writer.add("icon.png", iconBytes + localEntry, ZipWriter::Stored);
        // Sends the pass.json record to the copy inside the icon's data, at 30 + 8 + 300 = 338,
        // and not to the entry that the writer adds after the icon. Both entries are stored, so
        // nothing is charged as inflated.
        writer.entry(writer.add("pass.json", passJson, ZipWriter::Stored)).localHeaderOffset
            = uint32_t(30 + qsizetype(strlen("icon.png")) + iconBytes.size());
        QTest::newRow("local header inside another entry's data: only the inner one readable")
            << writer.bytes() << QStringList {QStringLiteral("pass.json")} << qint64(0);
    }
    {
        // One name's bytes, decoded two ways: with flag bit 11 as U+FFFD, without as U+00A0.
        ZipWriter writer;
        // The two readings matter: with equal names the second record would be a duplicate without
        // a place in the tree, and the overlap would not be reached.
        writer.add("\xFF", passJson);
        const int second = writer.add("\xFF", passJson);
        writer.entry(second).utf8Name = false;
        writer.entry(second).localHeaderOffset = 0;
        QTest::newRow("two records at one local header: only the first readable")
            << writer.bytes() << QStringList {QStringLiteral("\uFFFD")} << qint64(passJson.size());
    }
}

void tst_ZipArchive::overlappingEntries()
{
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, readable);
    QFETCH(qint64, inflated);

    for (const Reading reading : {Reading::InMemory, Reading::InChunks}) {
        const OpenedArchive opened(archive, reading);
        QVERIFY2(opened.isOpen(), qPrintable(opened.errorString()));
        // Collects the names that could be read; any other entry must have failed for its overlap
        // and for no other reason.
        QStringList read;
        for (const QString &name : opened.root()->entries()) {
            QString error;
            if (contentOf(opened.root()->file(name), &error))
                read.append(name);
            else
                QCOMPARE(error, QStringLiteral("Entry overlaps another entry"));
        }
        QCOMPARE(read, readable);
        // The total also shows that the refused entries were turned away before inflating, as they
        // add nothing to it.
        QCOMPARE(opened.inflatedBytes(), inflated);
    }
}

void tst_ZipArchive::inflationBudget()
{
    // Declared at the size cap, the least compressed data that deflate could expand to it,
    // and damaged from its first byte: each read fails at once, but it is charged in full.
    ZipWriter writer;
    const int damaged = writer.add("damaged", QByteArray());
    // A block starting with 0xFF has a type that deflate does not define, so no output is ever
    // produced.
    writer.entry(damaged).payload = QByteArray(65536, '\xFF');
    writer.entry(damaged).uncompressedSize = uint32_t(MaximumZipEntrySize);
    writer.add("deflated", passJson);
    writer.add("stored", passJson, ZipWriter::Stored);
    const OpenedArchive archive(writer.bytes());
    QVERIFY(archive.isOpen());

    // The number of full charges that spend the budget. The exact comparison after the loop holds
    // only while the entry limit divides the budget without a remainder.
    const qint64 reads = MaximumInflatedBytes / MaximumZipEntrySize;
    for (qint64 i = 0; i < reads; ++i) {
        QString error;
        QVERIFY(!contentOf(archive.root()->file(QStringLiteral("damaged")), &error));
        QCOMPARE(error, QStringLiteral("Corrupt compressed data"));
    }
    QCOMPARE(archive.inflatedBytes(), MaximumInflatedBytes);
    QString error;
    // This entry is sound and small, but nothing is left of the budget, so even its few bytes are
    // refused.
    QVERIFY(!contentOf(archive.root()->file(QStringLiteral("deflated")), &error));
    QCOMPARE(error, QStringLiteral("Archive inflation budget spent"));
    // The same entry failed as corrupt before. The changed reason shows that the budget is checked
    // before inflating starts.
    QVERIFY(!contentOf(archive.root()->file(QStringLiteral("damaged")), &error));
    QCOMPARE(error, QStringLiteral("Archive inflation budget spent"));
    // Stored data costs no more than the archive's own size.
    QCOMPARE(contentOf(archive.root()->file(QStringLiteral("stored"))), passJson);
    // Neither the refused reads nor the stored one changed the total.
    QCOMPARE(archive.inflatedBytes(), MaximumInflatedBytes);
}

// A device that can only be read front to back.
class SequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // The bytes could still be reached at random; only the answer to this question differs, and
    // the archive has to ask it.
    bool isSequential() const override { return true; }
};

void tst_ZipArchive::unusableDevices_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");

    const auto readOnly = int(QIODevice::ReadOnly);
    const QString notReadable = QStringLiteral("Device is not readable");
    QTest::newRow("no device") << int(NoDevice) << readOnly << notReadable;
    QTest::newRow("closed device") << int(ClosedDevice) << readOnly << notReadable;
    QTest::newRow("sequential device")
        << int(SequentialDevice) << readOnly << QStringLiteral("Device is not seekable");
    const QString readOnlyOnly = QStringLiteral("Only read-only access is supported");
    QTest::newRow("write-only mode")
        << int(ReadableDevice) << int(QIODevice::WriteOnly) << readOnlyOnly;
    // Refused although it includes reading: the mode must be read-only, not merely allow reads.
    QTest::newRow("read-write mode")
        << int(ReadableDevice) << int(QIODevice::ReadWrite) << readOnlyOnly;
    QTest::newRow("no mode") << int(ReadableDevice) << int(QIODevice::NotOpen) << readOnlyOnly;
}

void tst_ZipArchive::unusableDevices()
{
    QFETCH(int, device);
    QFETCH(int, mode);
    QFETCH(QString, error);

    // QBuffer keeps a pointer to this array, so it is declared first and outlives both buffers.
    QByteArray bytes = twoEntries().bytes();
    SequentialBuffer sequential(&bytes);
    QBuffer buffer(&bytes);
    QIODevice *chosen = nullptr;
    switch (DeviceKind(device)) {
    // chosen stays null, so constructing an archive without a device must work and only open() may
    // fail.
    case NoDevice:
        break;
    case SequentialDevice:
        sequential.open(QIODevice::ReadOnly);
        chosen = &sequential;
        break;
    case ReadableDevice:
        buffer.open(QIODevice::ReadOnly);
        // An open and a closed device are the same buffer; the cases differ only in the call to
        // open().
        Q_FALLTHROUGH();
    case ClosedDevice:
        chosen = &buffer;
        break;
    }
    ZipArchive archive(chosen);
    QVERIFY(!archive.open(QIODevice::OpenMode(mode)));
    QCOMPARE(archive.errorString(), error);
    QVERIFY(!archive.rootDirectory());
}

void tst_ZipArchive::openTwice()
{
    QByteArray bytes = twoEntries().bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ZipArchive archive(&buffer);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    const ZipDirectory *root = archive.rootDirectory();
    const ZipFile *file = root->file(QStringLiteral("pass.json"));
    // Opening again succeeds but must not build a new tree, because root and file would then be
    // left dangling.
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // Nodes handed out before stay valid.
    QCOMPARE(archive.rootDirectory(), root);
    QCOMPARE(root->file(QStringLiteral("pass.json")), file);
    // A refused open must not cost the archive its tree either: file, fetched before, is read once
    // more below.
    QVERIFY(!archive.open(QIODevice::ReadWrite));
    QCOMPARE(archive.rootDirectory(), root);
    QCOMPARE(*contentOf(file), passJson);
}

void tst_ZipArchive::sharedDevicePosition()
{
    OpenedArchive archive(twoEntries().bytes());
    QVERIFY(archive.isOpen());
    const ZipFile *json = archive.root()->file(QStringLiteral("pass.json"));
    const ZipFile *icon = archive.root()->file(QStringLiteral("icon.png"));

    // Another user of the device reads it between our reads.
    archive.device().seek(archive.device().size());
    // The device stands at its end here, where a read without a seek first would give nothing.
    QCOMPARE(*contentOf(icon), iconBytes);
    // Leaves the position at 43, inside the first entry's data.
    archive.device().seek(3);
    archive.device().read(40);
    QCOMPARE(*contentOf(json), passJson);
    archive.device().seek(0);
    archive.device().readAll();
    QCOMPARE(*contentOf(icon), iconBytes);

    // Nor does the position at open time matter.
    QByteArray bytes = twoEntries().bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // 17 lies within the first local header, where nothing begins that the reader looks for.
    buffer.seek(17);
    ZipArchive second(&buffer);
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(*contentOf(second.rootDirectory()->file(QStringLiteral("pass.json"))), passJson);
}

void tst_ZipArchive::devicesOutliveTheArchive()
{
    QByteArray bytes = twoEntries().bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Declared outside the block so that it survives the archive it comes from.
    std::unique_ptr<QIODevice> device;
    {
        ZipArchive archive(&buffer);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        device = archive.rootDirectory()->file(QStringLiteral("pass.json"))->createDevice();
        QVERIFY(device);
    }
    // The archive never owned the device it read from, nor the one it gave out.
    QVERIFY(buffer.isReadable());
    // The archive is gone by now, so the device must hold its content itself or keep it alive.
    QCOMPARE(device->readAll(), passJson);
}

// The last column says whether the result must be the buffer's own array and not a copy of it.
void tst_ZipArchive::readToEnd_data()
{
    QTest::addColumn<int>("alreadyRead");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("shared");

    QTest::newRow("untouched") << 0 << QByteArray("0123456789") << true;
    // After 4 bytes only the tail is wanted, and that is not the buffer's whole array.
    QTest::newRow("partly read") << 4 << QByteArray("456789") << false;
    QTest::newRow("read to the end") << 10 << QByteArray() << false;
}

void tst_ZipArchive::readToEnd()
{
    QFETCH(int, alreadyRead);
    QFETCH(QByteArray, expected);
    QFETCH(bool, shared);

    const QByteArray content("0123456789");
    QBuffer buffer;
    buffer.setData(content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(buffer.read(alreadyRead).size(), alreadyRead);
    const QByteArray rest = Ostrel::readToEnd(buffer);
    QCOMPARE(rest, expected);
    // Content alone would not show an extra copy. Sharing does, and it is expected only when
    // nothing was read before.
    QCOMPARE(rest.isSharedWith(content), shared);
    // The position must move to the end even when the array was handed over without a read.
    QVERIFY(buffer.atEnd());
}

void tst_ZipArchive::crc32_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("split");

    // The folding path takes 64 bytes and more, in steps of 64 and then of 16, and leaves
    // the rest to the table; the rows sit on each side of those steps, misaligned too.
    for (const int length : {0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 191, 1000, 65537})
        for (const int offset : {0, 3})
            QTest::addRow("%d bytes at %d", length, offset) << offset << length << length;
    // The split gives 2000 bytes and then 2099, both long enough for folding, so the second call
    // must fold on from a CRC that is not 0. In the rows above the split equals the length, and
    // the second call gets no bytes and must return the CRC unchanged.
    QTest::newRow("continued from a folded part") << 1 << 4099 << 2000;
    // The first 7 bytes are too few for folding and go through the table; the other 4089 then fold
    // from its result.
    QTest::newRow("continued from a short part") << 0 << 4096 << 7;
}

void tst_ZipArchive::crc32()
{
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(int, split);

    QByteArray bytes(offset + length, Qt::Uninitialized);
    // A fixed start gives the same bytes on every run, so a failing row can be repeated.
    quint32 noise = 0x12345678;
    for (char &byte : bytes) {
        noise = noise * 1103515245 + 12345;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        byte = char(noise >> 24);
    }
    // Starting 3 bytes into the array shifts the data off the alignment that it has at offset 0.
    const char *data = bytes.constData() + offset;
    // zlib's function serves as the reference. The leading :: is needed because the test of the
    // same name hides it here.
    const quint32 expected
        = quint32(::crc32(0, reinterpret_cast<const Bytef *>(data), uInt(length)));
    QCOMPARE(updateCrc32(updateCrc32(0, data, split), data + split, length - split), expected);
}

// Runs the tests without a GUI application. The include below brings in the meta-object code,
// which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(tst_ZipArchive)
#include "tst_ziparchive.moc"
