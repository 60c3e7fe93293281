/*
 * Copies of a location share one immutable JSON object, which each getter searches anew; nothing
 * is validated up front.
 */
#include "location.h"

#include "location_p.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QtNumeric>

namespace Ostrel {

namespace {

// NaN marks absence because 0 is a real coordinate; test with qIsNaN(), as NaN never equals
// itself.
double coordinate(const QJsonObject &obj, QLatin1String key)
{
    // Only JSON numbers count: toDouble() of any other type gives the default.
    return obj.value(key).toDouble(qQNaN());
}

} // namespace

Location::Location()
    : d(std::make_shared<const LocationPrivate>())
{ }

Location::Location(const QJsonObject &obj)
    : d(std::make_shared<const LocationPrivate>(LocationPrivate {obj}))
{ }

// Declaring the destructor suppresses implicit moves, so std::move() copies d and the source stays
// readable.
Location::~Location() = default;

double Location::latitude() const
{
    return coordinate(d->obj, QLatin1String("latitude"));
}

double Location::longitude() const
{
    return coordinate(d->obj, QLatin1String("longitude"));
}

double Location::altitude() const
{
    return coordinate(d->obj, QLatin1String("altitude"));
}

QString Location::relevantText() const
{
    return d->obj.value(QLatin1String("relevantText")).toString();
}

} // namespace Ostrel
