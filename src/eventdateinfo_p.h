// Internal to Ostrel, not API: the data that copies of an EventDateInfo share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class EventDateInfoPrivate : public TranslatableData
{
};

} // namespace Ostrel
