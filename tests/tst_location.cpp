/*
 * Checks how locations are read from pass JSON, alone and through a whole pass, and how a pass
 * reports its maximum distance. Most slots are fed by a _data partner that lists JSON beside the
 * expected values. Tests of a single Location parse an object directly, while those that need a
 * pass go through loadPass(), which builds a package in memory. A coordinate that cannot be read
 * is expected as NaN, so no real number, zero included, stands for a missing one.
 */
#include "location.h"
#include "packages.h"
#include "pass.h"
#include "zipwriter.h"

#include <QJsonObject>
#include <QTest>
#include <QtNumeric>

#include <limits>
#include <memory>

using namespace Ostrel;

namespace {

// What a missing or mistyped coordinate reads as.
const double missing = qQNaN();

// A generic pass with the given top-level members. Its English table (the C
// locale falls back to en.lproj) has an entry for "Near the gate", which a
// location must not use.
std::unique_ptr<Pass> loadPass(const QByteArray &members)
{
    // The object is left open here so that the members can follow, and the last brace is added
    // below. With "maxDistance": 0 the result is {"formatVersion": 1, "generic": {},
    // "maxDistance": 0}. The comma goes in only with members, as a trailing one would be invalid
    // JSON.
    QByteArray passJson = R"({"formatVersion": 1, "generic": {})";
    if (!members.isEmpty())
        passJson += ", " + members;
    passJson += '}';
    const QByteArray package = ZipWriter::archive(
        {{"pass.json", passJson}, {"en.lproj/pass.strings", R"("Near the gate" = "Translated";)"}});
    // The caller owns the pass. The tests check the pointer with QVERIFY, which leaves the test
    // function on failure, before they use it.
    return std::unique_ptr<Pass>(Pass::fromData(package));
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot
// named without that ending, which then runs once per row.
class LocationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coordinates_data();
    void coordinates();
    void relevantText_data();
    void relevantText();
    void defaultConstructed();
    void passLocations_data();
    void passLocations();
    void relevantTextUntranslated();
    void outlivesPass();
    void maximumDistance_data();
    void maximumDistance();
};

void LocationTest::coordinates_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("altitude");

    QTest::newRow("latitude and longitude only")
        << QByteArray(R"({"latitude": 52.52, "longitude": 13.405})") << 52.52 << 13.405 << missing;
    QTest::newRow("whole numbers")
        << QByteArray(R"({"latitude": 52, "longitude": -1, "altitude": 300})") << 52.0 << -1.0
        << 300.0;
    // A reader that took 0 for "not set" would give NaN here and fail the row.
    QTest::newRow("zero is a coordinate, not a missing one")
        << QByteArray(R"({"latitude": 0, "longitude": 0.0, "altitude": -0.5})") << 0.0 << 0.0
        << -0.5;
    QTest::newRow("numbers written as strings")
        << QByteArray(R"({"latitude": "52.5", "longitude": "13", "altitude": "0"})") << missing
        << missing << missing;
    QTest::newRow("null, boolean and array")
        << QByteArray(R"({"latitude": null, "longitude": true, "altitude": [1]})") << missing
        << missing << missing;
    QTest::newRow("object holding a number")
        << QByteArray(R"({"latitude": {"value": 1}, "longitude": 2})") << missing << 2.0 << missing;
    QTest::newRow("differently cased keys")
        << QByteArray(R"({"Latitude": 1, "LONGITUDE": 2, "alt": 3})") << missing << missing
        << missing;
    QTest::newRow("empty object") << QByteArray("{}") << missing << missing << missing;
}

void LocationTest::coordinates()
{
    QFETCH(QByteArray, json);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, altitude);

    // QCOMPARE takes two NaNs as equal, and a NaN as unequal to any number.
    const Location location(Packages::jsonObject(json));
    QCOMPARE(location.latitude(), latitude);
    QCOMPARE(location.longitude(), longitude);
    QCOMPARE(location.altitude(), altitude);
}

void LocationTest::relevantText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("relevantText");

    QTest::newRow("stored as given, blanks kept")
        << QByteArray(R"({"relevantText": " Store nearby "})") << QStringLiteral(" Store nearby ");
    // QString comparison treats null and empty strings as equal, so these rows do not tell which
    // of the two is returned.
    QTest::newRow("number reads as empty") << QByteArray(R"({"relevantText": 5})") << QString();
    QTest::newRow("no relevantText key") << QByteArray(R"({"latitude": 1})") << QString();
}

void LocationTest::relevantText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, relevantText);

    QCOMPARE(Location(Packages::jsonObject(json)).relevantText(), relevantText);
}

void LocationTest::defaultConstructed()
{
    const Location location;
    QVERIFY(qIsNaN(location.latitude()));
    QVERIFY(qIsNaN(location.longitude()));
    QVERIFY(qIsNaN(location.altitude()));
    QCOMPARE(location.relevantText(), QString());
}

void LocationTest::passLocations_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QList<double>>("latitudes");

    using Latitudes = QList<double>;
    QTest::newRow("no locations key") << QByteArray() << Latitudes {};
    QTest::newRow("locations an object")
        << QByteArray(R"("locations": {"latitude": 1, "longitude": 2})") << Latitudes {};
    // The string keeps its place in the list as a location without coordinates, so the object
    // after it stays at index 1.
    QTest::newRow("string before an object")
        << QByteArray(R"("locations": ["here", {"latitude": 52.5, "longitude": 13.4}])")
        << Latitudes {missing, 52.5};
    QTest::newRow("entry without coordinates is kept")
        << QByteArray(R"("locations": [{"relevantText": "Somewhere"}])") << Latitudes {missing};
    QTest::newRow("array order kept")
        << QByteArray(R"("locations": [{"latitude": 3}, {"latitude": 1}, {"latitude": 2}])")
        << Latitudes {3, 1, 2};
}

void LocationTest::passLocations()
{
    QFETCH(QByteArray, members);
    QFETCH(QList<double>, latitudes);

    const auto pass = loadPass(members);
    QVERIFY(pass);
    const QList<Location> locations = pass->locations();
    // The sizes are compared first because at() must not be called beyond the end of the expected
    // list.
    QCOMPARE(locations.size(), latitudes.size());
    // Compared one by one, since comparing whole lists would use ==, by which a NaN is unequal
    // even to itself.
    for (qsizetype i = 0; i < locations.size(); ++i)
        QCOMPARE(locations.at(i).latitude(), latitudes.at(i));
}

void LocationTest::relevantTextUntranslated()
{
    const auto pass = loadPass(R"("locations": [{"relevantText": "Near the gate"}])");
    QVERIFY(pass);
    // Shows that the string table was loaded and does translate this text. Without this check the
    // last comparison would also pass for a pass that has no translations.
    QCOMPARE(pass->lookupMessage(QStringLiteral("Near the gate")), QStringLiteral("Translated"));
    const QList<Location> locations = pass->locations();
    QCOMPARE(locations.size(), 1);
    QCOMPARE(locations.first().relevantText(), QStringLiteral("Near the gate"));
}

void LocationTest::outlivesPass()
{
    auto pass = loadPass(
        R"("locations": [{"latitude": 48.1, "longitude": 11.6, "relevantText": "Station"}])");
    QVERIFY(pass);
    // Declared outside the block so that the list is gone before the pass is destroyed. The copy
    // must then still give its values, without relying on either of them.
    Location kept;
    {
        const QList<Location> locations = pass->locations();
        QCOMPARE(locations.size(), 1);
        kept = locations.first();
    }
    pass.reset();
    QCOMPARE(kept.latitude(), 48.1);
    QCOMPARE(kept.longitude(), 11.6);
    QCOMPARE(kept.relevantText(), QStringLiteral("Station"));
}

// A whole number within the range of int is taken however it is written, so 2.0 gives 2 and 1e3
// gives 1000. Anything else, an absent key included, gives the default of 500; nothing is rounded
// or clamped.
void LocationTest::maximumDistance_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<int>("distance");

    QTest::newRow("absent") << QByteArray() << 500;
    QTest::newRow("1000") << QByteArray(R"("maxDistance": 1000)") << 1000;
    QTest::newRow("zero") << QByteArray(R"("maxDistance": 0)") << 0;
    QTest::newRow("negative") << QByteArray(R"("maxDistance": -20)") << -20;
    QTest::newRow("whole number written with a fraction")
        << QByteArray(R"("maxDistance": 2.0)") << 2;
    QTest::newRow("exponent") << QByteArray(R"("maxDistance": 1e3)") << 1000;
    QTest::newRow("largest int") << QByteArray(R"("maxDistance": 2147483647)") << 2147483647;
    // The limit is used because -2147483648 is a minus applied to 2147483648, which does not fit a
    // 32-bit int. The expression would have a wider type than the int column, and the data must
    // match the column type.
    QTest::newRow("smallest int") << QByteArray(R"("maxDistance": -2147483648)")
                                  << std::numeric_limits<int>::min();
    // 12.5 gives the default, not a truncated 12.
    QTest::newRow("fraction") << QByteArray(R"("maxDistance": 12.5)") << 500;
    // One above the largest int, so together with the "largest int" row this fixes the exact
    // limit.
    QTest::newRow("beyond int") << QByteArray(R"("maxDistance": 2147483648)") << 500;
    QTest::newRow("below int") << QByteArray(R"("maxDistance": -2147483649)") << 500;
    QTest::newRow("far beyond int") << QByteArray(R"("maxDistance": 1e10)") << 500;
    QTest::newRow("number written as a string") << QByteArray(R"("maxDistance": "1000")") << 500;
    QTest::newRow("null") << QByteArray(R"("maxDistance": null)") << 500;
    QTest::newRow("boolean") << QByteArray(R"("maxDistance": true)") << 500;
}

void LocationTest::maximumDistance()
{
    QFETCH(QByteArray, members);
    QFETCH(int, distance);

    const auto pass = loadPass(members);
    QVERIFY(pass);
    QCOMPARE(pass->maximumDistance(), distance);
}

QTEST_GUILESS_MAIN(LocationTest)
#include "tst_location.moc"
