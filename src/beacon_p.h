// Internal to Ostrel, not API: the data that copies of a Beacon share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class BeaconPrivate : public TranslatableData
{
};

} // namespace Ostrel
