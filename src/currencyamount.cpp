#include "currencyamount.h"

#include "currencyamount_p.h"
#include "jsonvalues_p.h"
#include "valuedata_p.h"

#include <QtNumeric>

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(CurrencyAmount)

QString CurrencyAmount::amount() const
{
    return d->obj.value(QLatin1String("amount")).toString();
}

QString CurrencyAmount::currencyCode() const
{
    return d->obj.value(QLatin1String("currencyCode")).toString();
}

QString CurrencyAmount::displayString() const
{
    const QString text = amount().trimmed();
    bool ok = false;
    // Amounts are written with a decimal point, whatever the locale; infinities are no money.
    const double number = text.toDouble(&ok);
    return ok && qIsFinite(number) ? numberDisplayString(number, currencyCode()) : text;
}

} // namespace Ostrel
