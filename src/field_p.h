// Internal to Ostrel, not API: the data that copies of a Field share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class FieldPrivate : public TranslatableData
{
};

} // namespace Ostrel
