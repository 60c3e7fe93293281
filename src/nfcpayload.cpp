/*
 * Looks each value up in the JSON object on request and returns it untranslated.
 */
#include "nfcpayload.h"

#include "nfcpayload_p.h"
#include "valuedata_p.h"

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(NfcPayload)

QString NfcPayload::message() const
{
    return d->obj.value(QLatin1String("message")).toString();
}

QString NfcPayload::encryptionPublicKey() const
{
    return d->obj.value(QLatin1String("encryptionPublicKey")).toString();
}

bool NfcPayload::requiresAuthentication() const
{
    // Only a JSON true counts: the string "true" or the number 1 gives false.
    return d->obj.value(QLatin1String("requiresAuthentication")).toBool(false);
}

} // namespace Ostrel
