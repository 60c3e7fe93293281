#pragma once

#include "currencyamount.h"
#include "eventdateinfo.h"
#include "location.h"
#include "ostrel_export.h"
#include "personname.h"
#include "seat.h"
#include "wifinetwork.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace Ostrel {

class Pass;
class SemanticTagsPrivate;
struct ValueFactory;

/*!
 * The semantic tags of a pass, of one of its fields or of an upcoming event: facts that
 * machines can read, such as a flight's gates or an event's venue, with one typed accessor
 * for each tag of the format.
 *
 * Texts come back translated through the catalogue of the pass they were read from; the
 * codes, keywords and time zones that the format does not translate come back as stored.
 * Dates are in the zone their text states. A tag that is missing or of the wrong type reads
 * as the empty or default value: an empty text or list, an invalid date, 0, false, or an
 * empty value of the nested type. Elements of a list that have the wrong type are left out.
 * Tags this class does not know stay reachable by name through value().
 *
 * Copies share their data and their pass's catalogue, so the tags stay readable, translated,
 * after the pass is destroyed. A default-constructed or moved-from value has no tags; one
 * made without a pass reads every translated text as empty.
 */
class OSTREL_EXPORT SemanticTags
{
    Q_GADGET
    Q_PROPERTY(QString airlineCode READ airlineCode CONSTANT)
    Q_PROPERTY(QString flightCode READ flightCode CONSTANT)
    Q_PROPERTY(int flightNumber READ flightNumber CONSTANT)
    Q_PROPERTY(QString boardingGroup READ boardingGroup CONSTANT)
    Q_PROPERTY(QString boardingSequenceNumber READ boardingSequenceNumber CONSTANT)
    Q_PROPERTY(QString boardingZone READ boardingZone CONSTANT)
    Q_PROPERTY(QString carNumber READ carNumber CONSTANT)
    Q_PROPERTY(QString confirmationNumber READ confirmationNumber CONSTANT)
    Q_PROPERTY(QDateTime originalBoardingDate READ originalBoardingDate CONSTANT)
    Q_PROPERTY(QDateTime originalDepartureDate READ originalDepartureDate CONSTANT)
    Q_PROPERTY(QDateTime originalArrivalDate READ originalArrivalDate CONSTANT)
    Q_PROPERTY(QDateTime currentBoardingDate READ currentBoardingDate CONSTANT)
    Q_PROPERTY(QDateTime currentDepartureDate READ currentDepartureDate CONSTANT)
    Q_PROPERTY(QDateTime currentArrivalDate READ currentArrivalDate CONSTANT)
    Q_PROPERTY(QString departureAirportCode READ departureAirportCode CONSTANT)
    Q_PROPERTY(QString destinationAirportCode READ destinationAirportCode CONSTANT)
    Q_PROPERTY(QString departureAirportName READ departureAirportName CONSTANT)
    Q_PROPERTY(QString destinationAirportName READ destinationAirportName CONSTANT)
    Q_PROPERTY(QString departureCityName READ departureCityName CONSTANT)
    Q_PROPERTY(QString destinationCityName READ destinationCityName CONSTANT)
    Q_PROPERTY(QString departureGate READ departureGate CONSTANT)
    Q_PROPERTY(QString destinationGate READ destinationGate CONSTANT)
    Q_PROPERTY(QString departureTerminal READ departureTerminal CONSTANT)
    Q_PROPERTY(QString destinationTerminal READ destinationTerminal CONSTANT)
    Q_PROPERTY(QString departurePlatform READ departurePlatform CONSTANT)
    Q_PROPERTY(QString destinationPlatform READ destinationPlatform CONSTANT)
    Q_PROPERTY(QString departureStationName READ departureStationName CONSTANT)
    Q_PROPERTY(QString destinationStationName READ destinationStationName CONSTANT)
    Q_PROPERTY(Ostrel::Location departureLocation READ departureLocation CONSTANT)
    Q_PROPERTY(Ostrel::Location destinationLocation READ destinationLocation CONSTANT)
    Q_PROPERTY(QString departureLocationDescription READ departureLocationDescription CONSTANT)
    Q_PROPERTY(QString destinationLocationDescription READ destinationLocationDescription CONSTANT)
    Q_PROPERTY(QString departureLocationTimeZone READ departureLocationTimeZone CONSTANT)
    Q_PROPERTY(QString destinationLocationTimeZone READ destinationLocationTimeZone CONSTANT)
    Q_PROPERTY(QStringList departureLocationSecurityPrograms READ departureLocationSecurityPrograms
            CONSTANT)
    Q_PROPERTY(QStringList destinationLocationSecurityPrograms READ
            destinationLocationSecurityPrograms CONSTANT)
    Q_PROPERTY(QStringList passengerEligibleSecurityPrograms READ passengerEligibleSecurityPrograms
            CONSTANT)
    Q_PROPERTY(Ostrel::PersonName passengerName READ passengerName CONSTANT)
    Q_PROPERTY(QStringList passengerCapabilities READ passengerCapabilities CONSTANT)
    Q_PROPERTY(QStringList passengerAirlineSSRs READ passengerAirlineSSRs CONSTANT)
    Q_PROPERTY(QStringList passengerInformationSSRs READ passengerInformationSSRs CONSTANT)
    Q_PROPERTY(QStringList passengerServiceSSRs READ passengerServiceSSRs CONSTANT)
    Q_PROPERTY(
        bool internationalDocumentsAreVerified READ internationalDocumentsAreVerified CONSTANT)
    Q_PROPERTY(QString internationalDocumentsVerifiedDeclarationName READ
            internationalDocumentsVerifiedDeclarationName CONSTANT)
    Q_PROPERTY(QStringList loungePlaceIDs READ loungePlaceIDs CONSTANT)
    Q_PROPERTY(QString ticketFareClass READ ticketFareClass CONSTANT)
    Q_PROPERTY(QString membershipProgramName READ membershipProgramName CONSTANT)
    Q_PROPERTY(QString membershipProgramNumber READ membershipProgramNumber CONSTANT)
    Q_PROPERTY(QString membershipProgramStatus READ membershipProgramStatus CONSTANT)
    Q_PROPERTY(QString priorityStatus READ priorityStatus CONSTANT)
    Q_PROPERTY(QString securityScreening READ securityScreening CONSTANT)
    Q_PROPERTY(QString transitProvider READ transitProvider CONSTANT)
    Q_PROPERTY(QString transitStatus READ transitStatus CONSTANT)
    Q_PROPERTY(QString transitStatusReason READ transitStatusReason CONSTANT)
    Q_PROPERTY(QString vehicleName READ vehicleName CONSTANT)
    Q_PROPERTY(QString vehicleNumber READ vehicleNumber CONSTANT)
    Q_PROPERTY(QString vehicleType READ vehicleType CONSTANT)
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(QList<Ostrel::Seat> seats READ seats CONSTANT)
    Q_PROPERTY(bool silenceRequested READ silenceRequested CONSTANT)
    Q_PROPERTY(QString eventType READ eventType CONSTANT)
    Q_PROPERTY(QString eventName READ eventName CONSTANT)
    Q_PROPERTY(QString genre READ genre CONSTANT)
    Q_PROPERTY(QDateTime eventStartDate READ eventStartDate CONSTANT)
    Q_PROPERTY(QDateTime eventEndDate READ eventEndDate CONSTANT)
    Q_PROPERTY(Ostrel::EventDateInfo eventStartDateInfo READ eventStartDateInfo CONSTANT)
    Q_PROPERTY(QString venueName READ venueName CONSTANT)
    Q_PROPERTY(QString venueRoom READ venueRoom CONSTANT)
    Q_PROPERTY(QString venueEntrance READ venueEntrance CONSTANT)
    Q_PROPERTY(QString venuePhoneNumber READ venuePhoneNumber CONSTANT)
    Q_PROPERTY(Ostrel::Location venueLocation READ venueLocation CONSTANT)
    Q_PROPERTY(QString venueRegionName READ venueRegionName CONSTANT)
    Q_PROPERTY(QString venueEntranceDoor READ venueEntranceDoor CONSTANT)
    Q_PROPERTY(QString venueEntranceGate READ venueEntranceGate CONSTANT)
    Q_PROPERTY(QString venueEntrancePortal READ venueEntrancePortal CONSTANT)
    Q_PROPERTY(QString entranceDescription READ entranceDescription CONSTANT)
    Q_PROPERTY(QDateTime venueOpenDate READ venueOpenDate CONSTANT)
    Q_PROPERTY(QDateTime venueDoorsOpenDate READ venueDoorsOpenDate CONSTANT)
    Q_PROPERTY(QDateTime venueGatesOpenDate READ venueGatesOpenDate CONSTANT)
    Q_PROPERTY(QDateTime venueBoxOfficeOpenDate READ venueBoxOfficeOpenDate CONSTANT)
    Q_PROPERTY(QDateTime venueFanZoneOpenDate READ venueFanZoneOpenDate CONSTANT)
    Q_PROPERTY(QDateTime venueParkingLotsOpenDate READ venueParkingLotsOpenDate CONSTANT)
    Q_PROPERTY(QDateTime venueCloseDate READ venueCloseDate CONSTANT)
    Q_PROPERTY(QStringList performerNames READ performerNames CONSTANT)
    Q_PROPERTY(QStringList artistIDs READ artistIDs CONSTANT)
    Q_PROPERTY(QStringList albumIDs READ albumIDs CONSTANT)
    Q_PROPERTY(QStringList playlistIDs READ playlistIDs CONSTANT)
    Q_PROPERTY(QString homeTeamName READ homeTeamName CONSTANT)
    Q_PROPERTY(QString homeTeamLocation READ homeTeamLocation CONSTANT)
    Q_PROPERTY(QString homeTeamAbbreviation READ homeTeamAbbreviation CONSTANT)
    Q_PROPERTY(QString awayTeamName READ awayTeamName CONSTANT)
    Q_PROPERTY(QString awayTeamLocation READ awayTeamLocation CONSTANT)
    Q_PROPERTY(QString awayTeamAbbreviation READ awayTeamAbbreviation CONSTANT)
    Q_PROPERTY(QString leagueName READ leagueName CONSTANT)
    Q_PROPERTY(QString leagueAbbreviation READ leagueAbbreviation CONSTANT)
    Q_PROPERTY(QString sportName READ sportName CONSTANT)
    Q_PROPERTY(QString admissionLevel READ admissionLevel CONSTANT)
    Q_PROPERTY(QString admissionLevelAbbreviation READ admissionLevelAbbreviation CONSTANT)
    Q_PROPERTY(QString attendeeName READ attendeeName CONSTANT)
    Q_PROPERTY(QString additionalTicketAttributes READ additionalTicketAttributes CONSTANT)
    Q_PROPERTY(bool tailgatingAllowed READ tailgatingAllowed CONSTANT)
    Q_PROPERTY(Ostrel::CurrencyAmount balance READ balance CONSTANT)
    Q_PROPERTY(Ostrel::CurrencyAmount totalPrice READ totalPrice CONSTANT)
    Q_PROPERTY(QList<Ostrel::WifiNetwork> wifiAccess READ wifiAccess CONSTANT)

public:
    SemanticTags();
    //! The tags of obj, a "semantics" object, translating through pass (none when pass is null).
    SemanticTags(const QJsonObject &obj, const Pass *pass);
    SemanticTags(const SemanticTags &other);
    //! Leaves other without tags, as if default-constructed.
    SemanticTags(SemanticTags &&other) noexcept;
    ~SemanticTags();
    SemanticTags &operator=(const SemanticTags &other);
    //! Leaves other without tags, as if default-constructed.
    SemanticTags &operator=(SemanticTags &&other) noexcept;

    // Boarding, airline and transit.
    QString airlineCode() const;
    QString flightCode() const;
    //! The numeric part of the flight code (123 of "EX123").
    int flightNumber() const;
    QString boardingGroup() const;
    QString boardingSequenceNumber() const;
    QString boardingZone() const;
    QString carNumber() const;
    QString confirmationNumber() const;
    QDateTime originalBoardingDate() const;
    QDateTime originalDepartureDate() const;
    QDateTime originalArrivalDate() const;
    QDateTime currentBoardingDate() const;
    QDateTime currentDepartureDate() const;
    QDateTime currentArrivalDate() const;
    QString departureAirportCode() const;
    QString destinationAirportCode() const;
    QString departureAirportName() const;
    QString destinationAirportName() const;
    QString departureCityName() const;
    QString destinationCityName() const;
    QString departureGate() const;
    QString destinationGate() const;
    QString departureTerminal() const;
    QString destinationTerminal() const;
    QString departurePlatform() const;
    QString destinationPlatform() const;
    QString departureStationName() const;
    QString destinationStationName() const;
    Location departureLocation() const;
    Location destinationLocation() const;
    QString departureLocationDescription() const;
    QString destinationLocationDescription() const;
    //! IANA zone ids ("Europe/Berlin"), as stored.
    QString departureLocationTimeZone() const;
    QString destinationLocationTimeZone() const;
    //! Keywords as stored ("PKTransitSecurityProgramTSAPreCheck", ...).
    QStringList departureLocationSecurityPrograms() const;
    QStringList destinationLocationSecurityPrograms() const;
    QStringList passengerEligibleSecurityPrograms() const;
    PersonName passengerName() const;
    //! Keywords and codes as stored ("PKPassengerCapabilityPriorityBoarding", "WCHR").
    QStringList passengerCapabilities() const;
    QStringList passengerAirlineSSRs() const;
    QStringList passengerInformationSSRs() const;
    QStringList passengerServiceSSRs() const;
    bool internationalDocumentsAreVerified() const;
    QString internationalDocumentsVerifiedDeclarationName() const;
    //! Map place identifiers of the lounges, as stored.
    QStringList loungePlaceIDs() const;
    QString ticketFareClass() const;
    QString membershipProgramName() const;
    QString membershipProgramNumber() const;
    QString membershipProgramStatus() const;
    QString priorityStatus() const;
    QString securityScreening() const;
    QString transitProvider() const;
    QString transitStatus() const;
    QString transitStatusReason() const;
    QString vehicleName() const;
    QString vehicleNumber() const;
    QString vehicleType() const;
    //! The length of the journey or event in seconds.
    int duration() const;
    //! The seats, as Pass::seats() reads those of the pass's own tags.
    QList<Seat> seats() const;
    bool silenceRequested() const;

    // Events.
    //! As stored ("PKEventTypeSports", "PKEventTypeMovie", ...).
    QString eventType() const;
    QString eventName() const;
    QString genre() const;
    QDateTime eventStartDate() const;
    QDateTime eventEndDate() const;
    EventDateInfo eventStartDateInfo() const;
    QString venueName() const;
    QString venueRoom() const;
    QString venueEntrance() const;
    QString venuePhoneNumber() const;
    Location venueLocation() const;
    QString venueRegionName() const;
    QString venueEntranceDoor() const;
    QString venueEntranceGate() const;
    QString venueEntrancePortal() const;
    QString entranceDescription() const;
    QDateTime venueOpenDate() const;
    QDateTime venueDoorsOpenDate() const;
    QDateTime venueGatesOpenDate() const;
    QDateTime venueBoxOfficeOpenDate() const;
    QDateTime venueFanZoneOpenDate() const;
    QDateTime venueParkingLotsOpenDate() const;
    QDateTime venueCloseDate() const;
    //! In decreasing significance.
    QStringList performerNames() const;
    //! Music catalogue identifiers.
    QStringList artistIDs() const;
    QStringList albumIDs() const;
    QStringList playlistIDs() const;
    QString homeTeamName() const;
    QString homeTeamLocation() const;
    QString homeTeamAbbreviation() const;
    QString awayTeamName() const;
    QString awayTeamLocation() const;
    QString awayTeamAbbreviation() const;
    QString leagueName() const;
    QString leagueAbbreviation() const;
    QString sportName() const;
    QString admissionLevel() const;
    QString admissionLevelAbbreviation() const;
    QString attendeeName() const;
    QString additionalTicketAttributes() const;
    bool tailgatingAllowed() const;

    // Store cards and any pass.
    //! A store card's balance.
    CurrencyAmount balance() const;
    CurrencyAmount totalPrice() const;
    QList<WifiNetwork> wifiAccess() const;

    //! The names of the tags present, known or not, in alphabetical order.
    Q_INVOKABLE QStringList tagNames() const;
    //! The tag called name: for a tag this class knows, the value its accessor reads (a
    //! QString, QDateTime, int, bool, QStringList or value type); for any other tag the JSON
    //! value as stored, as QJsonValue::toVariant() converts it. Invalid when the tag is missing.
    Q_INVOKABLE QVariant value(const QString &name) const;
    //! The tags as stored.
    Q_INVOKABLE QJsonObject toJsonObject() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const SemanticTagsPrivate> d;
};

} // namespace Ostrel
