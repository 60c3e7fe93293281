// Internal to Ostrel, not API: the private data of a Passes bundle.
#pragma once

#include "archive/ziparchive_p.h"

#include <memory>

namespace Ostrel {

class PassesPrivate
{
public:
    // Reads the bundle in place, sharing its bytes.
    std::unique_ptr<ZipArchive> archive;
};

} // namespace Ostrel
