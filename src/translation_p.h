// Internal to Ostrel, not API: how the value types translate the texts of their JSON object.
#pragma once

#include "pass.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QString>

namespace Ostrel {

// The string under key, translated through the pass's catalogue; a null string without a pass.
inline QString translatedText(const Pass *pass, const QJsonObject &obj, QLatin1String key)
{
    return pass ? pass->lookupMessage(obj.value(key).toString()) : QString();
}

} // namespace Ostrel
