// Internal to Ostrel, not API: the data that copies of a DateInterval share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class DateIntervalPrivate : public TranslatableData
{
};

} // namespace Ostrel
