// Internal to Ostrel, not API: the data that copies of an UpcomingEvent share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class UpcomingEventPrivate : public TranslatableData
{
};

} // namespace Ostrel
