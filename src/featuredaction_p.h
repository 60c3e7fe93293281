// Internal to Ostrel, not API: the data that copies of a FeaturedAction share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class FeaturedActionPrivate : public TranslatableData
{
};

} // namespace Ostrel
