/*
 * Loads four passes from in-memory packages and checks that QML can read them, first as results of
 * script expressions, then as gadgets and images handed back to C++. initTestCase() builds the
 * passes once and the tests share them, while QmlDocument gives each evaluation its own engine. A
 * table row supplies a pass, an expression and the expected value; QmlDocument binds the
 * expression to a property of a QtObject, and expressions() reads that property back. Script
 * errors and engine warnings land in QmlDocument::errors, which has to stay empty, so a right
 * value beside a warning still fails.
 */
#include "boardingpass.h"
#include "packages.h"
#include "zipwriter.h"

#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Ostrel;

namespace {

// The rows of expressions_data() quote these values, so a change here needs the same change there.
// The gaps matter as well: the first auxiliary field has no row, the location no altitude and the
// seat no section, and rows check what a script sees in their place. One primary value is a string
// and the other a JSON number, which covers both kinds.
const QByteArray eventTicketJson = R"({
    "formatVersion": 1,
    "description": "Club night",
    "serialNumber": "S1",
    "eventTicket": {
        "primaryFields": [
            {"key": "gate", "label": "gate label", "value": "B12",
                "textAlignment": "PKTextAlignmentRight"},
            {"key": "points", "label": "Points", "value": 42}
        ],
        "auxiliaryFields": [
            {"key": "first", "value": "a"},
            {"key": "second", "value": "b", "row": 1},
            {"key": "third", "value": "c", "row": 1}
        ]
    },
    "barcodes": [
        {"format": "PKBarcodeFormatQR", "message": "M-1", "messageEncoding": "iso-8859-1",
            "altText": "scan me"},
        {"format": "PKBarcodeFormatPDF417", "message": "M-2"}
    ],
    "locations": [{"latitude": 52.52, "longitude": 13.405, "relevantText": "Near the hall"}],
    "semantics": {"seats": [{"seatRow": "12", "seatNumber": "A", "seatType": "window",
        "seatSectionColor": "#005a3c"}]}
})";

// The text used in the pass stands on the left, its translation on the right. "Points" has no
// entry, so that label has to come through unchanged. The translations differ from their keys, if
// only in case, so a skipped lookup shows up as a failed comparison.
const QByteArray catalogue = R"("gate label" = "Gate";
"scan me" = "Scan me";
"Club night" = "Clubabend";
"window" = "Window seat";
)";

// The boardingPass key has to make Pass::fromData() produce a BoardingPass, which initTestCase()
// checks with a cast before a row reads transitType.
const QByteArray boardingPassJson = R"({
    "formatVersion": 1,
    "boardingPass": {
        "transitType": "PKTransitTypeTrain",
        "primaryFields": [{"key": "from", "value": "Berlin"}]
    }
})";

// Has a style key but no fields, barcodes, locations, semantics or images. The rows that use it
// pin down that a missing list reads as an empty one with length 0, so a script can take its
// length without testing for undefined first.
const QByteArray emptyPassJson = R"({"formatVersion": 1, "generic": {}})";

// Packs pass.json and the extra files into an archive in memory and takes ownership of the pass
// parsed from it. The result has to be checked before use, as initTestCase() does.
std::unique_ptr<Pass> loadPass(
    const QByteArray &passJson, QList<QPair<QByteArray, QByteArray>> files = {})
{
    // The list was taken by value, so adding pass.json at the front leaves the caller's list
    // alone.
    files.prepend({"pass.json", passJson});
    return std::unique_ptr<Pass>(Pass::fromData(ZipWriter::archive(files)));
}

// A fresh engine for every test, so that nothing an earlier document left cached hides a fault.
class QmlDocument
{
public:
    // The pass is not taken over: a context property leaves ownership with the caller, so the pass
    // has to outlive the document.
    explicit QmlDocument(QObject *pass)
    {
        // The warnings are collected below instead of being printed, so a failing test can show
        // them in its own message and compare them as a list.
        m_engine.setOutputWarningsToStandardError(false);
        // A binding that throws, for example by reading a member of undefined, does not make
        // component creation fail; the engine reports it through this signal and the property
        // stays undefined. Without the connection such a fault would surface merely as a wrong
        // value, with its cause lost.
        QObject::connect(
            &m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &warnings) {
                for (const QQmlError &warning : warnings)
                    errors.append(warning.toString());
            });
        // Expressions reach the C++ object under this name. It has to be set before create(),
        // because bindings are evaluated while the object is being created.
        m_engine.rootContext()->setContextProperty(QStringLiteral("pass"), pass);
    }

    // A QtObject holding the given property declarations; null on any error.
    std::unique_ptr<QObject> create(const QByteArray &properties)
    {
        // The component may go at the end of this function, as the created object does not depend
        // on it. The object does depend on m_engine, so callers declare the document first and the
        // object after it, which destroys them in the right order.
        QQmlComponent component(&m_engine);
        component.setData("import QtQml\nQtObject {\n" + properties + "\n}\n", QUrl());
        // create() is called just when the text compiled; otherwise the object stays null and the
        // compile errors are picked up below.
        std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
        const QList<QQmlError> componentErrors = component.errors();
        for (const QQmlError &error : componentErrors)
            errors.append(error.toString());
        // An object can exist although one of its bindings failed, so it is dropped here to make
        // null the single sign of failure. The list is never cleared: after one failed call, later
        // calls on the same document return null too.
        if (!errors.isEmpty())
            object.reset();
        return object;
    }

    // Holds engine warnings and component errors together. It is declared before m_engine and
    // therefore destroyed after it, so a warning raised while the engine shuts down still has a
    // list to go to.
    QStringList errors;

private:
    QQmlEngine m_engine;
};

// Tells whether a variant holds one of the number types a script result may arrive in. Booleans
// are left out on purpose of the comparison: an expected true has to come back as a boolean and
// not as 1.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

// The passes are loaded once and read by each test, so a test must not change them. What differs
// from test to test is the QML engine, which lives inside a local QmlDocument.
class QmlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void expressions_data();
    void expressions();
    void gadgetsBackInCpp();
    void images();
    void barcodeImage();

private:
    // The table of expressions_data() keeps plain pointers to these objects, so they must not be
    // reset or reloaded while the tests run.
    std::unique_ptr<Pass> m_eventTicket;
    std::unique_ptr<Pass> m_boardingPass;
    std::unique_ptr<Pass> m_emptyPass;
    std::unique_ptr<Pass> m_poster;
};

// A failed check here makes Qt Test skip the test functions, which is why they can use the four
// members without testing them for null again.
void QmlTest::initTestCase()
{
    // The two logos differ in size, 10 by 10 and 20 by 20 pixels, so images() can tell from the
    // size alone which file was picked.
    m_eventTicket = loadPass(eventTicketJson,
        {{"en.lproj/pass.strings", catalogue}, {"logo.png", Packages::png(10, 10)},
            {"logo@2x.png", Packages::png(20, 20)}});
    QVERIFY(m_eventTicket);
    m_boardingPass = loadPass(boardingPassJson);
    // The cast checks two things at once, that the package loaded and that the factory chose the
    // subclass; a null pointer gives a null cast.
    QVERIFY(qobject_cast<BoardingPass *>(m_boardingPass.get()));
    m_emptyPass = loadPass(emptyPassJson);
    QVERIFY(m_emptyPass);
    // This package comes ready-made from Packages, so it goes straight to the factory without
    // loadPass(). The expected texts of the poster rows have to follow its contents.
    m_poster.reset(Pass::fromData(Packages::posterEventTicket()));
    QVERIFY(m_poster);
}

// Qt Test runs this before each test function and data row, and a failOnWarning() setting lasts
// just for the current one, so it has to be made here and not in initTestCase().
void QmlTest::init()
{
    // Anything the engine prints, a failed conversion above all, is a fault.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// The rows store raw pointers to the passes, so initTestCase() has to have run, as Qt Test
// ensures, and the passes have to stay alive until the last row is done.
void QmlTest::expressions_data()
{
    // Names and types have to match the QFETCH lines in expressions(). The expected value is a
    // QVariant, so one table can mix texts, numbers, booleans and colours.
    QTest::addColumn<QObject *>("pass");
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QVariant>("expected");

    QObject *const ticket = m_eventTicket.get();
    QTest::newRow("field label, translated")
        << ticket << QByteArray("pass.primaryFields[0].label") << QVariant(QStringLiteral("Gate"));
    QTest::newRow("field value") << ticket << QByteArray("pass.primaryFields[0].value")
                                 << QVariant(QStringLiteral("B12"));
    QTest::newRow("field value display string")
        << ticket << QByteArray("pass.primaryFields[0].valueDisplayString")
        << QVariant(QStringLiteral("B12"));
    QTest::newRow("number value") << ticket << QByteArray("pass.primaryFields[1].value")
                                  << QVariant(42.0);
    QTest::newRow("number display string")
        << ticket << QByteArray("pass.primaryFields[1].valueDisplayString")
        << QVariant(QStringLiteral("42"));
    // The comparison runs inside the script, so it also proves that the alignment can be set
    // against the Qt namespace there. With ===, a text such as "right" would not match.
    QTest::newRow("field alignment")
        << ticket << QByteArray("pass.primaryFields[0].textAlignment === Qt.AlignRight")
        << QVariant(true);
    QTest::newRow("length of a field list")
        << ticket << QByteArray("pass.primaryFields.length") << QVariant(2);
    // The function is called on the spot, because a property needs an expression and a loop is a
    // statement. This row, the next one and the one with map() cover three ways to walk a list: by
    // index, through an iterator and through array methods.
    QTest::newRow("field list iterated by index")
        << ticket
        << QByteArray("(function() { var keys = []; for (var i = 0; i < pass.primaryFields.length;"
                      " ++i) keys.push(pass.primaryFields[i].key); return keys.join(); })()")
        << QVariant(QStringLiteral("gate,points"));
    QTest::newRow("field list iterated with for of")
        << ticket
        << QByteArray("(function() { var keys = []; for (const field of pass.primaryFields)"
                      " keys.push(field.key); return keys.join(); })()")
        << QVariant(QStringLiteral("gate,points"));
    // "Points" has no catalogue entry and keeps its text, so the joined result mixes a translated
    // and an untranslated label.
    QTest::newRow("field list through array functions")
        << ticket << QByteArray("pass.primaryFields.map(field => field.label).join()")
        << QVariant(QStringLiteral("Gate,Points"));
    QTest::newRow("field by key") << ticket << QByteArray("pass.field[\"gate\"].value")
                                  << QVariant(QStringLiteral("B12"));
    QTest::newRow("field by key as a member")
        << ticket << QByteArray("pass.field.points.valueDisplayString")
        << QVariant(QStringLiteral("42"));
    // The test for undefined is made in the script, which turns the outcome into a plain boolean
    // that the C++ side can compare.
    QTest::newRow("no field of that key")
        << ticket << QByteArray("pass.field[\"nope\"] === undefined") << QVariant(true);
    // The field "first" names no row and counts as row 0, while "second" and "third" ask for row
    // 1. That gives one field here, two in the next row, and a row count of 2.
    QTest::newRow("fields in auxiliary row 0")
        << ticket << QByteArray("pass.auxiliaryFieldsInRow(0).length") << QVariant(1);
    QTest::newRow("fields in auxiliary row 1")
        << ticket << QByteArray("pass.auxiliaryFieldsInRow(1).map(field => field.key).join()")
        << QVariant(QStringLiteral("second,third"));
    QTest::newRow("auxiliary row count")
        << ticket << QByteArray("pass.auxiliaryFieldsRowCount") << QVariant(2);
    QTest::newRow("barcode message")
        << ticket << QByteArray("pass.barcodes[0].message") << QVariant(QStringLiteral("M-1"));
    QTest::newRow("barcode encoding") << ticket << QByteArray("pass.barcodes[0].messageEncoding")
                                      << QVariant(QStringLiteral("iso-8859-1"));
    QTest::newRow("barcode alternative text, translated")
        << ticket << QByteArray("pass.barcodes[0].alternativeText")
        << QVariant(QStringLiteral("Scan me"));
    // Gadget enumerations are no QML types: formats read as their numbers.
    QTest::newRow("QR format") << ticket << QByteArray("pass.barcodes[0].format === 1")
                               << QVariant(true);
    QTest::newRow("PDF417 format")
        << ticket << QByteArray("pass.barcodes[1].format") << QVariant(int(Barcode::PDF417));
    // byteLength is a member of ArrayBuffer, so the row also fixes how the bytes reach a script.
    // "M-1" has three characters, each one byte in ISO 8859-1, hence 3.
    QTest::newRow("barcode bytes")
        << ticket << QByteArray("pass.barcodes[0].encodedMessage.byteLength") << QVariant(3);
    // QR version 1: 21 modules, and 4 of quiet zone on each side.
    QTest::newRow("barcode symbol size")
        << ticket << QByteArray("pass.barcodes[0].symbolSize().width") << QVariant(29);
    QTest::newRow("no symbol error")
        << ticket << QByteArray("pass.barcodes[0].symbolError") << QVariant(QString());
    QTest::newRow("location latitude")
        << ticket << QByteArray("pass.locations[0].latitude") << QVariant(52.52);
    QTest::newRow("location text") << ticket << QByteArray("pass.locations[0].relevantText")
                                   << QVariant(QStringLiteral("Near the hall"));
    // NaN is unequal to itself, so comparing the altitude with an expected NaN could not succeed;
    // the script asks isNaN() instead.
    QTest::newRow("missing altitude is NaN")
        << ticket << QByteArray("isNaN(pass.locations[0].altitude)") << QVariant(true);
    QTest::newRow("seat method") << ticket << QByteArray("pass.seats[0].asAirplaneSeat()")
                                 << QVariant(QStringLiteral("12A"));
    QTest::newRow("seat row") << ticket << QByteArray("pass.seats[0].seatRow")
                              << QVariant(QStringLiteral("12"));
    QTest::newRow("seat probe of a missing text")
        << ticket << QByteArray("pass.seats[0].hasSeatSection") << QVariant(false);
    QTest::newRow("seat type, translated") << ticket << QByteArray("pass.seats[0].seatType")
                                           << QVariant(QStringLiteral("Window seat"));
    // Hex 5a is 90 and 3c is 60, so "#005a3c" has to arrive as the colour (0, 90, 60), as a QColor
    // and not as the text.
    QTest::newRow("seat section colour")
        << ticket << QByteArray("pass.seats[0].seatSectionColor") << QVariant(QColor(0, 90, 60));
    QTest::newRow("pass type") << ticket << QByteArray("pass.type")
                               << QVariant(int(Pass::EventTicket));
    QTest::newRow("translated description")
        << ticket << QByteArray("pass.description") << QVariant(QStringLiteral("Clubabend"));
    QTest::newRow("message with a catalogue entry")
        << ticket << QByteArray("pass.lookupMessage(\"gate label\")")
        << QVariant(QStringLiteral("Gate"));
    // A text without an entry comes back as it was passed in, so callers can look up a message
    // without checking first.
    QTest::newRow("message without a catalogue entry")
        << ticket << QByteArray("pass.lookupMessage(\"x\")") << QVariant(QStringLiteral("x"));
    QTest::newRow("raw value") << ticket << QByteArray("pass.rawValue(\"serialNumber\")")
                               << QVariant(QStringLiteral("S1"));
    QTest::newRow("raw value of a missing key")
        << ticket << QByteArray("pass.rawValue(\"nope\") === undefined") << QVariant(true);
    QTest::newRow("semantic tags as an object")
        << ticket << QByteArray("pass.semanticTags.seats[0].seatNumber")
        << QVariant(QStringLiteral("A"));
    QTest::newRow("logo") << ticket << QByteArray("pass.logo() !== undefined") << QVariant(true);

    QObject *const boardingPass = m_boardingPass.get();
    QTest::newRow("transit type") << boardingPass << QByteArray("pass.transitType")
                                  << QVariant(int(BoardingPass::Train));
    QTest::newRow("boarding pass type")
        << boardingPass << QByteArray("pass.type") << QVariant(int(Pass::BoardingPass));
    QTest::newRow("boarding pass field")
        << boardingPass << QByteArray("pass.primaryFields[0].value")
        << QVariant(QStringLiteral("Berlin"));

    QObject *const empty = m_emptyPass.get();
    QTest::newRow("missing barcode list")
        << empty << QByteArray("pass.barcodes.length") << QVariant(0);
    QTest::newRow("no barcode") << empty << QByteArray("pass.hasBarcode") << QVariant(false);
    QTest::newRow("missing field group")
        << empty << QByteArray("pass.primaryFields.length") << QVariant(0);
    QTest::newRow("missing auxiliary row")
        << empty << QByteArray("pass.auxiliaryFieldsInRow(0).length") << QVariant(0);
    QTest::newRow("empty field map")
        << empty << QByteArray("Object.keys(pass.field).length") << QVariant(0);
    QTest::newRow("missing location list")
        << empty << QByteArray("pass.locations.length") << QVariant(0);
    QTest::newRow("missing seat list") << empty << QByteArray("pass.seats.length") << QVariant(0);
    QTest::newRow("missing logo is still an image")
        << empty << QByteArray("pass.logo() !== undefined") << QVariant(true);

    QObject *const poster = m_poster.get();
    QTest::newRow("upcoming event's venue name")
        << poster << QByteArray("pass.upcomingEvents[0].semantics.venueName")
        << QVariant(QStringLiteral("Riverside Arena"));
    QTest::newRow("semantic tag, translated") << poster << QByteArray("pass.semantics.eventName")
                                              << QVariant(QStringLiteral("Home season"));
    // join() puts a comma between the names, so one text comparison covers the number of names,
    // their order and their spelling.
    QTest::newRow("list tag") << poster << QByteArray("pass.semantics.performerNames.join()")
                              << QVariant(QStringLiteral("Riverside SC,Harbour Vikings"));
    QTest::newRow("tag by name") << poster << QByteArray("pass.semantics.value(\"venuePlaceID\")")
                                 << QVariant(QStringLiteral("I52A0B1C2D3E4F5A6"));
    QTest::newRow("nested tag of an event")
        << poster << QByteArray("pass.upcomingEvents[0].semantics.seats[0].seatRow")
        << QVariant(QStringLiteral("Row 14"));
    // getTime() counts milliseconds since the epoch in UTC, so the expected moment is built in UTC
    // as well and the result does not hang on the time zone of the machine. The count is far
    // beyond 32 bits, but a double holds it exactly.
    QTest::newRow("event date as a JavaScript date")
        << poster << QByteArray("pass.upcomingEvents[0].dateInformation.date.getTime()")
        << QVariant(
               double(QDateTime(QDate(2027, 8, 14), QTime(16, 30), Qt::UTC).toMSecsSinceEpoch()));
    QTest::newRow("remote picture")
        << poster << QByteArray("pass.upcomingEvents[0].headerImage.sources[0].scale")
        << QVariant(2.0);
    QTest::newRow("relevant intervals")
        << poster << QByteArray("pass.relevantDates.length") << QVariant(3);
    QTest::newRow("additional info field")
        << poster << QByteArray("pass.additionalInfoFields[0].label")
        << QVariant(QStringLiteral("Doors open"));
    QTest::newRow("field's semantic tag")
        << poster << QByteArray("pass.field.gate.semantics.venueEntranceGate")
        << QVariant(QStringLiteral("North gate"));
    QTest::newRow("field's data detectors, as their number")
        << poster << QByteArray("pass.field.hotline.dataDetectorTypes")
        << QVariant(int(Field::DetectPhoneNumbers));
    // Joining both parts with a blank turns the address into text, so a single comparison checks
    // the key and the address of the same link.
    QTest::newRow("link") << poster << QByteArray("pass.links[2].key + ' ' + pass.links[2].url")
                          << QVariant(
                                 QStringLiteral("bagPolicyURL https://arena.example.org/bags"));
    // The number exceeds 4294967295, the largest value of 32 bits. Cut down to 32 bits it would
    // read 2151156160, so the row fails if a conversion on the way is too narrow. A double holds
    // whole numbers of this size exactly.
    QTest::newRow("store identifier beyond 32 bits")
        << poster << QByteArray("pass.associatedStoreIdentifiers[1]") << QVariant(6446123456.0);
    QTest::newRow("user info") << poster << QByteArray("pass.userInfo.tier")
                               << QVariant(QStringLiteral("gold"));
    QTest::newRow("beacon") << poster << QByteArray("pass.beacons[0].majorNumber") << QVariant(4);
    QTest::newRow("NFC") << poster << QByteArray("pass.nfc.requiresAuthentication")
                         << QVariant(true);
    QTest::newRow("featured action") << poster << QByteArray("pass.featuredActions[0].type")
                                     << QVariant(QStringLiteral("viewSchedule"));
    QTest::newRow("no upcoming events")
        << empty << QByteArray("pass.upcomingEvents.length") << QVariant(0);
    QTest::newRow("missing tag of an empty pass")
        << empty << QByteArray("pass.semantics.value(\"eventName\") === undefined")
        << QVariant(true);
}

// Evaluates one row in a new engine. The document is declared before the object made with it, so
// the object is destroyed first, while its engine still exists.
void QmlTest::expressions()
{
    QFETCH(QObject *, pass);
    QFETCH(QByteArray, expression);
    QFETCH(QVariant, expected);

    QmlDocument document(pass);
    const std::unique_ptr<QObject> root = document.create("property var result: " + expression);
    QVERIFY2(root, qPrintable(document.errors.join(QLatin1Char('\n'))));
    const QVariant result = root->property("result");
    // JavaScript keeps no difference between integers and doubles.
    if (isNumber(expected)) {
        QVERIFY2(isNumber(result), result.metaType().name());
        QCOMPARE(result.toDouble(), expected.toDouble());
    } else {
        QCOMPARE(result, expected);
    }
    // create() has already returned null for errors during creation; this catches warnings raised
    // since then.
    QCOMPARE(document.errors, QStringList());
}

// Checks the way back: a gadget kept in a "var" property has to return as the same C++ type, with
// its data and methods intact, so that QML can pass it on to C++ code.
void QmlTest::gadgetsBackInCpp()
{
    QmlDocument document(m_eventTicket.get());
    const std::unique_ptr<QObject> root = document.create("property var barcode: pass.barcodes[0]\n"
                                                          "property var field: pass.field.gate\n"
                                                          "property var seat: pass.seats[0]\n");
    QVERIFY2(root, qPrintable(document.errors.join(QLatin1Char('\n'))));

    const QVariant barcode = root->property("barcode");
    // value<Barcode>() yields a default-constructed object when the type does not fit, so the
    // exact type is compared first. That way a wrong type is reported as such and not as an empty
    // message. The same holds for the types below.
    QCOMPARE(barcode.metaType(), QMetaType::fromType<Barcode>());
    QCOMPARE(barcode.value<Barcode>().format(), Barcode::QR);
    QCOMPARE(barcode.value<Barcode>().message(), QStringLiteral("M-1"));

    const QVariant field = root->property("field");
    QCOMPARE(field.metaType(), QMetaType::fromType<Field>());
    QCOMPARE(field.value<Field>().label(), QStringLiteral("Gate"));

    const QVariant seat = root->property("seat");
    QCOMPARE(seat.metaType(), QMetaType::fromType<Seat>());
    QCOMPARE(seat.value<Seat>().asAirplaneSeat(), QStringLiteral("12A"));
    QCOMPARE(document.errors, QStringList());

    // The name "pass" is bound once per engine in the constructor, so looking at another pass
    // takes a second document.
    QmlDocument posterDocument(m_poster.get());
    const std::unique_ptr<QObject> posterRoot
        = posterDocument.create("property var event: pass.upcomingEvents[0]\n"
                                "property var tags: pass.semantics\n");
    QVERIFY2(posterRoot, qPrintable(posterDocument.errors.join(QLatin1Char('\n'))));
    const QVariant event = posterRoot->property("event");
    QCOMPARE(event.metaType(), QMetaType::fromType<UpcomingEvent>());
    QCOMPARE(event.value<UpcomingEvent>().name(), QStringLiteral("Riverside SC v Harbour Vikings"));
    const QVariant tags = posterRoot->property("tags");
    QCOMPARE(tags.metaType(), QMetaType::fromType<SemanticTags>());
    QCOMPARE(tags.value<SemanticTags>().venueName(), QStringLiteral("Riverside Arena"));
    QCOMPARE(posterDocument.errors, QStringList());
}

// Reads the logo at the default ratio and at 2, and an icon the package lacks. The arguments show
// that QML can both omit and supply the ratio.
void QmlTest::images()
{
    QmlDocument document(m_eventTicket.get());
    const std::unique_ptr<QObject> root = document.create("property var logo: pass.logo()\n"
                                                          "property var denseLogo: pass.logo(2)\n"
                                                          "property var icon: pass.icon()\n");
    QVERIFY2(root, qPrintable(document.errors.join(QLatin1Char('\n'))));

    const QVariant logo = root->property("logo");
    QCOMPARE(logo.metaType(), QMetaType::fromType<QImage>());
    QCOMPARE(logo.value<QImage>().size(), QSize(10, 10));

    const QVariant denseLogo = root->property("denseLogo");
    QCOMPARE(denseLogo.metaType(), QMetaType::fromType<QImage>());
    // QImage::size() counts real pixels, so the dense logo measures 20 by 20; its ratio of 2 is
    // what brings it to the same 10 by 10 on screen as the plain one.
    QCOMPARE(denseLogo.value<QImage>().size(), QSize(20, 20));
    QCOMPARE(denseLogo.value<QImage>().devicePixelRatio(), 2.0);

    // The package has no icon: a null image, not undefined.
    const QVariant icon = root->property("icon");
    // The type check has to come first, since value<QImage>() would also give a null image for
    // undefined, and the next line would then pass for the wrong reason.
    QCOMPARE(icon.metaType(), QMetaType::fromType<QImage>());
    QVERIFY(icon.value<QImage>().isNull());
    QCOMPARE(document.errors, QStringList());
}

void QmlTest::barcodeImage()
{
    QmlDocument document(m_eventTicket.get());
    const std::unique_ptr<QObject> root
        = document.create("property var symbol: pass.barcodes[0].toImage(3)\n"
                          "property var plain: pass.barcodes[1].toImage()\n");
    QVERIFY2(root, qPrintable(document.errors.join(QLatin1Char('\n'))));

    const QVariant symbol = root->property("symbol");
    QCOMPARE(symbol.metaType(), QMetaType::fromType<QImage>());
    // The symbol is 29 modules wide including its quiet zone, and a scale of 3 draws each module 3
    // pixels wide, which makes 87 by 87.
    QCOMPARE(symbol.value<QImage>().size(), QSize(29 * 3, 29 * 3));
    const QVariant plain = root->property("plain");
    QCOMPARE(plain.metaType(), QMetaType::fromType<QImage>());
    // Without an argument the image has the size of the symbol itself. That size is asked from the
    // same barcode in C++, so no PDF417 dimensions are written down here.
    QCOMPARE(plain.value<QImage>().size(), m_eventTicket->barcodes().at(1).symbolSize());
    QCOMPARE(document.errors, QStringList());
}

// The application object has to exist before a QQmlEngine is made, and this macro creates it. The
// moc output is included after it because the Q_OBJECT class is defined in a source file and the
// generated code needs its full definition.
QTEST_MAIN(QmlTest)
#include "tst_qml.moc"
