// Internal to Ostrel, not API: the data that copies of a CurrencyAmount share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class CurrencyAmountPrivate : public TranslatableData
{
};

} // namespace Ostrel
