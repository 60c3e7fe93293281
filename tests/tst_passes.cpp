/*
 * Builds ZIP bundles in memory, hands them to Passes::fromData and checks what entries() and
 * passData() return. The helpers in the unnamed namespace assemble the bundles, whole or
 * deliberately damaged, and the _data slots turn them into rows for the test slots. A bundle that
 * cannot be opened must give a null pointer, while a member that cannot be read must give empty
 * bytes and leave the rest of the bundle readable. A message handler installed around each test
 * collects whatever is logged, and one logged line is enough to fail the test.
 */
#include "packages.h"
#include "zipwriter.h"

#include <pass.h>
#include <passes.h>

#include <QTest>
#include <QtEndian>

#include <memory>
#include <type_traits>

using namespace Ostrel;

static_assert(!std::is_copy_constructible_v<Passes> && !std::is_copy_assignable_v<Passes>,
    "a bundle owns its archive and must not be copied");
static_assert(
    std::is_nothrow_move_constructible_v<Passes> && std::is_nothrow_move_assignable_v<Passes>,
    "a bundle moves without throwing");
// A constructor taking a pointer would accept nullptr if callers could reach it. The trait is
// evaluated from outside the class, so a private constructor satisfies this check.
static_assert(!std::is_constructible_v<Passes, std::nullptr_t>,
    "only the library makes a bundle from its private data");

namespace {

// Pairs of (entry name, content); a name ending in "/" is a directory entry.
using Members = QList<QPair<QByteArray, QByteArray>>;

// 64 << 20 is 67108864 bytes. That size itself must still be read; 67108865 must not.
constexpr uint32_t SizeCap = 64 << 20;

// A small loadable pass told apart from others by its serial number.
QByteArray package(const QByteArray &serial)
{
    return Packages::replaced(
        "pass.json", R"({"formatVersion": 1, "serialNumber": ")" + serial + R"(", "generic": {}})");
}

const QByteArray passA = package("A-1");
const QByteArray passB = package("B-2");

// The trailing slash only selects the branch: "dir/" reaches addDirectory as "dir". Method and
// data descriptors apply to file members alone.
QByteArray bundleOf(const Members &members, ZipWriter::Method method = ZipWriter::Deflated,
    bool dataDescriptors = false)
{
    ZipWriter writer;
    for (const auto &[name, data] : members) {
        if (name.endsWith('/')) {
            writer.addDirectory(name.chopped(1));
        } else {
            const int index = writer.add(name, data, method);
            // Set through the index after add() but before bytes(), which produces the finished
            // archive.
            writer.entry(index).dataDescriptor = dataDescriptors;
        }
    }
    return writer.bytes();
}

QByteArray twoPasses()
{
    return bundleOf({{"a.pkpass", passA}, {"b.pkpass", passB}});
}

// An end-of-central-directory record announcing two entries in a directory that
// starts far beyond any bytes before it.
QByteArray endRecordPastTheEnd()
{
    // The fields add up to 4 + 4 + 2 + 2 + 4 + 4 + 2 = 22 bytes, the size of an end record without
    // a comment. ZIP numbers are little-endian, hence the explicit conversion on every host.
    QByteArray record("PK\x05\x06", 4);
    record += QByteArray(4, '\0'); // disk numbers
    char field[4];
    qToLittleEndian<uint16_t>(2, field);
    // The count is written twice, for entries on this disk and entries in total. Only the first
    // two bytes of the buffer are set at this point.
    record += QByteArray(field, 2) + QByteArray(field, 2);
    qToLittleEndian<uint32_t>(0x100, field);
    record += QByteArray(field, 4);
    // Offset 0xFFFFFF00 plus directory size 0x100 is exactly 2^32, which wraps to 0 in 32-bit
    // arithmetic. A bounds check on the sum has to be done in a wider type to notice that the
    // directory lies outside the data.
    qToLittleEndian<uint32_t>(0xFFFFFF00, field);
    record += QByteArray(field, 4);
    return record + QByteArray(2, '\0'); // no comment
}

// Keeps names as given, so a "dir/" member would keep the slash that entries() drops. Use it for
// flat member lists only.
QStringList names(const Members &members)
{
    QStringList out;
    for (const auto &member : members)
        out.append(QString::fromUtf8(member.first));
    return out;
}

// Every message any code writes while a test runs; a bundle never logs.
QStringList messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages.append(text);
}

} // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row. It
// calls init() and cleanup() around every row, so messages from one row cannot count against the
// next.
class PassesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void membersLoad_data();
    void membersLoad();
    void entries_data();
    void entries();
    void memberBytesOutliveBundle();
    void sameMemberReadTwice_data();
    void sameMemberReadTwice();
    void unreadableMember_data();
    void unreadableMember();
    void sizeCap_data();
    void sizeCap();
    void nonPackageMember_data();
    void nonPackageMember();
    void unreadableBundle_data();
    void unreadableBundle();
    void moveConstruction();
    void moveAssignment();
    void assignToMovedFrom();

private:
    // Meaningful only between init() and cleanup().
    QtMessageHandler m_previousHandler = nullptr;
};

void PassesTest::init()
{
    messages.clear();
    m_previousHandler = qInstallMessageHandler(recordMessage);
}

void PassesTest::cleanup()
{
    // The handler goes back before the check, because QVERIFY2 returns from the function on
    // failure and would otherwise leave recordMessage installed.
    qInstallMessageHandler(m_previousHandler);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
}

void PassesTest::membersLoad_data()
{
    // Each row must stream its values in the order of these columns and with exactly these types,
    // since QFETCH looks them up by name and type.
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<Members>("members");
    QTest::addColumn<QStringList>("serials");

    const Members ab = {{"a.pkpass", passA}, {"b.pkpass", passB}};
    const Members ba = {{"b.pkpass", passB}, {"a.pkpass", passA}};
    const QStringList serialsAB = {QStringLiteral("A-1"), QStringLiteral("B-2")};
    const QStringList serialsBA = {QStringLiteral("B-2"), QStringLiteral("A-1")};

    QTest::newRow("deflated members") << bundleOf(ab) << ab << serialsAB;
    QTest::newRow("stored members") << bundleOf(ab, ZipWriter::Stored) << ab << serialsAB;
    // With a data descriptor the CRC and sizes follow the member's data instead of standing in its
    // local header, so a reader has to get them from the central directory.
    QTest::newRow("members with data descriptors")
        << bundleOf(ab, ZipWriter::Deflated, true) << ab << serialsAB;
    // Here b.pkpass comes first in the archive; a list sorted by name would start with a.pkpass
    // and fail.
    QTest::newRow("archive order, not name order") << bundleOf(ba) << ba << serialsBA;
}

void PassesTest::membersLoad()
{
    QFETCH(QByteArray, bundle);
    QFETCH(Members, members);
    QFETCH(QStringList, serials);

    // fromData returns an object the caller owns, or null. QVERIFY leaves the test on null, so the
    // later dereferences are not reached.
    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    QVERIFY(passes);
    QCOMPARE(passes->entries(), names(members));
    // members and serials run in parallel: index i names the member, its expected bytes and the
    // serial number that Pass must read from them.
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QByteArray data = passes->passData(QString::fromUtf8(members[i].first));
        QCOMPARE(data, members[i].second);
        const std::unique_ptr<Pass> pass(Pass::fromData(data));
        QVERIFY(pass);
        QCOMPARE(pass->serialNumber(), serials[i]);
    }
}

void PassesTest::entries_data()
{
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<QStringList>("entries");

    // Only the top level is listed: dir/ and dir/x.pkpass together give the single entry "dir",
    // and x.pkpass does not appear.
    QTest::newRow("explicit folder listed once, without its slash")
        << bundleOf({{"dir/", {}}, {"dir/x.pkpass", passA}, {"a.pkpass", passA}})
        << QStringList {QStringLiteral("dir"), QStringLiteral("a.pkpass")};
    QTest::newRow("folder implied by a member inside it")
        << bundleOf({{"dir/x.pkpass", passA}, {"a.pkpass", passA}})
        << QStringList {QStringLiteral("dir"), QStringLiteral("a.pkpass")};
    // An archive without members is still a valid bundle, so fromData must return an object with
    // an empty list here, not null.
    QTest::newRow("end record alone: no entries") << bundleOf({}) << QStringList();
}

void PassesTest::entries()
{
    QFETCH(QByteArray, bundle);
    QFETCH(QStringList, entries);

    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    QVERIFY(passes);
    QCOMPARE(passes->entries(), entries);
}

void PassesTest::memberBytesOutliveBundle()
{
    std::unique_ptr<Passes> passes(Passes::fromData(twoPasses()));
    QVERIFY(passes);
    const QByteArray data = passes->passData(QStringLiteral("b.pkpass"));
    // Destroys the bundle before the bytes are looked at. If passData returned a QByteArray that
    // merely pointed into the bundle's memory, the comparisons below would read freed storage.
    passes.reset();

    QCOMPARE(data, passB);
    const std::unique_ptr<Pass> pass(Pass::fromData(data));
    QVERIFY(pass);
    QCOMPARE(pass->serialNumber(), QStringLiteral("B-2"));
}

void PassesTest::sameMemberReadTwice_data()
{
    QTest::addColumn<QByteArray>("bundle");

    const Members ab = {{"a.pkpass", passA}, {"b.pkpass", passB}};
    QTest::newRow("deflated") << bundleOf(ab);
    QTest::newRow("stored") << bundleOf(ab, ZipWriter::Stored);
    QTest::newRow("data descriptors") << bundleOf(ab, ZipWriter::Deflated, true);
}

void PassesTest::sameMemberReadTwice()
{
    QFETCH(QByteArray, bundle);

    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    QVERIFY(passes);
    const QString a = QStringLiteral("a.pkpass");
    // Reading another member in between moves the shared device.
    const QByteArray first = passes->passData(a);
    QCOMPARE(passes->passData(QStringLiteral("b.pkpass")), passB);
    const QByteArray second = passes->passData(a);
    // The first result is compared only after two more reads, so it also has to survive them, for
    // instance if a buffer were reused.
    QCOMPARE(first, passA);
    QCOMPARE(second, first);
}

void PassesTest::unreadableMember_data()
{
    // Each bundle also holds good.pkpass, which must still read in full.
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<QString>("name");

    // Puts good.pkpass, holding passA, ahead of the given members. The other members hold passB,
    // so the two contents cannot be confused.
    const auto withGood = [](const Members &members) {
        return bundleOf(Members {{"good.pkpass", passA}} + members);
    };
    const Members one = {{"a.pkpass", passB}};

    QTest::newRow("absent name") << withGood(one) << QStringLiteral("c.pkpass");
    QTest::newRow("empty name") << withGood(one) << QString();
    QTest::newRow("name in other case") << withGood(one) << QStringLiteral("A.pkpass");
    // entries() lists a folder as "dir", yet passData must give nothing for it, with or without
    // the slash.
    QTest::newRow("explicit folder")
        << withGood({{"dir/", {}}, {"dir/x.pkpass", passB}}) << QStringLiteral("dir");
    QTest::newRow("explicit folder asked with its slash")
        << withGood({{"dir/", {}}, {"dir/x.pkpass", passB}}) << QStringLiteral("dir/");
    QTest::newRow("empty explicit folder") << withGood({{"dir/", {}}}) << QStringLiteral("dir");
    QTest::newRow("folder implied by dir/x")
        << withGood({{"dir/x", passB}}) << QStringLiteral("dir");
    // Members inside folders cannot be reached at all: neither the bare name nor the full path, in
    // the next row, finds them.
    QTest::newRow("name only inside a folder")
        << withGood({{"dir/a.pkpass", passB}}) << QStringLiteral("a.pkpass");
    QTest::newRow("path into a folder")
        << withGood({{"dir/a.pkpass", passB}}) << QStringLiteral("dir/a.pkpass");

    // Changes the entry's record after add() has taken the data, so the archive declares something
    // its bytes contradict. Only a.pkpass is altered.
    const auto tweaked = [](ZipWriter::Method method, auto tweak) {
        ZipWriter writer;
        writer.add("good.pkpass", passA);
        tweak(writer.entry(writer.add("a.pkpass", passB, method)));
        return writer.bytes();
    };
    const auto wrongCrc = [](ZipWriter::Entry &entry) { entry.crc = 0x12345678; };
    const auto overCap = [](ZipWriter::Entry &entry) { entry.uncompressedSize = SizeCap + 1; };
    // 1u << 30 is 16 times the cap, while the data behind it remains a small package.
    const auto gigabyte = [](ZipWriter::Entry &entry) { entry.uncompressedSize = 1u << 30; };
    const QString a = QStringLiteral("a.pkpass");
    QTest::newRow("wrong CRC, deflated") << tweaked(ZipWriter::Deflated, wrongCrc) << a;
    QTest::newRow("wrong CRC, stored") << tweaked(ZipWriter::Stored, wrongCrc) << a;
    QTest::newRow("declared one byte over 64 MiB, deflated")
        << tweaked(ZipWriter::Deflated, overCap) << a;
    QTest::newRow("declared one byte over 64 MiB, stored")
        << tweaked(ZipWriter::Stored, overCap) << a;
    QTest::newRow("declared 1 GiB") << tweaked(ZipWriter::Deflated, gigabyte) << a;
}

void PassesTest::unreadableMember()
{
    QFETCH(QByteArray, bundle);
    QFETCH(QString, name);

    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    QVERIFY(passes);
    // QByteArray's == treats null and empty alike, so this accepts either. The good member is read
    // afterwards to show that the failed read did not spoil the bundle.
    QCOMPARE(passes->passData(name), QByteArray());
    QCOMPARE(passes->passData(QStringLiteral("good.pkpass")), passA);
}

void PassesTest::sizeCap_data()
{
    // icon.png of the base package replaced by a stream of zero bytes, so that only
    // the size decides; pass.json beside it must still read.
    QTest::addColumn<QByteArray>("bundle");
    // The rows cast to qsizetype because a streamed value must have the column's exact type.
    QTest::addColumn<qsizetype>("size");

    constexpr uint64_t cap = SizeCap;
    QTest::newRow("exactly 64 MiB: read whole")
        << Packages::bomb("icon.png", cap, cap) << qsizetype(cap);
    QTest::newRow("one byte over 64 MiB: empty")
        << Packages::bomb("icon.png", cap + 1, cap + 1) << qsizetype(0);
    // The declared size sits on the limit and passes a check of that number alone, but the stream
    // inflates to 65 MiB. The output must be bounded while reading too, and the result is empty
    // rather than cut off at 64 MiB.
    QTest::newRow("declared 64 MiB, inflating past it: empty")
        << Packages::bomb("icon.png", cap, cap + (1 << 20)) << qsizetype(0);
}

void PassesTest::sizeCap()
{
    QFETCH(QByteArray, bundle);
    QFETCH(qsizetype, size);

    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    QVERIFY(passes);
    const QByteArray data = passes->passData(QStringLiteral("icon.png"));
    QCOMPARE(data.size(), size);
    // For the rejected rows size is 0 and the expected array is empty, so one check covers both
    // outcomes.
    QVERIFY(data == QByteArray(size, '\0'));
    // Relies on pass.json being the first of the base members; reordering them breaks this
    // comparison.
    QCOMPARE(
        passes->passData(QStringLiteral("pass.json")), Packages::baseMembers().constFirst().second);
}

// passData hands out a member's bytes without judging whether they form a pass; that is left to
// Pass::fromData.
void PassesTest::nonPackageMember_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("text file") << QByteArray("notes.txt") << QByteArray("not a pass\n");
    QTest::newRow("picture") << QByteArray("icon.png") << Packages::png(3, 2);
    QTest::newRow("loose pass.json")
        << QByteArray("pass.json") << QByteArray(R"({"formatVersion": 1, "generic": {}})");
    // Code that treated the content as a C string would stop at the first NUL and return too few
    // bytes.
    QTest::newRow("binary with NUL bytes") << QByteArray("data") << Packages::randomBytes(7, 300);
}

void PassesTest::nonPackageMember()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, content);

    const std::unique_ptr<Passes> passes(
        Passes::fromData(bundleOf({{"a.pkpass", passA}, {name, content}})));
    QVERIFY(passes);
    QCOMPARE(
        passes->entries(), (QStringList {QStringLiteral("a.pkpass"), QString::fromUtf8(name)}));
    QCOMPARE(passes->passData(QString::fromUtf8(name)), content);
}

void PassesTest::unreadableBundle_data()
{
    QTest::addColumn<QByteArray>("bundle");

    const QByteArray whole = twoPasses();
    // Size of an end record without a comment. The cuts below count back from the end of the
    // archive, so they depend on the record being the last thing in it.
    constexpr qsizetype endRecordSize = 22;

    QTest::newRow("empty bytes") << QByteArray();
    QTest::newRow("one byte") << QByteArray("P");
    QTest::newRow("random bytes") << Packages::randomBytes(1, 4096);
    QTest::newRow("random bytes after a local header signature")
        << QByteArray("PK\x03\x04", 4) + Packages::randomBytes(2, 4096);
    QTest::newRow("end record pointing past the end")
        << Packages::randomBytes(3, 512) + endRecordPastTheEnd();
    // Leaves the first 11 of the record's 22 bytes, signature included.
    QTest::newRow("cut inside the end record") << whole.chopped(endRecordSize / 2);
    QTest::newRow("end record cut off") << whole.chopped(endRecordSize);
    // Removes 32 bytes: the whole end record and the last 10 bytes of the directory before it.
    QTest::newRow("cut inside the central directory") << whole.chopped(endRecordSize + 10);
    QTest::newRow("first half only") << whole.left(whole.size() / 2);
    // The end record is intact, but the directory it points to has been cut away.
    QTest::newRow("first half with the end record kept")
        << whole.left(whole.size() / 2) + whole.right(endRecordSize);
}

void PassesTest::unreadableBundle()
{
    QFETCH(QByteArray, bundle);

    const std::unique_ptr<Passes> passes(Passes::fromData(bundle));
    QVERIFY(!passes);
}

void PassesTest::moveConstruction()
{
    std::unique_ptr<Passes> source(Passes::fromData(twoPasses()));
    QVERIFY(source);
    const Passes target(std::move(*source));
    // Destroys the moved-from object before target is used, so target must hold everything it
    // needs and not refer back to source.
    source.reset();

    QCOMPARE(
        target.entries(), (QStringList {QStringLiteral("a.pkpass"), QStringLiteral("b.pkpass")}));
    QCOMPARE(target.passData(QStringLiteral("a.pkpass")), passA);
    QCOMPARE(target.passData(QStringLiteral("b.pkpass")), passB);
}

void PassesTest::moveAssignment()
{
    std::unique_ptr<Passes> source(Passes::fromData(twoPasses()));
    const std::unique_ptr<Passes> target(Passes::fromData(bundleOf({{"c.pkpass", passB}})));
    QVERIFY(source);
    QVERIFY(target);

    // The target's own bundle goes; it reads the source's from now on.
    *target = std::move(*source);
    source.reset();
    QCOMPARE(
        target->entries(), (QStringList {QStringLiteral("a.pkpass"), QStringLiteral("b.pkpass")}));
    QCOMPARE(target->passData(QStringLiteral("a.pkpass")), passA);
    // The old member is gone: assignment replaces the target's bundle and does not merge the two.
    QCOMPARE(target->passData(QStringLiteral("c.pkpass")), QByteArray());
}

void PassesTest::assignToMovedFrom()
{
    const std::unique_ptr<Passes> first(Passes::fromData(twoPasses()));
    const std::unique_ptr<Passes> second(Passes::fromData(bundleOf({{"c.pkpass", passB}})));
    QVERIFY(first);
    QVERIFY(second);
    // keeper takes over the archive and leaves first as an empty shell, which must still accept an
    // assignment.
    const Passes keeper(std::move(*first));

    *first = std::move(*second);
    QCOMPARE(first->entries(), QStringList {QStringLiteral("c.pkpass")});
    QCOMPARE(first->passData(QStringLiteral("c.pkpass")), passB);
    // Refilling first must not touch the archive that moved on to keeper earlier.
    QCOMPARE(keeper.passData(QStringLiteral("a.pkpass")), passA);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(PassesTest)
#include "tst_passes.moc"
