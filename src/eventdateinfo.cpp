#include "eventdateinfo.h"

#include "eventdateinfo_p.h"
#include "jsonvalues_p.h"
#include "valuedata_p.h"

namespace Ostrel {

namespace {

// True when either spelling of a flag is true: the semantic tag writes "unannounced", an
// upcoming event's date information "isUnannounced".
bool eitherFlag(const QJsonObject &obj, QLatin1String key, QLatin1String alternative)
{
    return obj.value(key).toBool(false) || obj.value(alternative).toBool(false);
}

} // namespace

OSTREL_DEFINE_VALUE_MEMBERS(EventDateInfo)

QDateTime EventDateInfo::date() const
{
    return inTimeZone(dateValue(d->obj.value(QLatin1String("date"))), timeZone());
}

QString EventDateInfo::timeZone() const
{
    return d->obj.value(QLatin1String("timeZone")).toString();
}

bool EventDateInfo::ignoresTimeComponents() const
{
    return d->obj.value(QLatin1String("ignoreTimeComponents")).toBool(false);
}

bool EventDateInfo::isAllDay() const
{
    return d->obj.value(QLatin1String("isAllDay")).toBool(false);
}

bool EventDateInfo::isUnannounced() const
{
    return eitherFlag(d->obj, QLatin1String("isUnannounced"), QLatin1String("unannounced"));
}

bool EventDateInfo::isUndetermined() const
{
    return eitherFlag(d->obj, QLatin1String("isUndetermined"), QLatin1String("undetermined"));
}

} // namespace Ostrel
