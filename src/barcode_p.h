// Internal to Ostrel, not API: the data that copies of a Barcode share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class BarcodePrivate : public TranslatableData
{
};

} // namespace Ostrel
