#pragma once

#include "eventdateinfo.h"
#include "eventimage.h"
#include "field.h"
#include "link.h"
#include "ostrel_export.h"
#include "semantictags.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class QJsonObject;

namespace Ostrel {

class Pass;
class UpcomingEventPrivate;
struct ValueFactory;

/*!
 * One entry of a pass's "upcomingPassInformation": an event that the pass admits to besides
 * its own, such as the next match of a season ticket, with its date, venue, fields, links and
 * pictures.
 *
 * Texts come back translated through the pass's catalogue. Copies share their data and the
 * catalogue, so an event stays readable after its pass is destroyed. A default-constructed or
 * moved-from event reads as empty.
 */
class OSTREL_EXPORT UpcomingEvent
{
    Q_GADGET
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(bool isActive READ isActive CONSTANT)
    Q_PROPERTY(Ostrel::EventDateInfo dateInformation READ dateInformation CONSTANT)
    Q_PROPERTY(Ostrel::SemanticTags semantics READ semantics CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> additionalInfoFields READ additionalInfoFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Field> backFields READ backFields CONSTANT)
    Q_PROPERTY(QList<Ostrel::Link> links READ links CONSTANT)
    Q_PROPERTY(QString contactVenueEmail READ contactVenueEmail CONSTANT)
    Q_PROPERTY(QString contactVenuePhoneNumber READ contactVenuePhoneNumber CONSTANT)
    Q_PROPERTY(Ostrel::EventImage headerImage READ headerImage CONSTANT)
    Q_PROPERTY(Ostrel::EventImage venueMap READ venueMap CONSTANT)
    Q_PROPERTY(QList<qint64> auxiliaryStoreIdentifiers READ auxiliaryStoreIdentifiers CONSTANT)

public:
    UpcomingEvent();
    //! The event that obj, an element of "upcomingPassInformation", describes, translating
    //! its texts through pass (none when pass is null).
    UpcomingEvent(const QJsonObject &obj, const Pass *pass);
    UpcomingEvent(const UpcomingEvent &other);
    //! Leaves other an empty event, as if default-constructed.
    UpcomingEvent(UpcomingEvent &&other) noexcept;
    ~UpcomingEvent();
    UpcomingEvent &operator=(const UpcomingEvent &other);
    //! Leaves other an empty event, as if default-constructed.
    UpcomingEvent &operator=(UpcomingEvent &&other) noexcept;

    //! "identifier" as stored, unique among the pass's events; empty when missing.
    QString identifier() const;
    //! The translated "name"; empty when missing or not a string.
    QString name() const;
    //! "type" as stored ("event"); empty when missing.
    QString type() const;
    //! Whether this is the event the pass is for now; false unless "isActive" is true.
    bool isActive() const;
    //! "dateInformation"; an empty value, the date still to be determined, when missing.
    EventDateInfo dateInformation() const;
    //! The event's own semantic tags (its venue, seats, performers); none when missing.
    SemanticTags semantics() const;
    //! The fields of the event's "additionalInfoFields" and "backFields", read as a pass's
    //! fields are.
    QList<Field> additionalInfoFields() const;
    QList<Field> backFields() const;
    //! The links of its "URLs", in the order Pass::links() gives them, with the same rules.
    QList<Link> links() const;
    //! The e-mail address and phone number of "URLs", as stored; empty when missing.
    QString contactVenueEmail() const;
    QString contactVenuePhoneNumber() const;
    //! The header picture and the venue map of its "images"; empty when missing.
    EventImage headerImage() const;
    EventImage venueMap() const;
    //! The App Store identifiers of the apps for this event, as Pass reads its own.
    QList<qint64> auxiliaryStoreIdentifiers() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const UpcomingEventPrivate> d;
};

} // namespace Ostrel
