// Internal to Ostrel, not API: the texts that copies of a PassChange share.
#pragma once

#include "passchange.h"

#include <QString>

namespace Ostrel {

class PassChangePrivate
{
public:
    PassChange::Kind kind = PassChange::Changed;
    QString key;
    QString label;
    QString oldValueDisplayString;
    QString newValueDisplayString;
    QString changeMessage;
};

} // namespace Ostrel
