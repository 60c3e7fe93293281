/*
 * Checks how a Seat reads its JSON object: eight texts translated through the pass, a probe for
 * each, a short label of row and number, and a colour. texts() and probes() flatten a seat into
 * two lists of the same order, and nonEmpty() derives the expected probes from the expected texts,
 * so the tables state just the texts. Further tests copy and move seats, reuse a moved-from one,
 * and read the list a pass builds from its semantics. Tests that need translation load a pass
 * first and keep it until their seats are gone.
 */
#include "packages.h"
#include "pass.h"
#include "seat.h"
#include "zipwriter.h"

#include <QColor>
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
"Code 12A" = "12A-N";
"Window" = "Fenster";
"Extra legroom" = "Mehr Beinfreiheit";
"red" = "blue";
)";

// Builds a pass with the catalogue above. The argument is spliced in as raw JSON members, without
// outer braces or a leading comma: "semantics": {} yields {"formatVersion": 1, "eventTicket": {},
// "semantics": {}}.
std::unique_ptr<Pass> loadPass(const QByteArray &members = QByteArray())
{
    // The outer object is left open here and closed after the optional members.
    QByteArray passJson = R"({"formatVersion": 1, "eventTicket": {})";
    // The comma is added just when something follows it, because JSON allows no comma before a
    // closing brace.
    if (!members.isEmpty())
        passJson += ", " + members;
    passJson += '}';
    const QByteArray package
        = ZipWriter::archive({{"pass.json", passJson}, {"en.lproj/pass.strings", englishStrings}});
    return std::unique_ptr<Pass>(Pass::fromData(package));
}

// Section, row, number, aisle, level, identifier, type and description, in that order.
QStringList texts(const Seat &seat)
{
    // The order is a contract with probes() and with the lists in the tables, which are compared
    // position by position. A new text has to be added at the same place in each of them, and the
    // length of noTexts raised.
    return {seat.seatSection(), seat.seatRow(), seat.seatNumber(), seat.seatAisle(),
        seat.seatLevel(), seat.seatIdentifier(), seat.seatType(), seat.seatDescription()};
}

// Keeps the order of texts(), so that entry i here tells whether entry i there is present.
QList<bool> probes(const Seat &seat)
{
    return {seat.hasSeatSection(), seat.hasSeatRow(), seat.hasSeatNumber(), seat.hasSeatAisle(),
        seat.hasSeatLevel(), seat.hasSeatIdentifier(), seat.hasSeatType(),
        seat.hasSeatDescription()};
}

// The texts() of a seat that has none.
const QStringList noTexts(8);

// States the rule the probes are held to: a probe is true exactly when the text, after
// translation, is not empty.
QList<bool> nonEmpty(const QStringList &texts)
{
    QList<bool> result;
    for (const QString &text : texts)
        result += !text.isEmpty();
    return result;
}

// One value for each way a seat can be handed over; transfer() switches on it.
enum class Transfer { CopyConstruction, CopyAssignment, MoveConstruction, MoveAssignment };

} // namespace

// QTest::addColumn() accepts just types known to the meta-type system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace that holds the enumeration.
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
    QTest::addColumn<QColor>("sectionColor");

    // The raw string carries the delimiter "json" because the colour contains a closing
    // parenthesis followed by a quote, which would end a plain raw string in the middle of the
    // object.
    QTest::newRow("texts without catalogue entries")
        << QByteArray(R"json({"seatSection": "B", "seatRow": "12", "seatNumber": "A",
                          "seatAisle": "left", "seatLevel": "2", "seatIdentifier": "B-12-A",
                          "seatType": "Aisle seat", "seatDescription": "Near the exit",
                          "seatSectionColor": "rgb(0, 90, 60)"})json")
        << QStringList {QStringLiteral("B"), QStringLiteral("12"), QStringLiteral("A"),
               QStringLiteral("left"), QStringLiteral("2"), QStringLiteral("B-12-A"),
               QStringLiteral("Aisle seat"), QStringLiteral("Near the exit")}
        << QColor(0, 90, 60);
    // Each of the eight texts has its own entry, so a getter that returned the raw JSON text would
    // show up at its position in the list. Without a colour in the object, the colour has to be an
    // invalid QColor.
    QTest::newRow("each key translated")
        << QByteArray(R"({"seatSection": "North Stand", "seatRow": "Row Twelve",
                          "seatNumber": "Seat A", "seatAisle": "Aisle side",
                          "seatLevel": "Upper Deck", "seatIdentifier": "Code 12A",
                          "seatType": "Window", "seatDescription": "Extra legroom"})")
        << QStringList {QStringLiteral("Nordtribuene"), QStringLiteral("12"), QStringLiteral("A"),
               QStringLiteral("Gang"), QStringLiteral("Oberdeck"), QStringLiteral("12A-N"),
               QStringLiteral("Fenster"), QStringLiteral("Mehr Beinfreiheit")}
        << QColor();
    // The keys are present in the JSON, yet their probes have to be false: what counts is the
    // translated text and not the presence of the key.
    QTest::newRow("entry translating to empty makes the probe false")
        << QByteArray(R"({"seatSection": "Unlisted", "seatLevel": "Unlisted",
                          "seatIdentifier": "Unlisted", "seatDescription": "Unlisted"})")
        << noTexts << QColor();
    // The lookup respects case: "north stand" does not match the entry "North Stand" and has to
    // come back as written.
    QTest::newRow("case differs from the entry")
        << QByteArray(R"({"seatSection": "north stand", "seatType": "window"})")
        << QStringList {QStringLiteral("north stand"), QString(), QString(), QString(), QString(),
               QString(), QStringLiteral("window"), QString()}
        << QColor();
    QTest::newRow("blanks kept") << QByteArray(
        R"({"seatRow": " 12 ", "seatDescription": " Near the exit "})")
                                 << QStringList {QString(), QStringLiteral(" 12 "), QString(),
                                        QString(), QString(), QString(), QString(),
                                        QStringLiteral(" Near the exit ")}
                                 << QColor();
    // Values of another type are not converted, so the number 12 has to read as empty and not as
    // "12". The same goes for the colour, where 255 gives an invalid one.
    QTest::newRow("numbers read as empty")
        << QByteArray(R"({"seatRow": 12, "seatNumber": 7, "seatLevel": true,
                          "seatIdentifier": 12, "seatType": ["Window"],
                          "seatDescription": {"text": "Near the exit"},
                          "seatSectionColor": 255})")
        << noTexts << QColor();
    QTest::newRow("other keys ignored")
        << QByteArray(R"json({"seatClass": "Window", "seat": "12A", "row": "12",
                          "sectionColor": "rgb(0, 90, 60)", "seatColor": "red"})json")
        << noTexts << QColor();
    // A colour is no text of the catalogue: "red" translates to "blue".
    QTest::newRow("colour read as written")
        << QByteArray(R"({"seatSectionColor": "red"})") << noTexts << QColor(Qt::red);
    // Blanks around the notation are ignored, unlike those in the texts. The alpha of 0.5 becomes
    // 127, as 0.5 times 255 is 127.5 and the fraction is dropped.
    QTest::newRow("colour with alpha and blanks")
        << QByteArray(R"json({"seatSectionColor": " rgba(0, 90, 60, 0.5) "})json") << noTexts
        << QColor(0, 90, 60, 127);
    // Hex 5a is 90 and 3c is 60, so this is the same colour as the rgb() form in the first row.
    QTest::newRow("colour in hex notation")
        << QByteArray(R"({"seatSectionColor": "#005a3c"})") << noTexts << QColor(0, 90, 60);
    // Two of three components are not completed with a zero; the whole colour has to be invalid.
    QTest::newRow("colour with a component missing")
        << QByteArray(R"json({"seatSectionColor": "rgb(0, 90)"})json") << noTexts << QColor();
    QTest::newRow("colour that is no colour")
        << QByteArray(R"({"seatSectionColor": "stand green"})") << noTexts << QColor();
    QTest::newRow("empty colour") << QByteArray(R"({"seatSectionColor": ""})") << noTexts
                                  << QColor();
}

void SeatTest::textsAndProbes()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, texts);
    QFETCH(QColor, sectionColor);

    // The pass is declared before the seat, so it is destroyed after it and stays available while
    // the getters run.
    const auto pass = loadPass();
    QVERIFY(pass);
    const Seat seat(Packages::jsonObject(json), pass.get());
    // The fetched column hides the function of the same name, so the function is reached through
    // the global scope.
    QCOMPARE(::texts(seat), texts);
    QCOMPARE(probes(seat), nonEmpty(texts));
    QCOMPARE(seat.seatSectionColor(), sectionColor);
}

// The label is row and number joined without a separator, each after translation; a part that is
// missing just drops out.
void SeatTest::asAirplaneSeat_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");

    QTest::newRow("row then number")
        << QByteArray(R"({"seatRow": "12", "seatNumber": "A"})") << QStringLiteral("12A");
    QTest::newRow("only number") << QByteArray(R"({"seatNumber": "A"})") << QStringLiteral("A");
    QTest::newRow("only row") << QByteArray(R"({"seatRow": "12"})") << QStringLiteral("12");
    // The identifier "12A" already looks like a label, but it must not stand in for the missing
    // row and number, so the result is empty.
    QTest::newRow("only row and number take part")
        << QByteArray(R"({"seatSection": "B", "seatAisle": "left", "seatLevel": "2",
                          "seatIdentifier": "12A", "seatType": "Window"})")
        << QString();
    QTest::newRow("row and number translated")
        << QByteArray(R"({"seatRow": "Row Twelve", "seatNumber": "Seat A"})")
        << QStringLiteral("12A");
    // The row translates to an empty text and leaves nothing before the number, not even its
    // untranslated key.
    QTest::newRow("row translating to empty")
        << QByteArray(R"({"seatRow": "Unlisted", "seatNumber": "A"})") << QStringLiteral("A");
    // The number 1 is no string and reads as empty, so the label is "12" and not "121".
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

// The seats themselves are stored in the table, which works because Seat can be
// default-constructed and copied. Both rows expect the same empty texts, so just the colour needs
// a column.
void SeatTest::withoutPass_data()
{
    QTest::addColumn<Seat>("seat");
    QTest::addColumn<QColor>("sectionColor");

    QTest::newRow("default-constructed") << Seat() << QColor();
    // The colour is no text, so it needs no catalogue.
    QTest::newRow("object with a null pass") << Seat(
        Packages::jsonObject(R"json({"seatSection": "B", "seatRow": "12", "seatNumber": "A",
                           "seatAisle": "left", "seatLevel": "2", "seatIdentifier": "B-12-A",
                           "seatType": "Window", "seatDescription": "Near the exit",
                           "seatSectionColor": "rgb(0, 90, 60)"})json"),
        nullptr) << QColor(0, 90, 60);
}

void SeatTest::withoutPass()
{
    QFETCH(Seat, seat);
    QFETCH(QColor, sectionColor);

    QCOMPARE(texts(seat), noTexts);
    // Parentheses pick the constructor taking a count and a value, giving one false for each of
    // the eight texts.
    QCOMPARE(probes(seat), QList<bool>(noTexts.size(), false));
    QCOMPARE(seat.asAirplaneSeat(), QString());
    QCOMPARE(seat.seatSectionColor(), sectionColor);
}

void SeatTest::transfer_data()
{
    QTest::addColumn<Transfer>("transfer");

    QTest::newRow("copy construction") << Transfer::CopyConstruction;
    QTest::newRow("copy assignment") << Transfer::CopyAssignment;
    QTest::newRow("move construction") << Transfer::MoveConstruction;
    QTest::newRow("move assignment") << Transfer::MoveAssignment;
}

// Runs one way of handing over a seat per row and then applies the same checks, so the four ways
// have to give the same target.
void SeatTest::transfer()
{
    QFETCH(Transfer, transfer);

    const auto pass = loadPass();
    QVERIFY(pass);
    Seat source(
        Packages::jsonObject(R"({"seatRow": "Row Twelve", "seatNumber": "A"})"), pass.get());
    // The optional starts empty, so the switch can construct the target directly from the source.
    // With an already existing seat, the two construction cases would turn into assignments.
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
        // emplace() passes the rvalue on to the move constructor of Seat; case CopyConstruction
        // passes an lvalue and reaches the copy constructor.
        target.emplace(std::move(source));
        break;
    case Transfer::MoveAssignment:
        *target = std::move(source);
        break;
    }
    // "Row Twelve" translates to "12", so the label also proves that the target can still look up
    // texts through the pass.
    QCOMPARE(target->asAirplaneSeat(), QStringLiteral("12A"));
    // In the assignment cases the target began with the section "North Stand"; if any of it
    // survived, this would read "Nordtribuene".
    QCOMPARE(target->seatSection(), QString());
    // The source is read again just after a copy, which has to leave it unchanged. After a move
    // nothing is expected of its contents.
    if (transfer == Transfer::CopyConstruction || transfer == Transfer::CopyAssignment)
        QCOMPARE(source.asAirplaneSeat(), QStringLiteral("12A"));
}

// Gives a moved-from seat a new value, first by move assignment and then by copy assignment, and
// checks each time that the seat which took the old contents keeps them.
void SeatTest::assignToMovedFrom()
{
    const auto pass = loadPass();
    QVERIFY(pass);
    Seat source(Packages::jsonObject(R"({"seatRow": "3"})"), pass.get());
    const Seat target(std::move(source));
    source = Seat(Packages::jsonObject(R"({"seatNumber": "Seat A"})"), pass.get());
    // "Seat A" translates to "A" and the new object has no row. A leftover of the old contents
    // would give "3A".
    QCOMPARE(source.asAirplaneSeat(), QStringLiteral("A"));
    // The moved-to seat has to keep its row "3", so assigning to the source must not reach through
    // to it.
    QCOMPARE(target.asAirplaneSeat(), QStringLiteral("3"));

    Seat other(std::move(source));
    const Seat copy(Packages::jsonObject(R"({"seatLevel": "Upper Deck"})"), pass.get());
    // The right-hand side is const and cannot be moved from, which makes this a copy assignment.
    source = copy;
    QCOMPARE(source.seatLevel(), QStringLiteral("Oberdeck"));
    QCOMPARE(other.seatNumber(), QStringLiteral("A"));
}

// Each row gives the raw members that loadPass() adds to the pass, and one list of eight texts for
// each seat expected from it.
void SeatTest::passSeats_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QList<QStringList>>("seats");

    using Seats = QList<QStringList>;
    QTest::newRow("no semantics") << QByteArray() << Seats {};
    QTest::newRow("semantics without seats") << QByteArray(R"("semantics": {})") << Seats {};
    // A single object is not taken as a list of one seat; the result has to be empty. The next row
    // asks the same for semantics wrapped in an array.
    QTest::newRow("seats not an array")
        << QByteArray(R"("semantics": {"seats": {"seatRow": "1"}})") << Seats {};
    QTest::newRow("semantics not an object")
        << QByteArray(R"("semantics": [{"seats": [{"seatRow": "1"}]}])") << Seats {};
    QTest::newRow("seats at the top level are not read")
        << QByteArray(R"("seats": [{"seatRow": "1"}])") << Seats {};
    // The 7 is no object, but it is kept as a seat without texts instead of being skipped, so the
    // seats stay in step with the positions in the JSON array.
    QTest::newRow("object, then number")
        << QByteArray(R"("semantics": {"seats": [{"seatRow": "12", "seatNumber": "A"}, 7]})")
        << Seats {{QString(), QStringLiteral("12"), QStringLiteral("A"), QString(), QString(),
                      QString(), QString(), QString()},
               noTexts};
    QTest::newRow("entry without seat keys is kept")
        << QByteArray(R"("semantics": {"seats": [{"seatClass": "Window"}]})") << Seats {noTexts};
    // Each seat sets a different text, so a wrong order would put a translation in the wrong list.
    // "Oberdeck" stands fifth and "Fenster" seventh, as in texts().
    QTest::newRow("translated through the pass, in array order")
        << QByteArray(R"("semantics": {"seats": [{"seatLevel": "Upper Deck"},
                                                 {"seatSection": "North Stand"},
                                                 {"seatType": "Window"}]})")
        << Seats {{QString(), QString(), QString(), QString(), QStringLiteral("Oberdeck"),
                      QString(), QString(), QString()},
               {QStringLiteral("Nordtribuene"), QString(), QString(), QString(), QString(),
                   QString(), QString(), QString()},
               {QString(), QString(), QString(), QString(), QString(), QString(),
                   QStringLiteral("Fenster"), QString()}};
}

void SeatTest::passSeats()
{
    QFETCH(QByteArray, members);
    QFETCH(QList<QStringList>, seats);

    const auto pass = loadPass(members);
    QVERIFY(pass);
    QList<QStringList> actual;
    // A const copy lets the loop run without detaching the list and keeps the seats alive
    // throughout.
    const QList<Seat> passSeats = pass->seats();
    for (const Seat &seat : passSeats) {
        // The eight texts are appended as one element, so each seat remains a list of its own in
        // the result.
        actual += texts(seat);
        QCOMPARE(probes(seat), nonEmpty(texts(seat)));
    }
    // Comparing the lists as a whole also checks the number of seats, which the loop alone would
    // not notice if there were none.
    QCOMPARE(actual, seats);
}

// Colours and JSON need no window system, so a core application is enough here. The moc output has
// to follow the class, as it is defined in this source file.
QTEST_GUILESS_MAIN(SeatTest)
#include "tst_seat.moc"
