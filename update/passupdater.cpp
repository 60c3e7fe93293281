#include "passupdater.h"

#include "passupdater_p.h"
#include "passupdatereply.h"
#include "passupdatereply_p.h"

#include <pass.h>

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace Ostrel {

namespace {

bool isPathSegment(const QString &identifier)
{
    return !identifier.isEmpty() && identifier != QLatin1String(".")
        && identifier != QLatin1String("..");
}

// Everything but unreserved characters percent-encoded, so that neither "/" nor "%", "?"
// or "#" can make the identifier more or less than one segment.
QString encodedSegment(const QString &identifier)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

} // namespace

PassUpdater::PassUpdater(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PassUpdaterPrivate>())
{
    d->network = network;
}

PassUpdater::~PassUpdater() = default;

QNetworkAccessManager *PassUpdater::networkAccessManager() const
{
    return d->network;
}

void PassUpdater::setHttpLoopbackAllowed(bool allowed)
{
    d->settings.httpLoopbackAllowed = allowed;
}

bool PassUpdater::isHttpLoopbackAllowed() const
{
    return d->settings.httpLoopbackAllowed;
}

void PassUpdater::setMaximumPackageSize(qint64 bytes)
{
    d->settings.maximumPackageSize = std::max<qint64>(bytes, 0);
}

qint64 PassUpdater::maximumPackageSize() const
{
    return d->settings.maximumPackageSize;
}

void PassUpdater::setTimeLimit(std::chrono::milliseconds limit)
{
    // The limit's QTimer counts milliseconds in an int.
    d->settings.timeLimit = std::clamp(limit, std::chrono::milliseconds(0),
        std::chrono::milliseconds(std::numeric_limits<int>::max()));
}

std::chrono::milliseconds PassUpdater::timeLimit() const
{
    return d->settings.timeLimit;
}

void PassUpdater::setVerificationOptions(const VerificationOptions &options)
{
    d->settings.verificationOptions = options;
}

VerificationOptions PassUpdater::verificationOptions() const
{
    return d->settings.verificationOptions;
}

PassUpdateReply *PassUpdater::update(const Pass &pass, const QString &lastModified)
{
    auto *reply = new PassUpdateReply(this);
    reply->d->start(d->network, d->settings, pass, lastModified);
    return reply;
}

QUrl PassUpdater::updateUrl(const Pass &pass)
{
    QUrl url = pass.webServiceUrl();
    const QString typeIdentifier = pass.passTypeIdentifier();
    const QString serial = pass.serialNumber();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !isPathSegment(typeIdentifier)
        || !isPathSegment(serial))
        return QUrl();
    // The format owner's client joins base and path with one slash whether or not the base
    // ends with one; a web service may not even route "//v1".
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QLatin1String("/v1/passes/") + encodedSegment(typeIdentifier) + u'/'
            + encodedSegment(serial),
        QUrl::StrictMode);
    return url;
}

} // namespace Ostrel
