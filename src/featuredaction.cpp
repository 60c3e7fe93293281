/*
 * Reads an action's members from its JSON object on each call, filtering only the URL.
 */
#include "featuredaction.h"

#include "featuredaction_p.h"
#include "jsonvalues_p.h"
#include "valuedata_p.h"

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(FeaturedAction)

QString FeaturedAction::identifier() const
{
    return d->obj.value(QLatin1String("identifier")).toString();
}

QString FeaturedAction::type() const
{
    return d->obj.value(QLatin1String("type")).toString();
}

QUrl FeaturedAction::url() const
{
    // A web URL that carries a user name or password also comes back empty.
    return linkUrl(d->obj.value(QLatin1String("url")));
}

} // namespace Ostrel
