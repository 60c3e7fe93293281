#include "packages.h"
#include "pass.h"
#include "seat.h"
#include "zipwriter.h"

#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

using namespace Ostrel;

namespace {

// The C locale finds no C.lproj and falls back to en.lproj.
const QByteArray englishStrings = R"("North Stand" = "Nordtribuene";
"Upper Deck" = "Oberdeck";
"Aisle side" = "Gang";
"Row Twelve" = "12";
"Seat A" = "A";
"Unlisted" = "";
)";

std::unique_ptr<Pass> loadPass(const QByteArray &members = QByteArray())
{
    QByteArray passJson = R"({"formatVersion": 1, "eventTicket": {})";
    if (!members.isEmpty())
        passJson += ", " + members;
    passJson += '}';
    const QByteArray package
        = ZipWriter::archive({{"pass.json", passJson}, {"en.lproj/pass.strings", englishStrings}});
    return std::unique_ptr<Pass>(Pass::fromData(package));
}

// Section, row, number, aisle and level, in that order.
QStringList texts(const Seat &seat)
{
    return {
        seat.seatSection(), seat.seatRow(), seat.seatNumber(), seat.seatAisle(), seat.seatLevel()};
}

QList<bool> probes(const Seat &seat)
{
    return {seat.hasSeatSection(), seat.hasSeatRow(), seat.hasSeatNumber(), seat.hasSeatAisle(),
        seat.hasSeatLevel()};
}

QList<bool> nonEmpty(const QStringList &texts)
{
    QList<bool> result;
    for (const QString &text : texts)
        result += !text.isEmpty();
    return result;
}

enum class Transfer { CopyConstruction, CopyAssignment, MoveConstruction, MoveAssignment };

} // namespace

Q_DECLARE_METATYPE(Transfer)

class SeatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAndProbes_data();
    void textsAndProbes();
    void asAirplaneSeat_data();
    void asAirplaneSeat();
    void withoutPass_data();
    void withoutPass();
    void transfer_data();
    void transfer();
    void assignToMovedFrom();
    void passSeats_data();
    void passSeats();
};

void SeatTest::textsAndProbes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("texts without catalogue entries")
        << QByteArray(R"({"seatSection": "B", "seatRow": "12", "seatNumber": "A",
                          "seatAisle": "left", "seatLevel": "2"})")
        << QStringList {QStringLiteral("B"), QStringLiteral("12"), QStringLiteral("A"),
               QStringLiteral("left"), QStringLiteral("2")};
    QTest::newRow("each key translated")
        << QByteArray(R"({"seatSection": "North Stand", "seatRow": "Row Twelve",
                          "seatNumber": "Seat A", "seatAisle": "Aisle side",
                          "seatLevel": "Upper Deck"})")
        << QStringList {QStringLiteral("Nordtribuene"), QStringLiteral("12"), QStringLiteral("A"),
               QStringLiteral("Gang"), QStringLiteral("Oberdeck")};
    QTest::newRow("entry translating to empty makes the probe false")
        << QByteArray(R"({"seatSection": "Unlisted", "seatLevel": "Unlisted"})")
        << QStringList {QString(), QString(), QString(), QString(), QString()};
    QTest::newRow("case differs from the entry")
        << QByteArray(R"({"seatSection": "north stand"})")
        << QStringList {QStringLiteral("north stand"), QString(), QString(), QString(), QString()};
    QTest::newRow("blanks kept") << QByteArray(R"({"seatRow": " 12 "})")
                                 << QStringList {QString(), QStringLiteral(" 12 "), QString(),
                                        QString(), QString()};
    QTest::newRow("numbers read as empty")
        << QByteArray(R"({"seatRow": 12, "seatNumber": 7, "seatLevel": true})")
        << QStringList {QString(), QString(), QString(), QString(), QString()};
    QTest::newRow("other keys ignored")
        << QByteArray(R"({"seatType": "Window", "seatIdentifier": "12A", "row": "12"})")
        << QStringList {QString(), QString(), QString(), QString(), QString()};
}

void SeatTest::textsAndProbes()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, texts);

    const auto pass = loadPass();
    QVERIFY(pass);
    const Seat seat(Packages::jsonObject(json), pass.get());
    QCOMPARE(::texts(seat), texts);
    QCOMPARE(probes(seat), nonEmpty(texts));
}

void SeatTest::asAirplaneSeat_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");

    QTest::newRow("row then number")
        << QByteArray(R"({"seatRow": "12", "seatNumber": "A"})") << QStringLiteral("12A");
    QTest::newRow("only number") << QByteArray(R"({"seatNumber": "A"})") << QStringLiteral("A");
    QTest::newRow("only row") << QByteArray(R"({"seatRow": "12"})") << QStringLiteral("12");
    QTest::newRow("section, aisle and level take no part")
        << QByteArray(R"({"seatSection": "B", "seatAisle": "left", "seatLevel": "2"})")
        << QString();
    QTest::newRow("row and number translated")
        << QByteArray(R"({"seatRow": "Row Twelve", "seatNumber": "Seat A"})")
        << QStringLiteral("12A");
    QTest::newRow("row translating to empty")
        << QByteArray(R"({"seatRow": "Unlisted", "seatNumber": "A"})") << QStringLiteral("A");
    QTest::newRow("number not a string")
        << QByteArray(R"({"seatRow": "12", "seatNumber": 1})") << QStringLiteral("12");
}

void SeatTest::asAirplaneSeat()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);

    const auto pass = loadPass();
    QVERIFY(pass);
    QCOMPARE(Seat(Packages::jsonObject(json), pass.get()).asAirplaneSeat(), label);
}

void SeatTest::withoutPass_data()
{
    QTest::addColumn<Seat>("seat");

    QTest::newRow("default-constructed") << Seat();
    QTest::newRow("object with a null pass")
        << Seat(Packages::jsonObject(R"({"seatSection": "B", "seatRow": "12", "seatNumber": "A",
                           "seatAisle": "left", "seatLevel": "2"})"),
               nullptr);
}

void SeatTest::withoutPass()
{
    QFETCH(Seat, seat);

    QCOMPARE(texts(seat), QStringList({QString(), QString(), QString(), QString(), QString()}));
    QCOMPARE(probes(seat), QList<bool>({false, false, false, false, false}));
    QCOMPARE(seat.asAirplaneSeat(), QString());
}

void SeatTest::transfer_data()
{
    QTest::addColumn<Transfer>("transfer");

    QTest::newRow("copy construction") << Transfer::CopyConstruction;
    QTest::newRow("copy assignment") << Transfer::CopyAssignment;
    QTest::newRow("move construction") << Transfer::MoveConstruction;
    QTest::newRow("move assignment") << Transfer::MoveAssignment;
}

void SeatTest::transfer()
{
    QFETCH(Transfer, transfer);

    const auto pass = loadPass();
    QVERIFY(pass);
    Seat source(
        Packages::jsonObject(R"({"seatRow": "Row Twelve", "seatNumber": "A"})"), pass.get());
    std::optional<Seat> target;
    if (transfer == Transfer::CopyAssignment || transfer == Transfer::MoveAssignment) {
        // Assignment has to replace what the target held before.
        target.emplace(Packages::jsonObject(R"({"seatSection": "North Stand"})"), pass.get());
    }
    switch (transfer) {
    case Transfer::CopyConstruction:
        target.emplace(source);
        break;
    case Transfer::CopyAssignment:
        *target = source;
        break;
    case Transfer::MoveConstruction:
        target.emplace(std::move(source));
        break;
    case Transfer::MoveAssignment:
        *target = std::move(source);
        break;
    }
    QCOMPARE(target->asAirplaneSeat(), QStringLiteral("12A"));
    QCOMPARE(target->seatSection(), QString());
    if (transfer == Transfer::CopyConstruction || transfer == Transfer::CopyAssignment)
        QCOMPARE(source.asAirplaneSeat(), QStringLiteral("12A"));
}

void SeatTest::assignToMovedFrom()
{
    const auto pass = loadPass();
    QVERIFY(pass);
    Seat source(Packages::jsonObject(R"({"seatRow": "3"})"), pass.get());
    const Seat target(std::move(source));
    source = Seat(Packages::jsonObject(R"({"seatNumber": "Seat A"})"), pass.get());
    QCOMPARE(source.asAirplaneSeat(), QStringLiteral("A"));
    QCOMPARE(target.asAirplaneSeat(), QStringLiteral("3"));

    Seat other(std::move(source));
    const Seat copy(Packages::jsonObject(R"({"seatLevel": "Upper Deck"})"), pass.get());
    source = copy;
    QCOMPARE(source.seatLevel(), QStringLiteral("Oberdeck"));
    QCOMPARE(other.seatNumber(), QStringLiteral("A"));
}

void SeatTest::passSeats_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QList<QStringList>>("seats");

    using Seats = QList<QStringList>;
    const QStringList empty {QString(), QString(), QString(), QString(), QString()};
    QTest::newRow("no semantics") << QByteArray() << Seats {};
    QTest::newRow("semantics without seats") << QByteArray(R"("semantics": {})") << Seats {};
    QTest::newRow("seats not an array")
        << QByteArray(R"("semantics": {"seats": {"seatRow": "1"}})") << Seats {};
    QTest::newRow("semantics not an object")
        << QByteArray(R"("semantics": [{"seats": [{"seatRow": "1"}]}])") << Seats {};
    QTest::newRow("seats at the top level are not read")
        << QByteArray(R"("seats": [{"seatRow": "1"}])") << Seats {};
    QTest::newRow("object, then number")
        << QByteArray(R"("semantics": {"seats": [{"seatRow": "12", "seatNumber": "A"}, 7]})")
        << Seats {
               {QString(), QStringLiteral("12"), QStringLiteral("A"), QString(), QString()}, empty};
    QTest::newRow("entry without seat keys is kept")
        << QByteArray(R"("semantics": {"seats": [{"seatType": "Window"}]})") << Seats {empty};
    QTest::newRow("translated through the pass, in array order")
        << QByteArray(R"("semantics": {"seats": [{"seatLevel": "Upper Deck"},
                                                 {"seatSection": "North Stand"}]})")
        << Seats {{QString(), QString(), QString(), QString(), QStringLiteral("Oberdeck")},
               {QStringLiteral("Nordtribuene"), QString(), QString(), QString(), QString()}};
}

void SeatTest::passSeats()
{
    QFETCH(QByteArray, members);
    QFETCH(QList<QStringList>, seats);

    const auto pass = loadPass(members);
    QVERIFY(pass);
    QList<QStringList> actual;
    const QList<Seat> passSeats = pass->seats();
    for (const Seat &seat : passSeats) {
        actual += texts(seat);
        QCOMPARE(probes(seat), nonEmpty(texts(seat)));
    }
    QCOMPARE(actual, seats);
}

QTEST_GUILESS_MAIN(SeatTest)
#include "tst_seat.moc"
