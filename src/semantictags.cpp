/*
 * Reads the semantic tags of a pass from one JSON object kept beside the pass's message catalogue.
 * A small set of reader functions converts a key's value to a C++ type, and a macro makes the
 * accessors, each handing its own name as the key to the reader chosen for it. Renaming an
 * accessor therefore changes the key it reads. value() reaches the tags by name at run time and,
 * for those that are properties, ends in the same readers. Nothing is cached, so each call looks
 * up and converts again.
 */
#include "semantictags.h"

#include "currencyamount_p.h"
#include "eventdateinfo_p.h"
#include "jsonvalues_p.h"
#include "pass_p.h"
#include "personname_p.h"
#include "seat_p.h"
#include "semantictags_p.h"
#include "valuedata_p.h"
#include "wifinetwork_p.h"

#include <QMetaProperty>

namespace Ostrel {

namespace {

// The readers of the tag types, one for each type of the format.

QString text(const SemanticTagsPrivate &d, QLatin1String key)
{
    // The pointer is null when the tags were built without a pass; the text then reads as empty
    // even though the key is stored.
    return translatedText(d.catalogue.get(), d.obj, key);
}

// For values that programs compare or look up, such as a time zone or an event type. Reading them
// past the catalogue keeps a table entry that happens to match from changing them, and they still
// read without a pass.
QString keyword(const SemanticTagsPrivate &d, QLatin1String key)
{
    return d.obj.value(key).toString();
}

QDateTime date(const SemanticTagsPrivate &d, QLatin1String key)
{
    return dateValue(d.obj.value(key));
}

int wholeNumber(const SemanticTagsPrivate &d, QLatin1String key)
{
    // Gives 0 for a string such as "12", for a fraction such as 12.5 and for a number outside the
    // range of int, so 0 does not prove that the tag is stored as 0.
    return d.obj.value(key).toInt(0);
}

bool flag(const SemanticTagsPrivate &d, QLatin1String key)
{
    // Only a JSON true counts; 1 and "true" read as false, just as a missing tag does.
    return d.obj.value(key).toBool(false);
}

QStringList texts(const SemanticTagsPrivate &d, QLatin1String key)
{
    // Without a catalogue translated texts read as empty, so lists of them do too.
    return d.catalogue ? stringList(d.obj.value(key), d.catalogue.get()) : QStringList();
}

QStringList keywords(const SemanticTagsPrivate &d, QLatin1String key)
{
    // No catalogue is handed over, so codes and identifiers come as stored, also in tags without a
    // pass, where texts() gives an empty list.
    return stringList(d.obj.value(key));
}

Location location(const SemanticTagsPrivate &d, QLatin1String key)
{
    // A missing tag, or one that is not an object, becomes an empty object here, so the caller
    // gets a Location built from nothing rather than an error.
    return Location(d.obj.value(key).toObject());
}

// The value shares the catalogue and holds no pointer to these tags, so it may outlive them. A
// missing tag gives a value without content; value() can tell that case apart, since it returns an
// invalid QVariant.
template<typename Value>
Value nested(const SemanticTagsPrivate &d, QLatin1String key)
{
    return ValueFactory::make<Value>(d.catalogue, d.obj.value(key).toObject());
}

template<typename Value>
QList<Value> nestedList(const SemanticTagsPrivate &d, QLatin1String key)
{
    // The JSON value is passed on without being turned into an array first, so
    // ValueFactory::list() decides what anything other than an array gives.
    return ValueFactory::list<Value>(d.catalogue, d.obj.value(key));
}

} // namespace

// The constructor below needs the pass only while it runs, to take a share of its catalogue. With
// a null pass the catalogue is null: translated texts and lists of them are empty, while dates,
// numbers, flags and keywords still read.
OSTREL_DEFINE_VALUE_MEMBERS(SemanticTags)

SemanticTags::SemanticTags(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const SemanticTagsPrivate>(
        SemanticTagsPrivate {{PassPrivate::catalogueOf(pass), obj}}))
{ }

// One accessor for each tag, reading the key of its name through the reader of its type.
#define OSTREL_SEMANTIC_TAG(Type, reader, name)                                                    \
    Type SemanticTags::name() const                                                                \
    {                                                                                              \
        return reader(*d, QLatin1String(#name));                                                   \
    }

// Boarding, airline and transit.
OSTREL_SEMANTIC_TAG(QString, text, airlineCode)
OSTREL_SEMANTIC_TAG(QString, text, flightCode)
OSTREL_SEMANTIC_TAG(int, wholeNumber, flightNumber)
OSTREL_SEMANTIC_TAG(QString, text, boardingGroup)
OSTREL_SEMANTIC_TAG(QString, text, boardingSequenceNumber)
OSTREL_SEMANTIC_TAG(QString, text, boardingZone)
OSTREL_SEMANTIC_TAG(QString, text, carNumber)
OSTREL_SEMANTIC_TAG(QString, text, confirmationNumber)
OSTREL_SEMANTIC_TAG(QDateTime, date, originalBoardingDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, originalDepartureDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, originalArrivalDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, currentBoardingDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, currentDepartureDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, currentArrivalDate)
OSTREL_SEMANTIC_TAG(QString, text, departureAirportCode)
OSTREL_SEMANTIC_TAG(QString, text, destinationAirportCode)
OSTREL_SEMANTIC_TAG(QString, text, departureAirportName)
OSTREL_SEMANTIC_TAG(QString, text, destinationAirportName)
OSTREL_SEMANTIC_TAG(QString, text, departureCityName)
OSTREL_SEMANTIC_TAG(QString, text, destinationCityName)
OSTREL_SEMANTIC_TAG(QString, text, departureGate)
OSTREL_SEMANTIC_TAG(QString, text, destinationGate)
OSTREL_SEMANTIC_TAG(QString, text, departureTerminal)
OSTREL_SEMANTIC_TAG(QString, text, destinationTerminal)
OSTREL_SEMANTIC_TAG(QString, text, departurePlatform)
OSTREL_SEMANTIC_TAG(QString, text, destinationPlatform)
OSTREL_SEMANTIC_TAG(QString, text, departureStationName)
OSTREL_SEMANTIC_TAG(QString, text, destinationStationName)
OSTREL_SEMANTIC_TAG(Location, location, departureLocation)
OSTREL_SEMANTIC_TAG(Location, location, destinationLocation)
OSTREL_SEMANTIC_TAG(QString, text, departureLocationDescription)
OSTREL_SEMANTIC_TAG(QString, text, destinationLocationDescription)
OSTREL_SEMANTIC_TAG(QString, keyword, departureLocationTimeZone)
OSTREL_SEMANTIC_TAG(QString, keyword, destinationLocationTimeZone)
OSTREL_SEMANTIC_TAG(QStringList, keywords, departureLocationSecurityPrograms)
OSTREL_SEMANTIC_TAG(QStringList, keywords, destinationLocationSecurityPrograms)
OSTREL_SEMANTIC_TAG(QStringList, keywords, passengerEligibleSecurityPrograms)
OSTREL_SEMANTIC_TAG(PersonName, nested<PersonName>, passengerName)
OSTREL_SEMANTIC_TAG(QStringList, keywords, passengerCapabilities)
OSTREL_SEMANTIC_TAG(QStringList, keywords, passengerAirlineSSRs)
OSTREL_SEMANTIC_TAG(QStringList, keywords, passengerInformationSSRs)
OSTREL_SEMANTIC_TAG(QStringList, keywords, passengerServiceSSRs)
OSTREL_SEMANTIC_TAG(bool, flag, internationalDocumentsAreVerified)
OSTREL_SEMANTIC_TAG(QString, text, internationalDocumentsVerifiedDeclarationName)
OSTREL_SEMANTIC_TAG(QStringList, keywords, loungePlaceIDs)
OSTREL_SEMANTIC_TAG(QString, text, ticketFareClass)
OSTREL_SEMANTIC_TAG(QString, text, membershipProgramName)
OSTREL_SEMANTIC_TAG(QString, text, membershipProgramNumber)
OSTREL_SEMANTIC_TAG(QString, text, membershipProgramStatus)
OSTREL_SEMANTIC_TAG(QString, text, priorityStatus)
OSTREL_SEMANTIC_TAG(QString, text, securityScreening)
OSTREL_SEMANTIC_TAG(QString, text, transitProvider)
OSTREL_SEMANTIC_TAG(QString, text, transitStatus)
OSTREL_SEMANTIC_TAG(QString, text, transitStatusReason)
OSTREL_SEMANTIC_TAG(QString, text, vehicleName)
OSTREL_SEMANTIC_TAG(QString, text, vehicleNumber)
OSTREL_SEMANTIC_TAG(QString, text, vehicleType)
OSTREL_SEMANTIC_TAG(int, wholeNumber, duration)
OSTREL_SEMANTIC_TAG(QList<Seat>, nestedList<Seat>, seats)
OSTREL_SEMANTIC_TAG(bool, flag, silenceRequested)

// Events.
OSTREL_SEMANTIC_TAG(QString, keyword, eventType)
OSTREL_SEMANTIC_TAG(QString, text, eventName)
OSTREL_SEMANTIC_TAG(QString, text, genre)
OSTREL_SEMANTIC_TAG(QDateTime, date, eventStartDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, eventEndDate)
OSTREL_SEMANTIC_TAG(EventDateInfo, nested<EventDateInfo>, eventStartDateInfo)
OSTREL_SEMANTIC_TAG(QString, text, venueName)
OSTREL_SEMANTIC_TAG(QString, text, venueRoom)
OSTREL_SEMANTIC_TAG(QString, text, venueEntrance)
OSTREL_SEMANTIC_TAG(QString, text, venuePhoneNumber)
OSTREL_SEMANTIC_TAG(Location, location, venueLocation)
OSTREL_SEMANTIC_TAG(QString, text, venueRegionName)
OSTREL_SEMANTIC_TAG(QString, text, venueEntranceDoor)
OSTREL_SEMANTIC_TAG(QString, text, venueEntranceGate)
OSTREL_SEMANTIC_TAG(QString, text, venueEntrancePortal)
OSTREL_SEMANTIC_TAG(QString, text, entranceDescription)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueOpenDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueDoorsOpenDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueGatesOpenDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueBoxOfficeOpenDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueFanZoneOpenDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueParkingLotsOpenDate)
OSTREL_SEMANTIC_TAG(QDateTime, date, venueCloseDate)
OSTREL_SEMANTIC_TAG(QStringList, texts, performerNames)
OSTREL_SEMANTIC_TAG(QStringList, texts, artistIDs)
OSTREL_SEMANTIC_TAG(QStringList, texts, albumIDs)
OSTREL_SEMANTIC_TAG(QStringList, texts, playlistIDs)
OSTREL_SEMANTIC_TAG(QString, text, homeTeamName)
OSTREL_SEMANTIC_TAG(QString, text, homeTeamLocation)
OSTREL_SEMANTIC_TAG(QString, text, homeTeamAbbreviation)
OSTREL_SEMANTIC_TAG(QString, text, awayTeamName)
OSTREL_SEMANTIC_TAG(QString, text, awayTeamLocation)
OSTREL_SEMANTIC_TAG(QString, text, awayTeamAbbreviation)
OSTREL_SEMANTIC_TAG(QString, text, leagueName)
OSTREL_SEMANTIC_TAG(QString, text, leagueAbbreviation)
OSTREL_SEMANTIC_TAG(QString, text, sportName)
OSTREL_SEMANTIC_TAG(QString, text, admissionLevel)
OSTREL_SEMANTIC_TAG(QString, text, admissionLevelAbbreviation)
OSTREL_SEMANTIC_TAG(QString, text, attendeeName)
OSTREL_SEMANTIC_TAG(QString, text, additionalTicketAttributes)
OSTREL_SEMANTIC_TAG(bool, flag, tailgatingAllowed)

// Store cards and any pass.
OSTREL_SEMANTIC_TAG(CurrencyAmount, nested<CurrencyAmount>, balance)
OSTREL_SEMANTIC_TAG(CurrencyAmount, nested<CurrencyAmount>, totalPrice)
OSTREL_SEMANTIC_TAG(QList<WifiNetwork>, nestedList<WifiNetwork>, wifiAccess)

#undef OSTREL_SEMANTIC_TAG

QStringList SemanticTags::tagNames() const
{
    // Lists the keys in sorted order, not in that of pass.json, and includes keys that have no
    // accessor.
    return d->obj.keys();
}

QVariant SemanticTags::value(const QString &name) const
{
    const QJsonValue stored = d->obj.value(name);
    // Presence must be tested before the property is read: the accessor of a missing number would
    // give 0, which looks like a stored value. A stored JSON null is not undefined and passes this
    // test.
    if (stored.isUndefined())
        return QVariant();
    // Every property is a tag, so the meta-object is the table of the tags this class knows.
    const int index = staticMetaObject.indexOfProperty(name.toUtf8().constData());
    // A tag without a property comes back as plain converted JSON: a string untranslated, an array
    // as a list, an object as a map.
    if (index < 0)
        return stored.toVariant();
    // Runs the accessor, so its conversions apply: 12.5 under a whole-number tag comes back as 0,
    // while under an unknown name it stays 12.5.
    return staticMetaObject.property(index).readOnGadget(this);
}

QJsonObject SemanticTags::toJsonObject() const
{
    // The copy is implicitly shared, so changing it leaves these tags alone. It holds the texts as
    // stored, before translation; tags rebuilt from it need the pass again to read them.
    return d->obj;
}

} // namespace Ostrel
