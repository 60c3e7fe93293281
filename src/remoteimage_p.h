// Internal to Ostrel, not API: the data that copies of a RemoteImage share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class RemoteImagePrivate : public TranslatableData
{
};

} // namespace Ostrel
