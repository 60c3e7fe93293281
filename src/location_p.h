// Internal to Ostrel, not API: the shared data of a Location.
#pragma once

#include <QJsonObject>

namespace Ostrel {

class LocationPrivate
{
public:
    QJsonObject obj;
};

} // namespace Ostrel
