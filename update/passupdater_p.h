// Internal to Ostrel, not API: a PassUpdater's manager and settings.
#pragma once

#include "passupdater.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace Ostrel {

// What a request goes by: copied at update(), so that later changes do not reach it.
struct PassUpdateSettings
{
    bool httpLoopbackAllowed = false;
    qint64 maximumPackageSize = PassUpdater::DefaultMaximumPackageSize;
    std::chrono::milliseconds timeLimit = PassUpdater::DefaultTimeLimit;
    VerificationOptions verificationOptions;
};

class PassUpdaterPrivate
{
public:
    QPointer<QNetworkAccessManager> network;
    PassUpdateSettings settings;
};

} // namespace Ostrel
