/*
 * Checks how a pass reads the newer members of its format: poster styles, date intervals, upcoming
 * events, links, data detectors and more. One rich sample pass is loaded once in initTestCase()
 * and then read by the tests for the poster ticket, field groups, field details and links. The
 * other tests build a small pass from JSON text, so that one member can be varied at a time. The
 * data functions hold input and expected result side by side, and the last test gives many keys a
 * wrong type at once and expects defaults.
 */
#include "gadgetpath.h"
#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QColor>
#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

// The JSON goes into the archive as written, with nothing added: the rows of
// posterGenericStyle_data() carry no formatVersion and are still expected to load. The result may
// be null, so callers check it first.
std::unique_ptr<Pass> loadPass(const QByteArray &passJson)
{
    return std::unique_ptr<Pass>(Pass::fromData(ZipWriter::archive({{"pass.json", passJson}})));
}

// An event ticket with the given top-level members besides its style.
std::unique_ptr<Pass> eventTicketWith(const QByteArray &members)
{
    // The members are spliced in as text after a comma and before the closing brace. They must
    // therefore not be empty and must not end in a comma.
    return loadPass(R"({"formatVersion": 1, "eventTicket": {}, )" + members + '}');
}

// Text that is not an ISO date gives an invalid QDateTime, the same value that rows use for "no
// date", so the literals have to be well formed.
QDateTime date(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Keeps order and duplicates, so comparing the result checks the sequence of the fields and not
// just which ones exist.
QStringList keys(const QList<Field> &fields)
{
    QStringList result;
    for (const Field &field : fields)
        result.append(field.key());
    return result;
}

using Links = QList<QPair<QString, QString>>;

// Reduces each link to its key and the text of its URL, so that a single comparison covers count,
// order and content.
Links pairs(const QList<Link> &links)
{
    Links result;
    for (const Link &link : links)
        result.append({link.key(), link.url().toString()});
    return result;
}

} // namespace

// Lets the flag type be used as a test column and fetched again. The macro has to stand outside
// any namespace and before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(Field::DataDetectors)

class CurrentFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot by name before the others and runs none of them if it fails, which
    // is why they use m_poster without checking it for null.
    void initTestCase();
    void posterEventTicket_data();
    void posterEventTicket();
    void relevantDates_data();
    void relevantDates();
    void relevantDateFallback_data();
    void relevantDateFallback();
    void fieldGroups();
    void posterGenericStyle_data();
    void posterGenericStyle();
    void fieldDetails_data();
    void fieldDetails();
    void links();
    void wrongTypes();

private:
    // Owned by the test object for the whole run and shared by several tests, which only read from
    // it. A test that changed it would affect those after it.
    std::unique_ptr<Pass> m_poster;
};

void CurrentFormatTest::initTestCase()
{
    m_poster.reset(Pass::fromData(Packages::posterEventTicket()));
    QVERIFY(m_poster);
    // Several expected texts are translations, such as the markup found for "rules_markup" in
    // fieldDetails_data(). Checking the language here makes a wrong choice show up once, at its
    // cause, rather than as many differing strings.
    QCOMPARE(m_poster->localizationLanguage(), QStringLiteral("en"));
}

void CurrentFormatTest::posterEventTicket_data()
{
    // A path through the pass's meta-object, as QML reads it, and the value expected there.
    QTest::addColumn<QString>("path");
    // Expected values are variants, so their C++ type belongs to the expectation: a list length is
    // an int, a scale a double and a size a qint64.
    QTest::addColumn<QVariant>("expected");

    // The path also serves as the name of the row, so a path should appear once in the table.
    const auto row = [](const char *path, const QVariant &expected) {
        QTest::newRow(path) << QString::fromLatin1(path) << expected;
    };
    const QString none;
    // A path is split at slashes: a name reads a property, a number picks an entry of a list
    // counted from 0, and "length" gives the number of entries, as in QML.
    row("relevantDates/length", 3);
    row("relevantDates/0/startDate", date("2027-08-15T13:00:00+02:00"));
    row("relevantDates/1/endDate", date("2027-08-14T20:30:00Z"));
    // Start and end are the same here: an interval that is a single moment has both set rather
    // than an empty end.
    row("relevantDates/2/startDate", date("2027-08-21T18:30:00+02:00"));
    row("relevantDates/2/endDate", date("2027-08-21T18:30:00+02:00"));
    // This is 14 August, although the first interval starts on 15 August, so the first entry does
    // not decide. relevantDateFallback_data() tests the rule by itself.
    row("relevantDate", date("2027-08-14T15:00:00Z"));
    row("additionalInfoFields/length", 4);
    row("additionalInfoFields/0/label", QStringLiteral("Doors open"));
    row("footerFields/0/value", QStringLiteral("Enjoy the match"));
    row("hasPosterGenericStyle", false);
    row("semantics/eventName", QStringLiteral("Home season"));
    row("semantics/venueName", QStringLiteral("Riverside Arena"));
    row("semantics/eventType", QStringLiteral("PKEventTypeSports"));
    row("semantics/eventStartDate", date("2027-08-14T18:30:00+02:00"));
    row("semantics/performerNames",
        QStringList {QStringLiteral("Riverside SC"), QStringLiteral("Harbour Vikings")});

    row("upcomingEvents/length", 2);
    row("upcomingEvents/0/identifier", QStringLiteral("match-01"));
    row("upcomingEvents/0/name", QStringLiteral("Riverside SC v Harbour Vikings"));
    row("upcomingEvents/0/type", QStringLiteral("event"));
    row("upcomingEvents/0/isActive", true);
    row("upcomingEvents/0/dateInformation/date", date("2027-08-14T18:30:00+02:00"));
    row("upcomingEvents/0/dateInformation/timeZone", QStringLiteral("Europe/Berlin"));
    row("upcomingEvents/0/dateInformation/isAllDay", false);
    row("upcomingEvents/0/semantics/venueName", QStringLiteral("Riverside Arena"));
    row("upcomingEvents/0/semantics/awayTeamName", QStringLiteral("Harbour Vikings"));
    row("upcomingEvents/0/semantics/venueLocation/latitude", 53.5461);
    row("upcomingEvents/0/semantics/seats/0/seatRow", QStringLiteral("Row 14"));
    row("upcomingEvents/0/additionalInfoFields/0/label", QStringLiteral("Kick-off"));
    row("upcomingEvents/0/backFields/0/value", QStringLiteral("Valid for this match only."));
    row("upcomingEvents/0/contactVenueEmail", QStringLiteral("match@arena.example.org"));
    row("upcomingEvents/0/contactVenuePhoneNumber", QStringLiteral("+49 40 555 0101"));
    // The http and file: sources are dropped; the https ones keep their order.
    row("upcomingEvents/0/headerImage/sources/length", 2);
    row("upcomingEvents/0/headerImage/sources/0/url",
        QUrl(QStringLiteral("https://cdn.arena.example.org/match-01@2x.png")));
    row("upcomingEvents/0/headerImage/sources/0/sha256", QStringLiteral("9f2c1a5e"));
    row("upcomingEvents/0/headerImage/sources/0/scale", 2.0);
    row("upcomingEvents/0/headerImage/sources/0/size", qint64(180000));
    row("upcomingEvents/0/headerImage/sources/1/url",
        QUrl(QStringLiteral("https://cdn.arena.example.org/match-01.png")));
    row("upcomingEvents/0/headerImage/sources/1/scale", 1.0);
    row("upcomingEvents/0/headerImage/reusesExisting", false);
    // An image can refer to an existing one and have no sources of its own; the list is then
    // empty, not missing.
    row("upcomingEvents/0/venueMap/reusesExisting", true);
    row("upcomingEvents/0/venueMap/sources/length", 0);
    // The element type is spelled out because the variant must hold a QList<qint64>. Identifiers
    // such as 6441234567 exceed 4294967295 and would not fit 32 bits.
    row("upcomingEvents/0/auxiliaryStoreIdentifiers",
        QVariant::fromValue(QList<qint64> {6441234567}));

    // The second event takes the other side of many cases: it is not active, has no date and no
    // contact address, and its header image reuses an existing one while its venue map has a
    // source.
    row("upcomingEvents/1/isActive", false);
    row("upcomingEvents/1/name", QStringLiteral("Cup round two"));
    // An event without a known date gives an invalid QDateTime; the flags in the rows below tell
    // how the missing date is to be understood.
    row("upcomingEvents/1/dateInformation/date", QDateTime());
    row("upcomingEvents/1/dateInformation/isAllDay", true);
    row("upcomingEvents/1/dateInformation/ignoresTimeComponents", true);
    row("upcomingEvents/1/dateInformation/isUnannounced", true);
    row("upcomingEvents/1/dateInformation/isUndetermined", true);
    row("upcomingEvents/1/semantics/eventStartDateInfo/isUndetermined", true);
    row("upcomingEvents/1/additionalInfoFields/0/value", QStringLiteral("Date to follow"));
    // A JSON number in a field comes back as a double, so 2 is expected as 2.0.
    row("upcomingEvents/1/backFields/0/value", 2.0);
    // The pass itself has a contact address, as a row further down shows, but the event does not
    // inherit it.
    row("upcomingEvents/1/contactVenueEmail", none);
    row("upcomingEvents/1/headerImage/reusesExisting", true);
    row("upcomingEvents/1/venueMap/sources/0/scale", 1.0);
    row("upcomingEvents/1/venueMap/sources/0/size", qint64(0));
    row("upcomingEvents/1/auxiliaryStoreIdentifiers", QVariant::fromValue(QList<qint64>()));

    row("contactVenueEmail", QStringLiteral("boxoffice@arena.example.org"));
    row("contactVenuePhoneNumber", QStringLiteral("+49 40 555 0100"));
    row("transitProviderEmail", QStringLiteral("desk@transit.example.org"));
    row("transitProviderPhoneNumber", QStringLiteral("+49 40 555 0200"));
    row("appLaunchUrl", QUrl(QStringLiteral("riverside-arena://season/77")));
    row("associatedStoreIdentifiers", QVariant::fromValue(QList<qint64> {1234567890, 6446123456}));
    row("auxiliaryStoreIdentifiers", QVariant::fromValue(QList<qint64> {987654321}));
    // The expected object is parsed from text as well, so the comparison is between JSON values
    // and does not depend on spacing or the order of keys.
    row("userInfo",
        QVariant::fromValue(
            QJsonValue(Packages::jsonObject(R"({"tier": "gold", "visits": [1, 2]})"))));
    row("isSharingProhibited", true);
    row("beacons/0/proximityUuid", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    row("beacons/0/majorNumber", 4);
    row("beacons/0/minorNumber", 12);
    row("beacons/0/relevantText", QStringLiteral("Welcome"));
    // -1 cannot be a real beacon number, since those run from 0 to 65535. That keeps a beacon
    // without a number apart from one whose number is 0.
    row("beacons/1/majorNumber", -1);
    row("beacons/1/minorNumber", -1);
    row("hasNfc", true);
    row("nfc/message", QStringLiteral("nfc-message"));
    row("nfc/encryptionPublicKey", QStringLiteral("a2V5"));
    row("nfc/requiresAuthentication", true);
    row("eventLogoText", QStringLiteral("Riverside SC"));
    row("hasFooterBackgroundColor", true);
    row("footerBackgroundColor", QColor(0, 90, 60));
    row("suppressesHeaderDarkening", true);
    row("usesAutomaticColors", true);
    row("featuredActions/0/identifier", QStringLiteral("schedule"));
    row("featuredActions/0/type", QStringLiteral("viewSchedule"));
    row("featuredActions/0/url", QUrl(QStringLiteral("https://arena.example.org/schedule")));
    row("featuredActions/1/type", QStringLiteral("watchTrailer"));
    row("featuredActions/1/url", QUrl());
}

void CurrentFormatTest::posterEventTicket()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);

    // Every row starts again at the pass and walks down to the value, so a failure concerns that
    // one path.
    COMPARE_VALUE(GadgetPath::at(QVariant::fromValue(m_poster.get()), path), expected);
}

void CurrentFormatTest::relevantDates_data()
{
    // The input is raw JSON text rather than a list of dates, which allows entries and containers
    // of the wrong type.
    QTest::addColumn<QByteArray>("relevantDates");
    QTest::addColumn<QList<QDateTime>>("starts");
    QTest::addColumn<QList<QDateTime>>("ends");

    const QDateTime start = date("2027-08-14T17:00:00+02:00");
    const QDateTime end = date("2027-08-14T22:30:00+02:00");
    QTest::newRow("interval") << QByteArray(R"([{"startDate": "2027-08-14T17:00:00+02:00",
                           "endDate": "2027-08-14T22:30:00+02:00"}])")
                              << QList<QDateTime> {start} << QList<QDateTime> {end};
    QTest::newRow("single moment") << QByteArray(R"([{"date": "2027-08-14T17:00:00+02:00"}])")
                                   << QList<QDateTime> {start} << QList<QDateTime> {start};
    QTest::newRow("single moment in the earlier spelling")
        << QByteArray(R"([{"relevantDate": "2027-08-14T17:00:00+02:00"}])")
        << QList<QDateTime> {start} << QList<QDateTime> {start};
    // A missing end is filled with the start, so callers get an end wherever they get a start.
    QTest::newRow("start without an end reads as a moment")
        << QByteArray(R"([{"startDate": "2027-08-14T17:00:00+02:00"}])") << QList<QDateTime> {start}
        << QList<QDateTime> {start};
    // Four entries go in and four come out: the first three have invalid dates and the last keeps
    // index 3. Dropping unreadable entries would shift the later ones.
    QTest::newRow("entries without a readable date keep their place")
        << QByteArray(R"([3, {"startDate": "soon"}, {}, {"date": "2027-08-14T17:00:00+02:00"}])")
        << QList<QDateTime> {QDateTime(), QDateTime(), QDateTime(), start}
        << QList<QDateTime> {QDateTime(), QDateTime(), QDateTime(), start};
    // A lone object is not taken as a list of one entry, even though it would be valid inside an
    // array.
    QTest::newRow("not an array") << QByteArray(R"({"date": "2027-08-14T17:00:00+02:00"})")
                                  << QList<QDateTime>() << QList<QDateTime>();
}

void CurrentFormatTest::relevantDates()
{
    QFETCH(QByteArray, relevantDates);
    QFETCH(QList<QDateTime>, starts);
    QFETCH(QList<QDateTime>, ends);

    const auto pass = eventTicketWith(R"("relevantDates": )" + relevantDates);
    QVERIFY(pass);
    const QList<DateInterval> intervals = pass->relevantDates();
    // Must come before the loop, which uses the index of one list in the other two.
    QCOMPARE(intervals.size(), starts.size());
    for (qsizetype i = 0; i < intervals.size(); ++i) {
        COMPARE_VALUE(intervals[i].startDate(), starts[i]);
        COMPARE_VALUE(intervals[i].endDate(), ends[i]);
    }
}

void CurrentFormatTest::relevantDateFallback_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QDateTime>("expected");

    // In UTC the three starts are 15 August 11:00, 14 August 15:00 and 21 August 16:30. The
    // earliest stands in the middle, so taking the first or the last entry would give a wrong
    // result.
    const QByteArray intervals = R"("relevantDates": [
        {"startDate": "2027-08-15T13:00:00+02:00", "endDate": "2027-08-15T18:00:00+02:00"},
        {"startDate": "2027-08-14T15:00:00Z", "endDate": "2027-08-14T20:30:00Z"},
        {"date": "2027-08-21T18:30:00+02:00"}])";
    QTest::newRow("relevantDate alone")
        << QByteArray(R"("relevantDate": "2027-09-01T20:00:00+02:00")")
        << date("2027-09-01T20:00:00+02:00");
    QTest::newRow("no relevantDate: the earliest start, wherever it stands")
        << intervals << date("2027-08-14T15:00:00Z");
    // The intervals start on 14 August, yet the date of 1 September wins: a readable relevantDate
    // is final and is not compared with them. The first part ends in a comma because the two texts
    // are joined.
    QTest::newRow("relevantDate present: no fallback, though an interval starts earlier")
        << QByteArray(R"("relevantDate": "2027-09-01T20:00:00+02:00", )") + intervals
        << date("2027-09-01T20:00:00+02:00");
    // A value that cannot be read is treated like a missing one, here because of its text and in
    // the next row because of its type.
    QTest::newRow("unreadable relevantDate falls back")
        << QByteArray(R"("relevantDate": "next week", )") + intervals
        << date("2027-08-14T15:00:00Z");
    QTest::newRow("relevantDate of the wrong type falls back")
        << QByteArray(R"("relevantDate": 1812345678, )") + intervals
        << date("2027-08-14T15:00:00Z");
    // "soon" and 7 give no start and must not count as the earliest. The third entry uses the
    // older key inside the list, which feeds the fallback like any other start.
    QTest::newRow("entries without a readable start are passed over")
        << QByteArray(R"("relevantDates": [{"startDate": "soon"}, 7,
                         {"relevantDate": "2027-08-21T18:30:00+02:00"}])")
        << date("2027-08-21T18:30:00+02:00");
    // With no start to fall back on, the result is an invalid date.
    QTest::newRow("neither") << QByteArray(R"("relevantDates": [{}])") << QDateTime();
}

void CurrentFormatTest::relevantDateFallback()
{
    QFETCH(QByteArray, members);
    QFETCH(QDateTime, expected);

    const auto pass = eventTicketWith(members);
    QVERIFY(pass);
    COMPARE_VALUE(pass->relevantDate(), expected);
}

void CurrentFormatTest::fieldGroups()
{
    // The new groups come after the first five wherever all fields are walked.
    const QStringList all = {QStringLiteral("season"), QStringLiteral("seat"),
        QStringLiteral("doors"), QStringLiteral("hotline"), QStringLiteral("rules"),
        QStringLiteral("gate"), QStringLiteral("footer")};
    // In this order the additional info field "gate" comes before the footer field, whatever their
    // order in pass.json.
    QCOMPARE(keys(m_poster->fields()), all);
    // A QVariantMap keeps its keys sorted, so the walking order above is lost in it and a sorted
    // copy is needed for the comparison.
    QStringList sorted = all;
    sorted.sort();
    QCOMPARE(m_poster->fieldsVariantMap().keys(), sorted);
    // Looking a field up by key has to reach the newer groups as well, and must give the complete
    // field with its label, value and semantics.
    QCOMPARE(m_poster->field(QStringLiteral("gate")).label(), QStringLiteral("Gate"));
    QCOMPARE(m_poster->field(QStringLiteral("footer")).value(),
        QVariant(QStringLiteral("Enjoy the match")));
    QCOMPARE(m_poster->field(QStringLiteral("gate")).semantics().venueEntranceGate(),
        QStringLiteral("North gate"));
}

void CurrentFormatTest::posterGenericStyle_data()
{
    QTest::addColumn<QByteArray>("passJson");
    QTest::addColumn<Pass::Type>("type");
    QTest::addColumn<bool>("hasPosterGenericStyle");
    QTest::addColumn<QStringList>("fieldKeys");

    // The groups are written in a different order from the one expected below, with backFields
    // last here but first in the result. That shows the order of the result does not come from the
    // JSON.
    const QByteArray poster = R"("posterGeneric": {
        "headerFields": [{"key": "tier", "value": "Gold"}],
        "primaryFields": [{"key": "member", "value": "Jane Doe"}],
        "footerFields": [{"key": "since", "value": "2019"}],
        "additionalInfoFields": [{"key": "terms", "value": "Members only"}],
        "backFields": [{"key": "contact", "value": "+49 40 555"}]})";
    QTest::newRow("poster-generic style alone: a generic pass reading its groups")
        << "{" + poster + "}" << Pass::Generic << true
        << QStringList {QStringLiteral("contact"), QStringLiteral("tier"), QStringLiteral("member"),
               QStringLiteral("terms"), QStringLiteral("since")};
    // Only "balance" is expected: the groups of the two styles are not merged. The poster flag is
    // still true, since it reports that the style exists and not that its fields are used.
    QTest::newRow("with a classic style, which keeps its style and its groups")
        << R"({"storeCard": {"primaryFields": [{"key": "balance", "value": 5}]}, )" + poster + "}"
        << Pass::StoreCard << true << QStringList {QStringLiteral("balance")};
    // Both styles give the type Generic, so the field keys alone show which one was read: "plain"
    // belongs to the classic style.
    QTest::newRow("with the generic style, whose groups count")
        << R"({"generic": {"primaryFields": [{"key": "plain", "value": 1}]}, )" + poster + "}"
        << Pass::Generic << true << QStringList {QStringLiteral("plain")};
    QTest::newRow("classic style alone")
        << QByteArray(R"({"coupon": {}})") << Pass::Coupon << false << QStringList();
}

void CurrentFormatTest::posterGenericStyle()
{
    QFETCH(QByteArray, passJson);
    QFETCH(Pass::Type, type);
    QFETCH(bool, hasPosterGenericStyle);
    QFETCH(QStringList, fieldKeys);

    const auto pass = loadPass(passJson);
    QVERIFY(pass);
    QCOMPARE(pass->type(), type);
    QCOMPARE(pass->hasPosterGenericStyle(), hasPosterGenericStyle);
    // Compares order as well as content, and an empty list where the style has no fields.
    QCOMPARE(keys(pass->fields()), fieldKeys);
}

void CurrentFormatTest::fieldDetails_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<Field::DataDetectors>("detectors");
    QTest::addColumn<QString>("attributedValue");
    QTest::addColumn<QString>("plainText");

    // The full set is what a field gets when it does not restrict detection in a readable way.
    const Field::DataDetectors all = Field::DetectPhoneNumbers | Field::DetectLinks
        | Field::DetectAddresses | Field::DetectCalendarEvents;
    QTest::newRow("nothing set: every detector")
        << QByteArray(R"({"key": "k", "value": "v"})") << all << QString() << QString();
    // An empty list is a choice and turns all detectors off, while a missing key leaves them all
    // on. The two must not be treated alike.
    QTest::newRow("empty list: no detector")
        << QByteArray(R"({"key": "k", "dataDetectorTypes": []})") << Field::DataDetectors()
        << QString() << QString();
    QTest::newRow("two detectors")
        << QByteArray(R"({"key": "k", "dataDetectorTypes": ["PKDataDetectorTypeLink",
                          "PKDataDetectorTypeAddress"]})")
        << (Field::DetectLinks | Field::DetectAddresses) << QString() << QString();
    // Entries that are not understood drop out one by one and the rest still count. The explicit
    // conversion is needed because a single enumerator does not have the column's flag type.
    QTest::newRow("unknown names and other types ignored")
        << QByteArray(R"({"key": "k", "dataDetectorTypes": ["PKDataDetectorTypeEmail", 3,
                          "PKDataDetectorTypeCalendarEvent"]})")
        << Field::DataDetectors(Field::DetectCalendarEvents) << QString() << QString();
    // A bare string is not read as a list of one name. It counts as not set, so the result is
    // every detector and not just links.
    QTest::newRow("detectors not in a list: every detector")
        << QByteArray(R"({"key": "k", "dataDetectorTypes": "PKDataDetectorTypeLink"})") << all
        << QString() << QString();
    // "rules_markup" is a key into the translations of the sample pass. The plain text is made
    // from the translated markup: the tags go and "&amp;" becomes "&".
    QTest::newRow("attributed value, translated, and its plain text")
        << QByteArray(R"({"key": "k", "value": "v", "attributedValue": "rules_markup"})") << all
        << QStringLiteral("<a href='https://arena.example.org/rules'>Stadium rules</a> &amp; more")
        << QStringLiteral("Stadium rules & more");
    // A number is not turned into text, and the ordinary value "v" does not take its place.
    QTest::newRow("attributed value that is a number")
        << QByteArray(R"({"key": "k", "value": "v", "attributedValue": 42})") << all << QString()
        << QString();
}

void CurrentFormatTest::fieldDetails()
{
    QFETCH(QByteArray, field);
    QFETCH(Field::DataDetectors, detectors);
    QFETCH(QString, attributedValue);
    QFETCH(QString, plainText);

    // The field is built directly from JSON, without a pass of its own around it. The sample pass
    // is handed in because the translated row needs its strings.
    const Field read(Packages::jsonObject(field), m_poster.get());
    QCOMPARE(read.dataDetectorTypes(), detectors);
    QCOMPARE(read.attributedValue(), attributedValue);
    QCOMPARE(read.attributedValuePlainText(), plainText);
}

void CurrentFormatTest::links()
{
    // Only links a user may follow, in the order of the format's reference, whatever the
    // order in pass.json: ftp:, javascript: and a number are left out.
    const Links passLinks = {
        {QStringLiteral("accessibilityURL"), QStringLiteral("tel:+49-40-5550199")},
        {QStringLiteral("addOnURL"), QStringLiteral("mailto:addons@arena.example.org")},
        {QStringLiteral("bagPolicyURL"), QStringLiteral("https://arena.example.org/bags")},
        {QStringLiteral("contactVenueWebsite"), QStringLiteral("https://arena.example.org")},
        {QStringLiteral("parkingInformationURL"),
            QStringLiteral("http://arena.example.org/parking")},
        {QStringLiteral("upgradeURL"), QStringLiteral("https://arena.example.org/upgrade")},
    };
    // http: is accepted for a link, along with https:, mailto: and tel:, whereas image sources in
    // the upcoming events must be https:.
    QCOMPARE(pairs(m_poster->links()), passLinks);

    const QList<UpcomingEvent> events = m_poster->upcomingEvents();
    // Checked before the entries are accessed by index below.
    QCOMPARE(events.size(), 2);
    const Links firstEvent = {
        {QStringLiteral("bagPolicyURL"), QStringLiteral("https://arena.example.org/bags")},
        {QStringLiteral("merchandiseURL"),
            QStringLiteral("https://arena.example.org/shop/match-01")},
    };
    QCOMPARE(pairs(events[0].links()), firstEvent);
    // The second event lists just its own link. The bag policy of the pass is not handed down, so
    // where the first event shows one it has its own.
    const Links secondEvent = {{QStringLiteral("directionsInformationURL"),
        QStringLiteral("https://elbepark.example.org/directions")}};
    QCOMPARE(pairs(events[1].links()), secondEvent);
}

void CurrentFormatTest::wrongTypes()
{
    // Every key of the current format with a type it cannot have reads as the default.
    const auto pass = loadPass(R"({
        "formatVersion": 1,
        "eventTicket": {"additionalInfoFields": {"key": "a"}, "footerFields": "f"},
        "relevantDates": {"date": "2027-08-14T17:00:00+02:00"},
        "semantics": ["eventName"],
        "upcomingPassInformation": {"identifier": "e"},
        "bagPolicyURL": {"url": "https://arena.example.org/bags"},
        "contactVenueEmail": 5,
        "appLaunchURL": 5,
        "associatedStoreIdentifiers": 1234567890,
        "userInfo": null,
        "sharingProhibited": "true",
        "beacons": "b",
        "nfc": ["message"],
        "eventLogoText": 5,
        "footerBackgroundColor": 5,
        "suppressHeaderDarkening": 1,
        "useAutomaticColors": "true",
        "featuredActions": {"identifier": "f"}
    })");
    // A wrong type in any of these members must not keep the pass from loading; it costs only the
    // member concerned.
    QVERIFY(pass);
    // The object given here has the shape of a field, yet it is not wrapped into a list of one.
    // The same holds below for the upcoming event, the store identifier and the featured action.
    QVERIFY(pass->additionalInfoFields().isEmpty());
    QVERIFY(pass->footerFields().isEmpty());
    QVERIFY(pass->relevantDates().isEmpty());
    // No relevantDate is given, and the unusable intervals leave nothing to fall back on.
    QVERIFY(!pass->relevantDate().isValid());
    QVERIFY(pass->semantics().tagNames().isEmpty());
    QVERIFY(pass->upcomingEvents().isEmpty());
    QVERIFY(pass->links().isEmpty());
    QCOMPARE(pass->contactVenueEmail(), QString());
    QVERIFY(pass->appLaunchUrl().isEmpty());
    QVERIFY(pass->associatedStoreIdentifiers().isEmpty());
    QVERIFY(pass->userInfo().isNull());
    // The string "true" does not count as a boolean, and neither does the number 1 for
    // suppressHeaderDarkening below: values are not converted between JSON types.
    QVERIFY(!pass->isSharingProhibited());
    QVERIFY(pass->beacons().isEmpty());
    QVERIFY(!pass->hasNfc());
    // nfc() can be called even when hasNfc() is false and then gives an object with empty values.
    QCOMPARE(pass->nfc().message(), QString());
    QCOMPARE(pass->eventLogoText(), QString());
    // As with the other colours, a number does not count as present, so both the flag and the
    // colour are checked.
    QVERIFY(!pass->hasFooterBackgroundColor());
    QVERIFY(!pass->footerBackgroundColor().isValid());
    QVERIFY(!pass->suppressesHeaderDarkening());
    QVERIFY(!pass->usesAutomaticColors());
    QVERIFY(pass->featuredActions().isEmpty());
    QVERIFY(!pass->hasPosterGenericStyle());
}

// Runs with a QCoreApplication and so needs no display; QColor is a plain value class and works
// without one. The moc file has to be included after it because the test class is declared in a
// source file.
QTEST_GUILESS_MAIN(CurrentFormatTest)
#include "tst_currentformat.moc"
