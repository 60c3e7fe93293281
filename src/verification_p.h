// Internal to Ostrel, not API: the shared data of a Verification.
#pragma once

#include "verification.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Ostrel {

class VerificationPrivate
{
public:
    Verification::Status status = Verification::Malformed;
    QString passTypeIdentifier;
    QString teamIdentifier;
    QString organizationName;
    QDateTime signingTime;
    bool chainValidNow = false;
    QStringList findings;
};

} // namespace Ostrel
