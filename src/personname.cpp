/*
 * Reads the parts of a name from the shared JSON object on each call and joins them for display;
 * the catalogue plays no part.
 */
#include "personname.h"

#include "personname_p.h"
#include "valuedata_p.h"

#include <QStringList>

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(PersonName)

QString PersonName::givenName() const
{
    return d->obj.value(QLatin1String("givenName")).toString();
}

QString PersonName::middleName() const
{
    return d->obj.value(QLatin1String("middleName")).toString();
}

QString PersonName::familyName() const
{
    return d->obj.value(QLatin1String("familyName")).toString();
}

QString PersonName::namePrefix() const
{
    return d->obj.value(QLatin1String("namePrefix")).toString();
}

QString PersonName::nameSuffix() const
{
    return d->obj.value(QLatin1String("nameSuffix")).toString();
}

QString PersonName::nickname() const
{
    return d->obj.value(QLatin1String("nickname")).toString();
}

QString PersonName::phoneticRepresentation() const
{
    return d->obj.value(QLatin1String("phoneticRepresentation")).toString();
}

QString PersonName::displayName() const
{
    QStringList parts;
    for (const QString &part :
        {namePrefix(), givenName(), middleName(), familyName(), nameSuffix()}) {
        const QString trimmed = part.trimmed();
        // Skipping blank parts before the join keeps doubled spaces out: "Jane", an empty middle
        // name and " Doe " give "Jane Doe".
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    // One part that is not blank, even a lone prefix, is enough to keep the nickname out.
    return parts.isEmpty() ? nickname().trimmed() : parts.join(u' ');
}

} // namespace Ostrel
