// Internal to Ostrel, not API: the data that copies of a SemanticTags value share.
#pragma once

#include "translation_p.h"

namespace Ostrel {

class SemanticTagsPrivate : public TranslatableData
{
};

} // namespace Ostrel
