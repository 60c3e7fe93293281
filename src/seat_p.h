// Internal to Ostrel, not API: the shared data of a Seat.
#pragma once

#include <QJsonObject>

namespace Ostrel {

class Pass;

class SeatPrivate
{
public:
    const Pass *pass = nullptr;
    QJsonObject obj;
};

} // namespace Ostrel
