/*
 * Works out an interval's two ends from its JSON entry on each call, the end falling back on the
 * start.
 */
#include "dateinterval.h"

#include "dateinterval_p.h"
#include "jsonvalues_p.h"
#include "valuedata_p.h"

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(DateInterval)

QDateTime DateInterval::startDate() const
{
    for (const QLatin1String key :
        {QLatin1String("startDate"), QLatin1String("date"), QLatin1String("relevantDate")}) {
        const QDateTime date = dateValue(d->obj.value(key));
        // An unreadable date is passed over like a missing one, so the next key still gets its
        // turn.
        if (date.isValid())
            return date;
    }
    return QDateTime();
}

QDateTime DateInterval::endDate() const
{
    const QDateTime date = dateValue(d->obj.value(QLatin1String("endDate")));
    return date.isValid() ? date : startDate();
}

} // namespace Ostrel
