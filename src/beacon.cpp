#include "beacon.h"

#include "beacon_p.h"
#include "valuedata_p.h"

namespace Ostrel {

namespace {

// A beacon's major and minor numbers are 16-bit; anything else reads as none.
int beaconNumber(const QJsonObject &obj, QLatin1String key)
{
    const int number = obj.value(key).toInt(-1);
    return number >= 0 && number <= 0xFFFF ? number : -1;
}

} // namespace

OSTREL_DEFINE_VALUE_MEMBERS(Beacon)

QString Beacon::proximityUuid() const
{
    return d->obj.value(QLatin1String("proximityUUID")).toString();
}

int Beacon::majorNumber() const
{
    return beaconNumber(d->obj, QLatin1String("major"));
}

int Beacon::minorNumber() const
{
    return beaconNumber(d->obj, QLatin1String("minor"));
}

QString Beacon::relevantText() const
{
    return d->obj.value(QLatin1String("relevantText")).toString();
}

} // namespace Ostrel
