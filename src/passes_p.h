// Internal to Ostrel, not API: the private data of a Passes bundle.
#pragma once

#include "archive/ziparchive_p.h"

#include <QIODevice>

#include <memory>

namespace Ostrel {

class PassesPrivate
{
public:
    // Destroyed in reverse order: the archive goes before the device it reads.
    std::unique_ptr<QIODevice> device;
    std::unique_ptr<ZipArchive> archive;
};

} // namespace Ostrel
