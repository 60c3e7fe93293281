// Internal to Ostrel, not API: the data that copies of an EventImage share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class EventImagePrivate : public TranslatableData
{
};

} // namespace Ostrel
