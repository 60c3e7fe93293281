/*
 * The constructor stores key and URL unfiltered in one immutable block that the getters read.
 */
#include "link.h"

#include "link_p.h"
#include "valuedata_p.h"

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(Link)

Link::Link(const QString &key, const QUrl &url)
    : d(std::make_shared<const LinkPrivate>(LinkPrivate {key, url}))
{ }

QString Link::key() const
{
    return d->key;
}

QUrl Link::url() const
{
    return d->url;
}

} // namespace Ostrel
