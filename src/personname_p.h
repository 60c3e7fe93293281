// Internal to Ostrel, not API: the data that copies of a PersonName share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class PersonNamePrivate : public TranslatableData
{
};

} // namespace Ostrel
