// Internal to Ostrel, not API: the shared data of a Barcode.
#pragma once

#include <QJsonObject>

namespace Ostrel {

class Pass;

class BarcodePrivate
{
public:
    const Pass *pass = nullptr;
    QJsonObject obj;
};

} // namespace Ostrel
