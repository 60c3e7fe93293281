#include "eventimage.h"

#include "eventimage_p.h"
#include "remoteimage_p.h"
#include "valuedata_p.h"

#include <algorithm>

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(EventImage)

bool EventImage::reusesExisting() const
{
    return d->obj.value(QLatin1String("reuseExisting")).toBool(false);
}

QList<RemoteImage> EventImage::sources() const
{
    QList<RemoteImage> sources
        = ValueFactory::list<RemoteImage>(d->catalogue, d->obj.value(QLatin1String("URLs")));
    // A picture from anywhere but https could be read, or replaced, on its way.
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                      [](const RemoteImage &source) { return source.url().isEmpty(); }),
        sources.end());
    return sources;
}

} // namespace Ostrel
