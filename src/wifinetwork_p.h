// Internal to Ostrel, not API: the data that copies of a WifiNetwork share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class WifiNetworkPrivate : public TranslatableData
{
};

} // namespace Ostrel
