// Internal to Ostrel, not API: the values that copies of a PassUpdateResult share.
#pragma once

#include "passupdateresult.h"

namespace Ostrel {

class PassUpdateResultPrivate
{
public:
    PassUpdateResult::Outcome outcome = PassUpdateResult::Failed;
    QString errorString;
    int httpStatus = 0;
    QString lastModified;
    QByteArray packageData;
    QList<PassChange> changes;
};

} // namespace Ostrel
