/*
 * Reads a network's fields out of the shared JSON object on each call; a missing or non-string
 * text value reads as empty, and the URL goes through linkUrl first.
 */
#include "wifinetwork.h"

#include "jsonvalues_p.h"
#include "valuedata_p.h"
#include "wifinetwork_p.h"

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(WifiNetwork)

QString WifiNetwork::ssid() const
{
    return d->obj.value(QLatin1String("ssid")).toString();
}

QString WifiNetwork::password() const
{
    return d->obj.value(QLatin1String("password")).toString();
}

QString WifiNetwork::captiveToken() const
{
    return d->obj.value(QLatin1String("captiveToken")).toString();
}

QUrl WifiNetwork::captiveTokenAuthUrl() const
{
    return linkUrl(d->obj.value(QLatin1String("captiveTokenAuthURL")));
}

} // namespace Ostrel
