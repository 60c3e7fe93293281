// Internal to Ostrel, not API: the private data of the PassPictures singleton.
#pragma once

#include "pictureprovider_p.h"

#include <QHash>

#include <memory>

namespace Ostrel {

class Pass;

class PassPicturesPrivate
{
public:
    const std::shared_ptr<PictureRegistry> registry = std::make_shared<PictureRegistry>();
    // The key of each pass given a URL, until the pass is destroyed.
    QHash<const Pass *, quint64> keys;
};

} // namespace Ostrel
