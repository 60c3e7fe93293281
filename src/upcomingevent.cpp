/*
 * Reads one event out of its JSON object afresh on each call and keeps no parsed results. Copies
 * share one immutable block holding that object and the pass's catalogue. Plain strings come
 * straight from the object, while fields, images, dates and tags are built through ValueFactory
 * with the same catalogue, so they still translate once the event and its pass are gone.
 */
#include "upcomingevent.h"

#include "eventdateinfo_p.h"
#include "eventimage_p.h"
#include "field_p.h"
#include "jsonvalues_p.h"
#include "pass_p.h"
#include "semantictags_p.h"
#include "upcomingevent_p.h"
#include "valuedata_p.h"

namespace Ostrel {

namespace {

QJsonObject urls(const UpcomingEventPrivate &d)
{
    return d.obj.value(QLatin1String("URLs")).toObject();
}

// A missing or non-object value at either level reads as an empty object, so the result is an
// empty image.
EventImage image(const UpcomingEventPrivate &d, QLatin1String key)
{
    const QJsonObject images = d.obj.value(QLatin1String("images")).toObject();
    return ValueFactory::make<EventImage>(d.catalogue, images.value(key).toObject());
}

} // namespace

// Keeps d non-null even after a move, which lets the accessors below dereference it unchecked.
OSTREL_DEFINE_VALUE_MEMBERS(UpcomingEvent)

UpcomingEvent::UpcomingEvent(const QJsonObject &obj, const Pass *pass)
    : d(std::make_shared<const UpcomingEventPrivate>(
        UpcomingEventPrivate {{PassPrivate::catalogueOf(pass), obj}}))
{ }

QString UpcomingEvent::identifier() const
{
    return d->obj.value(QLatin1String("identifier")).toString();
}

QString UpcomingEvent::name() const
{
    // Without a catalogue this is a null string even when obj holds a name.
    return translatedText(d->catalogue.get(), d->obj, QLatin1String("name"));
}

QString UpcomingEvent::type() const
{
    return d->obj.value(QLatin1String("type")).toString();
}

bool UpcomingEvent::isActive() const
{
    // The string "true" or the number 1 reads as false.
    return d->obj.value(QLatin1String("isActive")).toBool(false);
}

EventDateInfo UpcomingEvent::dateInformation() const
{
    return ValueFactory::make<EventDateInfo>(
        d->catalogue, d->obj.value(QLatin1String("dateInformation")).toObject());
}

SemanticTags UpcomingEvent::semantics() const
{
    return ValueFactory::make<SemanticTags>(
        d->catalogue, d->obj.value(QLatin1String("semantics")).toObject());
}

QList<Field> UpcomingEvent::additionalInfoFields() const
{
    // A value that is no array gives an empty list, while [{}, 5] gives two fields, the second
    // empty.
    return ValueFactory::list<Field>(
        d->catalogue, d->obj.value(QLatin1String("additionalInfoFields")));
}

QList<Field> UpcomingEvent::backFields() const
{
    return ValueFactory::list<Field>(d->catalogue, d->obj.value(QLatin1String("backFields")));
}

QList<Link> UpcomingEvent::links() const
{
    return linksOf(urls(*d));
}

QString UpcomingEvent::contactVenueEmail() const
{
    return urls(*d).value(QLatin1String("contactVenueEmail")).toString();
}

QString UpcomingEvent::contactVenuePhoneNumber() const
{
    return urls(*d).value(QLatin1String("contactVenuePhoneNumber")).toString();
}

EventImage UpcomingEvent::headerImage() const
{
    return image(*d, QLatin1String("headerImage"));
}

EventImage UpcomingEvent::venueMap() const
{
    return image(*d, QLatin1String("venueMap"));
}

QList<qint64> UpcomingEvent::auxiliaryStoreIdentifiers() const
{
    return wholeNumbers(d->obj.value(QLatin1String("auxiliaryStoreIdentifiers")));
}

} // namespace Ostrel
