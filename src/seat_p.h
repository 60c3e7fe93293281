// Internal to Ostrel, not API: the data that copies of a Seat share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class SeatPrivate : public TranslatableData
{
};

} // namespace Ostrel
