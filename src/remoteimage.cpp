/*
 * Reads each property from the shared JSON object when asked. Nothing is compared or measured
 * here: sha256() and size() report what the pass states, not what a download holds.
 */
#include "remoteimage.h"

#include "jsonvalues_p.h"
#include "remoteimage_p.h"
#include "valuedata_p.h"

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(RemoteImage)

QUrl RemoteImage::url() const
{
    return remoteImageUrl(d->obj.value(QLatin1String("URL")));
}

QString RemoteImage::sha256() const
{
    return d->obj.value(QLatin1String("SHA256")).toString();
}

double RemoteImage::scale() const
{
    return d->obj.value(QLatin1String("scale")).toDouble(1.0);
}

qint64 RemoteImage::size() const
{
    return d->obj.value(QLatin1String("size")).toInteger(0);
}

} // namespace Ostrel
