// Internal to Ostrel, not API: the data that copies of an NfcPayload share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class NfcPayloadPrivate : public TranslatableData
{
};

} // namespace Ostrel
