// Internal to Ostrel, not API: the data that copies of a Field share.
#pragma once

#include <QJsonObject>

namespace Ostrel {

class Pass;

class FieldPrivate
{
public:
    const Pass *pass = nullptr;
    QJsonObject obj;
};

} // namespace Ostrel
