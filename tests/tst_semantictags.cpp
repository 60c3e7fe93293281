/*
 * Checks how semantic tags from a pass's JSON read through typed properties, by name and as raw
 * JSON, and how their texts translate through the pass's strings catalogue. Passes are built in
 * memory as small ZIP archives; initTestCase() loads two of them once, and the later tests only
 * read them. The table-driven tests pair a tag path with an expected QVariant and resolve it
 * through the meta-object system, so they exercise the properties and not just the C++ getters.
 * The last two tests build their own input: one compares a balance with a pass field under several
 * default locales, the other reads tags with no pass behind them.
 */
#include "boardingpass.h"
#include "gadgetpath.h"
#include "packages.h"
#include "pass.h"
#include "semantictags.h"
#include "zipwriter.h"

#include <QLocale>
#include <QMetaProperty>
#include <QTest>
#include <QtNumeric>

#include <memory>

using namespace Ostrel;

namespace {

// The C locale finds no C.lproj and falls back to en.lproj.
const QByteArray englishStrings = R"("event_name" = "Opening night";
"band" = "The Tides";
"row_label" = "Row 12";
"airport_ber" = "Berlin Brandenburg";
"docs_ok" = "Documents checked";
"status_delayed" = "Delayed";
)";

// Packs the JSON and the English catalogue into an archive and hands its bytes to
// Pass::fromData(). The raw pointer that comes back is owned by the returned unique_ptr. It may be
// null, so callers verify it before they dereference it. Every pass made here carries the same
// catalogue, so a key such as "band" translates in each of them.
std::unique_ptr<Pass> loadPass(const QByteArray &passJson)
{
    return std::unique_ptr<Pass>(Pass::fromData(
        ZipWriter::archive({{"pass.json", passJson}, {"en.lproj/pass.strings", englishStrings}})));
}

// A semantic boarding pass that sets every airline tag of the format.
const QByteArray semanticBoardingPassJson = R"({
  "formatVersion": 1,
  "preferredStyleSchemes": ["semanticBoardingPass", "boardingPass"],
  "boardingPass": {"transitType": "PKTransitTypeAir"},
  "semantics": {
    "airlineCode": "EX",
    "flightCode": "EX417",
    "flightNumber": 417,
    "boardingGroup": "B",
    "boardingSequenceNumber": "112",
    "boardingZone": "3",
    "carNumber": "7",
    "confirmationNumber": "ABC123",
    "originalBoardingDate": "2027-04-17T07:40:00+02:00",
    "originalDepartureDate": "2027-04-17T08:10:00+02:00",
    "originalArrivalDate": "2027-04-17T09:05:00+01:00",
    "currentBoardingDate": "2027-04-17T07:55:00+02:00",
    "currentDepartureDate": "2027-04-17T08:25:00+02:00",
    "currentArrivalDate": "2027-04-17T09:20:00+01:00",
    "departureAirportCode": "BER",
    "destinationAirportCode": "LHR",
    "departureAirportName": "airport_ber",
    "destinationAirportName": "London Heathrow",
    "departureCityName": "Berlin",
    "destinationCityName": "London",
    "departureGate": "B12",
    "destinationGate": "22",
    "departureTerminal": "1",
    "destinationTerminal": "5",
    "departurePlatform": "4",
    "destinationPlatform": "9",
    "departureStationName": "Berlin Hbf",
    "destinationStationName": "London St Pancras",
    "departureLocation": {"latitude": 52.3667, "longitude": 13.5033},
    "destinationLocation": {"latitude": 51.47, "longitude": -0.4543},
    "departureLocationDescription": "Berlin, BER",
    "destinationLocationDescription": "London, Heathrow",
    "departureLocationTimeZone": "Europe/Berlin",
    "destinationLocationTimeZone": "Europe/London",
    "departureLocationSecurityPrograms": ["PKTransitSecurityProgramTSAPreCheck"],
    "destinationLocationSecurityPrograms": ["PKTransitSecurityProgramGlobalEntry"],
    "passengerEligibleSecurityPrograms": ["PKTransitSecurityProgramCLEAR"],
    "passengerName": {"givenName": "Jane", "familyName": "Doe"},
    "passengerCapabilities": ["PKPassengerCapabilityPriorityBoarding", "PKPassengerCapabilityCarryon"],
    "passengerAirlineSSRs": ["VGML"],
    "passengerInformationSSRs": ["INFT"],
    "passengerServiceSSRs": ["WCHR"],
    "internationalDocumentsAreVerified": true,
    "internationalDocumentsVerifiedDeclarationName": "docs_ok",
    "loungePlaceIDs": ["I63A1B2C3D4E5F607"],
    "ticketFareClass": "Economy",
    "membershipProgramName": "Skylark Miles",
    "membershipProgramNumber": "SM 1234 5678",
    "membershipProgramStatus": "Gold",
    "priorityStatus": "Priority",
    "securityScreening": "Fast Track",
    "transitProvider": "Skylark Airways",
    "transitStatus": "status_delayed",
    "transitStatusReason": "Late inbound aircraft",
    "vehicleName": "Skylark 7",
    "vehicleNumber": "D-ASKY",
    "vehicleType": "A320neo",
    "duration": 5700,
    "seats": [{"seatRow": "12", "seatNumber": "A"}],
    "silenceRequested": true
  }
})";

// The offset is in seconds east of UTC, so 7200 stands for +02:00. Year to minute are the local
// wall time at that offset: 19:30 with 7200 is the instant 17:30 UTC.
QDateTime offsetDate(int year, int month, int day, int hour, int minute, int offset)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::OffsetFromUTC, offset);
}

} // namespace

// Qt Test runs the private slots as tests, with initTestCase() before the others. A slot whose
// name ends in _data fills the table for the slot of the same name without the suffix, which then
// runs once for each row. Renaming one of a pair without the other leaves the test without its
// rows.
class SemanticTagsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typedTags_data();
    void typedTags();
    void tagsByName_data();
    void tagsByName();
    void airlineTags_data();
    void airlineTags();
    void everyAirlineTagIsKnown();
    void storeCardBalance_data();
    void storeCardBalance();
    void withoutPass();

private:
    // Translates through englishStrings; holds no tags of its own.
    std::unique_ptr<Pass> m_pass;
    // Loaded once from semanticBoardingPassJson and shared by the airline tests, which only read
    // its tags.
    std::unique_ptr<Pass> m_boardingPass;
};

// Loads the shared passes. If a check fails here, Qt Test does not run the test functions, so they
// can use both pointers without testing them again.
void SemanticTagsTest::initTestCase()
{
    m_pass = loadPass(R"({"formatVersion": 1, "eventTicket": {}})");
    QVERIFY(m_pass);
    // The translated rows depend on this: with another language chosen, "event_name" would not
    // become "Opening night", and the failures would show up far from their cause.
    QCOMPARE(m_pass->localizationLanguage(), QStringLiteral("en"));
    m_boardingPass = loadPass(semanticBoardingPassJson);
    // The cast gives null both for a pass that did not load and for one of another class, so this
    // single check covers the two cases.
    QVERIFY(qobject_cast<BoardingPass *>(m_boardingPass.get()));
}

// Each row holds a small tags object, the path to read in it and the value expected there. Most
// kinds of value have a row for good input and one for a wrong JSON type, which has to give the
// accessor's default: empty text, 0, false, an invalid date or an empty list. A new kind of tag
// needs both rows as well.
void SemanticTagsTest::typedTags_data()
{
    // Column names and types must match the QFETCH calls in typedTags(), since Qt Test looks the
    // columns up by name and checks their type at run time.
    QTest::addColumn<QByteArray>("tags");
    // The tag, and below it the property of a nested value ("seats/0/seatRow").
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");

    // A null QString inside a QVariant is still a valid variant of string type. It states that the
    // accessor returned empty text, which differs from the invalid QVariant() that
    // tagsByName_data() expects for a missing tag.
    const QString noText;
    QTest::newRow("text, translated")
        << QByteArray(R"({"eventName": "event_name"})") << QStringLiteral("eventName")
        << QVariant(QStringLiteral("Opening night"));
    QTest::newRow("text without a catalogue entry")
        << QByteArray(R"({"eventName": "Derby"})") << QStringLiteral("eventName")
        << QVariant(QStringLiteral("Derby"));
    QTest::newRow("text of the wrong type")
        << QByteArray(R"({"eventName": 7})") << QStringLiteral("eventName") << QVariant(noText);
    // Uses a key that does exist in the catalogue, so a keyword that was translated by mistake
    // would come out as "Opening night" and fail. A value without an entry would pass either way
    // and prove nothing.
    QTest::newRow("keyword, never translated")
        << QByteArray(R"({"eventType": "event_name"})") << QStringLiteral("eventType")
        << QVariant(QStringLiteral("event_name"));
    // A list is not unwrapped, even when it holds a single text that would be a fitting keyword.
    QTest::newRow("keyword of the wrong type")
        << QByteArray(R"({"eventType": ["PKEventTypeSports"]})") << QStringLiteral("eventType")
        << QVariant(noText);
    // QDateTime's == compares instants, so 19:30+02:00 equals 17:30 UTC under that operator. Keep
    // this in mind when changing the comparison: plain equality alone does not prove that the
    // stated offset was kept.
    QTest::newRow("date in the zone its text states")
        << QByteArray(R"({"eventStartDate": "2027-06-03T19:30:00+02:00"})")
        << QStringLiteral("eventStartDate") << QVariant(offsetDate(2027, 6, 3, 19, 30, 7200));
    QTest::newRow("date in UTC") << QByteArray(R"({"venueDoorsOpenDate": "2027-06-03T16:00:00Z"})")
                                 << QStringLiteral("venueDoorsOpenDate")
                                 << QVariant(QDateTime(QDate(2027, 6, 3), QTime(16, 0), Qt::UTC));
    // A number is not taken as a timestamp; dates are read from text only, and anything else gives
    // an invalid QDateTime.
    QTest::newRow("date of the wrong type")
        << QByteArray(R"({"eventStartDate": 1812345678})") << QStringLiteral("eventStartDate")
        << QVariant(QDateTime());
    QTest::newRow("text that is no date")
        << QByteArray(R"({"eventStartDate": "tonight"})") << QStringLiteral("eventStartDate")
        << QVariant(QDateTime());
    QTest::newRow("whole number") << QByteArray(R"({"flightNumber": 417})")
                                  << QStringLiteral("flightNumber") << QVariant(417);
    // Text is not converted to a number, even when it would parse: "417" gives 0, not 417.
    QTest::newRow("number written as text") << QByteArray(R"({"flightNumber": "417"})")
                                            << QStringLiteral("flightNumber") << QVariant(0);
    // A fraction is neither rounded nor cut off: 90.5 gives 0, not 90 or 91.
    QTest::newRow("number with a fraction")
        << QByteArray(R"({"duration": 90.5})") << QStringLiteral("duration") << QVariant(0);
    QTest::newRow("boolean") << QByteArray(R"({"tailgatingAllowed": true})")
                             << QStringLiteral("tailgatingAllowed") << QVariant(true);
    QTest::newRow("boolean written as text")
        << QByteArray(R"({"tailgatingAllowed": "true"})") << QStringLiteral("tailgatingAllowed")
        << QVariant(false);
    // Elements are filtered one by one, so a bad one does not discard the list. Of "band", 3,
    // "Solo" and null, the two texts stay in their order; "band" becomes "The Tides", while "Solo"
    // has no entry and passes unchanged.
    QTest::newRow("list of texts, translated, without the elements of the wrong type")
        << QByteArray(R"({"performerNames": ["band", 3, "Solo", null]})")
        << QStringLiteral("performerNames")
        << QVariant(QStringList {QStringLiteral("The Tides"), QStringLiteral("Solo")});
    // A lone text is not promoted to a list of one element.
    QTest::newRow("list of the wrong type")
        << QByteArray(R"({"performerNames": "band"})") << QStringLiteral("performerNames")
        << QVariant(QStringList());
    // Filters like the translated list, dropping the object at the end, but leaves "band" as it is
    // although the catalogue has an entry for it.
    QTest::newRow("list of keywords, never translated")
        << QByteArray(R"({"passengerServiceSSRs": ["band", "WCHR", {}]})")
        << QStringLiteral("passengerServiceSSRs")
        << QVariant(QStringList {QStringLiteral("band"), QStringLiteral("WCHR")});
    QTest::newRow("location") << QByteArray(
        R"({"venueLocation": {"latitude": 53.5, "longitude": 9.9}})")
                              << QStringLiteral("venueLocation/longitude") << QVariant(9.9);
    // A location that cannot be read has NaN coordinates and not 0, because 0, 0 is a real place.
    // NaN is not equal to itself under ==, so this row needs a comparison that accepts two NaNs as
    // a match.
    QTest::newRow("location of the wrong type")
        << QByteArray(R"({"venueLocation": [53.5, 9.9]})")
        << QStringLiteral("venueLocation/latitude") << QVariant(qQNaN());
    // The blank middle name must add neither a part nor a second space, which gives "Dr. Jane
    // Doe". The nickname is left out because other parts of the name are present; the next row
    // shows it used when it stands alone.
    QTest::newRow("person name, blank parts left out")
        << QByteArray(R"({"passengerName": {"namePrefix": "Dr.", "givenName": "Jane",
                          "middleName": " ", "familyName": "Doe", "nickname": "JD"}})")
        << QStringLiteral("passengerName/displayName") << QVariant(QStringLiteral("Dr. Jane Doe"));
    QTest::newRow("person name of a nickname alone")
        << QByteArray(R"({"passengerName": {"nickname": "JD"}})")
        << QStringLiteral("passengerName/displayName") << QVariant(QStringLiteral("JD"));
    QTest::newRow("person name of the wrong type")
        << QByteArray(R"({"passengerName": "Jane Doe"})")
        << QStringLiteral("passengerName/displayName") << QVariant(noText);
    // The amount is text in JSON and is parsed before formatting. The expected string comes from
    // the default locale rather than a literal, so the row holds on machines with different
    // regional settings. The precision of -1 asks QLocale for its own number of decimals.
    QTest::newRow("currency amount")
        << QByteArray(R"({"totalPrice": {"amount": "1234.50", "currencyCode": "EUR"}})")
        << QStringLiteral("totalPrice/displayString")
        << QVariant(QLocale().toCurrencyString(1234.5, QStringLiteral("EUR"), -1));
    // With a comma the text does not parse as a number, so it is shown as written, with the outer
    // spaces trimmed and no currency added.
    QTest::newRow("currency amount that is no number")
        << QByteArray(R"({"totalPrice": {"amount": " 12,50 ", "currencyCode": "EUR"}})")
        << QStringLiteral("totalPrice/displayString") << QVariant(QStringLiteral("12,50"));
    // Only the amount has the wrong type here; the object around it is fine. The display text is
    // then empty, and the currency code does not appear on its own.
    QTest::newRow("currency amount written as a number")
        << QByteArray(R"({"totalPrice": {"amount": 12.5, "currencyCode": "EUR"}})")
        << QStringLiteral("totalPrice/displayString") << QVariant(noText);
    QTest::newRow("currency amount of the wrong type")
        << QByteArray(R"({"totalPrice": "12.50 EUR"})") << QStringLiteral("totalPrice/amount")
        << QVariant(noText);
    // The date is given in UTC and moved to the named zone. Berlin is at +02:00 in June, so 17:30Z
    // becomes 19:30 with an offset of 7200 seconds.
    QTest::newRow("event date info in its time zone")
        << QByteArray(R"({"eventStartDateInfo": {"date": "2027-06-03T17:30:00Z",
                          "timeZone": "Europe/Berlin"}})")
        << QStringLiteral("eventStartDateInfo/date")
        << QVariant(offsetDate(2027, 6, 3, 19, 30, 7200));
    // The JSON key is "unannounced" while the property is isUnannounced, so the mapping between
    // the two names is what this row checks.
    QTest::newRow("event date info flag in the tag's spelling")
        << QByteArray(R"({"eventStartDateInfo": {"unannounced": true}})")
        << QStringLiteral("eventStartDateInfo/isUnannounced") << QVariant(true);
    QTest::newRow("event date info of the wrong type")
        << QByteArray(R"({"eventStartDateInfo": "2027-06-03T17:30:00Z"})")
        << QStringLiteral("eventStartDateInfo/date") << QVariant(QDateTime());
    // Follows a path into a list: the number in the middle picks the element, counted from zero,
    // and the last part names a property of that element.
    QTest::newRow("seats, translated")
        << QByteArray(R"({"seats": [{"seatRow": "row_label", "seatNumber": "7"}]})")
        << QStringLiteral("seats/0/seatRow") << QVariant(QStringLiteral("Row 12"));
    // A single object is not treated as a list of one seat. The path ends in "length" because an
    // empty list has no element to step into.
    QTest::newRow("seats of the wrong type") << QByteArray(R"({"seats": {"seatRow": "row_label"}})")
                                             << QStringLiteral("seats/length") << QVariant(0);
    // Reads the second network, which proves that the list keeps its order and that the fields of
    // one entry do not leak into another. The JSON key ends in "URL" but the property in "Url";
    // paths use the property's spelling.
    QTest::newRow("Wi-Fi networks")
        << QByteArray(R"({"wifiAccess": [{"ssid": "Arena", "password": "pw"},
                          {"ssid": "Lounge", "captiveTokenAuthURL": "https://wifi.example.org"}]})")
        << QStringLiteral("wifiAccess/1/captiveTokenAuthUrl")
        << QVariant(QUrl(QStringLiteral("https://wifi.example.org")));
    QTest::newRow("Wi-Fi networks of the wrong type")
        << QByteArray(R"({"wifiAccess": {"ssid": "Arena"}})") << QStringLiteral("wifiAccess/length")
        << QVariant(0);
}

// Wraps the tags in a QVariant and lets GadgetPath::at() walk the path from there, so a getter
// that is not exposed as a property would fail even if it worked from C++. Tags are built anew for
// each row; only m_pass is shared, and it supplies the translations.
void SemanticTagsTest::typedTags()
{
    QFETCH(QByteArray, tags);
    QFETCH(QString, path);
    QFETCH(QVariant, expected);

    const QVariant value
        = QVariant::fromValue(SemanticTags(Packages::jsonObject(tags), m_pass.get()));
    COMPARE_VALUE(GadgetPath::at(value, path), expected);
}

// Covers the lookup by name, which has three outcomes: a known tag goes through its typed
// accessor, an unknown one comes back as stored, and an absent one gives an invalid QVariant.
void SemanticTagsTest::tagsByName_data()
{
    QTest::addColumn<QByteArray>("tags");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("known tag, typed and translated")
        << QByteArray(R"({"eventName": "event_name"})") << QStringLiteral("eventName")
        << QVariant(QStringLiteral("Opening night"));
    // The tag is present, so the result is the accessor's 0 and not an invalid variant. A caller
    // can thus tell a malformed tag from a missing one, which the next row shows.
    QTest::newRow("known tag of the wrong type: the accessor's default") << QByteArray(
        R"({"flightNumber": "417"})") << QStringLiteral("flightNumber") << QVariant(0);
    QTest::newRow("missing known tag")
        << QByteArray("{}") << QStringLiteral("eventName") << QVariant();
    // The stored text is also a catalogue key, yet it must stay "event_name": without a property
    // there is nothing to say that the text is meant for translation.
    QTest::newRow("tag the class does not know, as stored")
        << QByteArray(R"({"venuePlaceID": "event_name"})") << QStringLiteral("venuePlaceID")
        << QVariant(QStringLiteral("event_name"));
    QTest::newRow("unknown tag holding an object")
        << QByteArray(R"({"eventLiveMessage": {"text": "soon", "level": 2}})")
        << QStringLiteral("eventLiveMessage")
        << QVariant(QVariantMap {
               {QStringLiteral("text"), QStringLiteral("soon")}, {QStringLiteral("level"), 2.0}});
    QTest::newRow("names are case-sensitive")
        << QByteArray(R"({"EventName": 5})") << QStringLiteral("EventName") << QVariant(5.0);
    QTest::newRow("a known name in other case is unknown")
        << QByteArray(R"({"EventName": 5})") << QStringLiteral("eventName") << QVariant();
}

// Besides the looked-up value, each row checks that the tags keep their source unchanged. Names
// and JSON must match the input even where a value has the wrong type or the tag is unknown, so
// reading tags never drops data. QJsonObject::keys() returns sorted names, and tagNames() has to
// give the same order.
void SemanticTagsTest::tagsByName()
{
    QFETCH(QByteArray, tags);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    const QJsonObject obj = Packages::jsonObject(tags);
    const SemanticTags semantics(obj, m_pass.get());
    QCOMPARE(semantics.value(name), expected);
    QCOMPARE(semantics.tagNames(), obj.keys());
    QCOMPARE(semantics.toJsonObject(), obj);
}

// Has one row for each tag in semanticBoardingPassJson, named after the tag. The values repeat
// those of the fixture, so a change there must be made here too, and a tag added there needs a row
// here and a higher count in everyAirlineTagIsKnown().
void SemanticTagsTest::airlineTags_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("airlineCode") << QStringLiteral("airlineCode") << QVariant(QStringLiteral("EX"));
    QTest::newRow("flightCode") << QStringLiteral("flightCode")
                                << QVariant(QStringLiteral("EX417"));
    QTest::newRow("flightNumber") << QStringLiteral("flightNumber") << QVariant(417);
    QTest::newRow("boardingGroup")
        << QStringLiteral("boardingGroup") << QVariant(QStringLiteral("B"));
    QTest::newRow("boardingSequenceNumber")
        << QStringLiteral("boardingSequenceNumber") << QVariant(QStringLiteral("112"));
    QTest::newRow("boardingZone") << QStringLiteral("boardingZone")
                                  << QVariant(QStringLiteral("3"));
    QTest::newRow("carNumber") << QStringLiteral("carNumber") << QVariant(QStringLiteral("7"));
    QTest::newRow("confirmationNumber")
        << QStringLiteral("confirmationNumber") << QVariant(QStringLiteral("ABC123"));
    // The six date rows parse the very text of the fixture, offset included. Departure times carry
    // +02:00 and arrival times +01:00, so mixing up the two ends of the trip would show as a
    // different instant.
    QTest::newRow("originalBoardingDate")
        << QStringLiteral("originalBoardingDate")
        << QVariant(
               QDateTime::fromString(QStringLiteral("2027-04-17T07:40:00+02:00"), Qt::ISODate));
    QTest::newRow("originalDepartureDate")
        << QStringLiteral("originalDepartureDate")
        << QVariant(
               QDateTime::fromString(QStringLiteral("2027-04-17T08:10:00+02:00"), Qt::ISODate));
    QTest::newRow("originalArrivalDate")
        << QStringLiteral("originalArrivalDate")
        << QVariant(
               QDateTime::fromString(QStringLiteral("2027-04-17T09:05:00+01:00"), Qt::ISODate));
    QTest::newRow("currentBoardingDate")
        << QStringLiteral("currentBoardingDate")
        << QVariant(
               QDateTime::fromString(QStringLiteral("2027-04-17T07:55:00+02:00"), Qt::ISODate));
    QTest::newRow("currentDepartureDate")
        << QStringLiteral("currentDepartureDate")
        << QVariant(
               QDateTime::fromString(QStringLiteral("2027-04-17T08:25:00+02:00"), Qt::ISODate));
    QTest::newRow("currentArrivalDate")
        << QStringLiteral("currentArrivalDate")
        << QVariant(
               QDateTime::fromString(QStringLiteral("2027-04-17T09:20:00+01:00"), Qt::ISODate));
    QTest::newRow("departureAirportCode")
        << QStringLiteral("departureAirportCode") << QVariant(QStringLiteral("BER"));
    QTest::newRow("destinationAirportCode")
        << QStringLiteral("destinationAirportCode") << QVariant(QStringLiteral("LHR"));
    // The fixture stores the key "airport_ber", so this row passes only if the text was translated
    // with the boarding pass's own catalogue. The destination's name has no entry and comes back
    // as written.
    QTest::newRow("departureAirportName")
        << QStringLiteral("departureAirportName") << QVariant(QStringLiteral("Berlin Brandenburg"));
    QTest::newRow("destinationAirportName")
        << QStringLiteral("destinationAirportName") << QVariant(QStringLiteral("London Heathrow"));
    QTest::newRow("departureCityName")
        << QStringLiteral("departureCityName") << QVariant(QStringLiteral("Berlin"));
    QTest::newRow("destinationCityName")
        << QStringLiteral("destinationCityName") << QVariant(QStringLiteral("London"));
    QTest::newRow("departureGate")
        << QStringLiteral("departureGate") << QVariant(QStringLiteral("B12"));
    QTest::newRow("destinationGate")
        << QStringLiteral("destinationGate") << QVariant(QStringLiteral("22"));
    QTest::newRow("departureTerminal")
        << QStringLiteral("departureTerminal") << QVariant(QStringLiteral("1"));
    QTest::newRow("destinationTerminal")
        << QStringLiteral("destinationTerminal") << QVariant(QStringLiteral("5"));
    QTest::newRow("departurePlatform")
        << QStringLiteral("departurePlatform") << QVariant(QStringLiteral("4"));
    QTest::newRow("destinationPlatform")
        << QStringLiteral("destinationPlatform") << QVariant(QStringLiteral("9"));
    QTest::newRow("departureStationName")
        << QStringLiteral("departureStationName") << QVariant(QStringLiteral("Berlin Hbf"));
    QTest::newRow("destinationStationName") << QStringLiteral("destinationStationName")
                                            << QVariant(QStringLiteral("London St Pancras"));
    // For the two locations one coordinate each is enough: latitude here and longitude in the next
    // row, where the negative value also checks that the sign survives.
    QTest::newRow("departureLocation")
        << QStringLiteral("departureLocation/latitude") << QVariant(52.3667);
    QTest::newRow("destinationLocation")
        << QStringLiteral("destinationLocation/longitude") << QVariant(-0.4543);
    QTest::newRow("departureLocationDescription") << QStringLiteral("departureLocationDescription")
                                                  << QVariant(QStringLiteral("Berlin, BER"));
    QTest::newRow("destinationLocationDescription") << QStringLiteral(
        "destinationLocationDescription") << QVariant(QStringLiteral("London, Heathrow"));
    QTest::newRow("departureLocationTimeZone")
        << QStringLiteral("departureLocationTimeZone") << QVariant(QStringLiteral("Europe/Berlin"));
    QTest::newRow("destinationLocationTimeZone") << QStringLiteral("destinationLocationTimeZone")
                                                 << QVariant(QStringLiteral("Europe/London"));
    QTest::newRow("departureLocationSecurityPrograms")
        << QStringLiteral("departureLocationSecurityPrograms")
        << QVariant(QStringList {QStringLiteral("PKTransitSecurityProgramTSAPreCheck")});
    QTest::newRow("destinationLocationSecurityPrograms")
        << QStringLiteral("destinationLocationSecurityPrograms")
        << QVariant(QStringList {QStringLiteral("PKTransitSecurityProgramGlobalEntry")});
    QTest::newRow("passengerEligibleSecurityPrograms")
        << QStringLiteral("passengerEligibleSecurityPrograms")
        << QVariant(QStringList {QStringLiteral("PKTransitSecurityProgramCLEAR")});
    QTest::newRow("passengerName")
        << QStringLiteral("passengerName/displayName") << QVariant(QStringLiteral("Jane Doe"));
    // The keywords must come back in the order of the JSON array, since QStringList compares
    // element by element.
    QTest::newRow("passengerCapabilities")
        << QStringLiteral("passengerCapabilities")
        << QVariant(QStringList {QStringLiteral("PKPassengerCapabilityPriorityBoarding"),
               QStringLiteral("PKPassengerCapabilityCarryon")});
    QTest::newRow("passengerAirlineSSRs")
        << QStringLiteral("passengerAirlineSSRs") << QVariant(QStringList {QStringLiteral("VGML")});
    QTest::newRow("passengerInformationSSRs") << QStringLiteral("passengerInformationSSRs")
                                              << QVariant(QStringList {QStringLiteral("INFT")});
    QTest::newRow("passengerServiceSSRs")
        << QStringLiteral("passengerServiceSSRs") << QVariant(QStringList {QStringLiteral("WCHR")});
    QTest::newRow("internationalDocumentsAreVerified")
        << QStringLiteral("internationalDocumentsAreVerified") << QVariant(true);
    // Despite the "Name" in its tag this value is a text for display: "docs_ok" has to be looked
    // up in the catalogue, as does "status_delayed" of transitStatus further down.
    QTest::newRow("internationalDocumentsVerifiedDeclarationName")
        << QStringLiteral("internationalDocumentsVerifiedDeclarationName")
        << QVariant(QStringLiteral("Documents checked"));
    QTest::newRow("loungePlaceIDs") << QStringLiteral("loungePlaceIDs")
                                    << QVariant(QStringList {QStringLiteral("I63A1B2C3D4E5F607")});
    QTest::newRow("ticketFareClass")
        << QStringLiteral("ticketFareClass") << QVariant(QStringLiteral("Economy"));
    QTest::newRow("membershipProgramName")
        << QStringLiteral("membershipProgramName") << QVariant(QStringLiteral("Skylark Miles"));
    QTest::newRow("membershipProgramNumber")
        << QStringLiteral("membershipProgramNumber") << QVariant(QStringLiteral("SM 1234 5678"));
    QTest::newRow("membershipProgramStatus")
        << QStringLiteral("membershipProgramStatus") << QVariant(QStringLiteral("Gold"));
    QTest::newRow("priorityStatus")
        << QStringLiteral("priorityStatus") << QVariant(QStringLiteral("Priority"));
    QTest::newRow("securityScreening")
        << QStringLiteral("securityScreening") << QVariant(QStringLiteral("Fast Track"));
    QTest::newRow("transitProvider")
        << QStringLiteral("transitProvider") << QVariant(QStringLiteral("Skylark Airways"));
    QTest::newRow("transitStatus")
        << QStringLiteral("transitStatus") << QVariant(QStringLiteral("Delayed"));
    QTest::newRow("transitStatusReason") << QStringLiteral("transitStatusReason")
                                         << QVariant(QStringLiteral("Late inbound aircraft"));
    QTest::newRow("vehicleName") << QStringLiteral("vehicleName")
                                 << QVariant(QStringLiteral("Skylark 7"));
    QTest::newRow("vehicleNumber")
        << QStringLiteral("vehicleNumber") << QVariant(QStringLiteral("D-ASKY"));
    QTest::newRow("vehicleType") << QStringLiteral("vehicleType")
                                 << QVariant(QStringLiteral("A320neo"));
    QTest::newRow("duration") << QStringLiteral("duration") << QVariant(5700);
    QTest::newRow("seats") << QStringLiteral("seats/0/seatNumber") << QVariant(QStringLiteral("A"));
    QTest::newRow("silenceRequested") << QStringLiteral("silenceRequested") << QVariant(true);
}

// Reads the tags through the loaded pass and not from a bare JSON object, so the path from the
// archive to semantics() is covered as well.
void SemanticTagsTest::airlineTags()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);

    COMPARE_VALUE(GadgetPath::at(QVariant::fromValue(m_boardingPass->semantics()), path), expected);
}

void SemanticTagsTest::everyAirlineTagIsKnown()
{
    // The fixture sets each tag of the format's boarding and transit section once; each is a
    // property, so none is reachable only as a raw value.
    const QStringList names = m_boardingPass->semantics().tagNames();
    // The number of distinct keys in the fixture's semantics object. It guards the loop below,
    // which would pass without checking anything if the list of names were empty.
    QCOMPARE(names.size(), 60);
    for (const QString &name : names) {
        // indexOfProperty() gives -1 for an unknown name and compares case-sensitively, so a
        // property that differs from its tag in one letter's case fails here. The tag's name is
        // printed as the message, because the loop stops at the first failure.
        QVERIFY2(SemanticTags::staticMetaObject.indexOfProperty(name.toLatin1().constData()) >= 0,
            qPrintable(name));
    }
}

// The locales differ in separators and in where the currency goes, so formatting that ignored the
// default locale could not satisfy all the rows.
void SemanticTagsTest::storeCardBalance_data()
{
    QTest::addColumn<QString>("locale");

    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("German") << QStringLiteral("de_DE");
    QTest::newRow("US English") << QStringLiteral("en_US");
}

// Gives the same amount twice, as the number 1234.5 in a field and as the text "1234.50" in the
// semantics, and expects both to be displayed alike.
void SemanticTagsTest::storeCardBalance()
{
    QFETCH(QString, locale);

    const auto pass = loadPass(R"({
        "formatVersion": 1,
        "storeCard": {"primaryFields": [{"key": "balance", "value": 1234.5, "currencyCode": "EUR"}]},
        "semantics": {"balance": {"amount": "1234.50", "currencyCode": "EUR"}}
    })");
    QVERIFY(pass);
    const CurrencyAmount balance = pass->semantics().balance();
    // The amount stays text with its trailing zero; converting it to a number and back would give
    // "1234.5".
    QCOMPARE(balance.amount(), QStringLiteral("1234.50"));
    QCOMPARE(balance.currencyCode(), QStringLiteral("EUR"));

    // The default locale is global to the process. Both strings are made while it is changed, and
    // it is set back before the comparisons, because a failing QCOMPARE returns at once and would
    // leave the wrong locale to the tests that follow.
    QLocale::setDefault(QLocale(locale));
    const QString balanceDisplay = balance.displayString();
    const QString fieldDisplay = pass->field(QStringLiteral("balance")).valueDisplayString();
    QLocale::setDefault(QLocale::system());
    // The balance reads as a field of the same amount does, in the default locale.
    QCOMPARE(balanceDisplay, fieldDisplay);
    // Agreement between the two strings is not enough, as both could be wrong in the same way.
    // This compares them with QLocale's own result for the row's locale.
    QCOMPARE(balanceDisplay, QLocale(locale).toCurrencyString(1234.5, QStringLiteral("EUR"), -1));
}

// Covers two states: tags with content but a null pass, and default-constructed tags with no
// content at all. Both must be readable without a crash.
void SemanticTagsTest::withoutPass()
{
    // Without a catalogue nothing translates, so translated texts read as empty, as a field's
    // label does; everything else reads as stored.
    const SemanticTags tags(Packages::jsonObject(R"({"eventName": "event_name",
        "eventType": "PKEventTypeMovie", "performerNames": ["band"], "flightNumber": 7,
        "seats": [{"seatRow": "12"}], "passengerName": {"givenName": "Jane"}})"),
        nullptr);
    QCOMPARE(tags.eventName(), QString());
    // The untranslated element is dropped, so the list is empty and does not hold one empty text.
    QCOMPARE(tags.performerNames(), QStringList());
    // The seat itself remains although its row reads as empty; constFirst() needs a list with at
    // least one element.
    QCOMPARE(tags.seats().constFirst().seatRow(), QString());
    QCOMPARE(tags.eventType(), QStringLiteral("PKEventTypeMovie"));
    QCOMPARE(tags.flightNumber(), 7);
    // Parts of a person's name are not translated, so they survive without a catalogue, unlike the
    // seat's row above.
    QCOMPARE(tags.passengerName().givenName(), QStringLiteral("Jane"));

    // Each kind of accessor falls back to its own empty value: no names, empty text, an invalid
    // date and NaN for a coordinate, the same defaults that malformed tags give in
    // typedTags_data().
    const SemanticTags empty;
    QVERIFY(empty.tagNames().isEmpty());
    QCOMPARE(empty.eventName(), QString());
    QVERIFY(!empty.eventStartDate().isValid());
    QVERIFY(qIsNaN(empty.venueLocation().latitude()));
}

// Runs the tests under a QCoreApplication, so no display is needed. The include below brings in
// moc's output for the class, which is required because Q_OBJECT is used in a source file and not
// in a header.
QTEST_GUILESS_MAIN(SemanticTagsTest)
#include "tst_semantictags.moc"
