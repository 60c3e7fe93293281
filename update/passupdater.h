#pragma once

#include "ostrel_update_export.h"

#include <verification.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace Ostrel {

class Pass;
class PassUpdateReply;
class PassUpdaterPrivate;

/*!
 * Asks passes' web services for their latest versions, through the application's
 * QNetworkAccessManager, so that its proxy, cache and TLS settings apply.
 *
 * update() sends GET <webServiceURL>/v1/passes/<passTypeIdentifier>/<serialNumber> with
 * "Authorization: ApplePass <authenticationToken>" and, given the Last-Modified value of an
 * earlier answer, If-Modified-Since. Each call gives a PassUpdateReply that finishes once,
 * with one PassUpdateResult.
 *
 * Safe by default: only https, with TLS checked as Qt does by default or as the
 * application configured it (QSslConfiguration::setDefaultConfiguration()); redirects only to https
 * on the same host and port, at most MaximumRedirects; a body of at most maximumPackageSize()
 * bytes, read no further once it is exceeded; timeLimit() for the whole exchange. A newer package
 * must load and carry the same pass type identifier and serial number, and when the pass was
 * validly signed, it must be validly signed by the same team. The authentication token is
 * never logged and never part of an error text.
 *
 * Registering devices for push updates and the log endpoint are not part of it: they need
 * the format owner's push service.
 */
class OSTREL_UPDATE_EXPORT PassUpdater : public QObject
{
    Q_OBJECT

public:
    //! Far above any real pass, far below memory trouble.
    static constexpr qint64 DefaultMaximumPackageSize = qint64(10) << 20;
    static constexpr std::chrono::milliseconds DefaultTimeLimit {30000};
    //! Redirects followed for one request at most.
    static constexpr int MaximumRedirects = 3;

    //! An updater sending its requests through network, which must outlive the requests.
    explicit PassUpdater(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~PassUpdater() override;

    QNetworkAccessManager *networkAccessManager() const;

    //! Whether a web service URL of plain http is used when its host is a loopback address
    //! (127.0.0.0/8, ::1) or "localhost", for local test services; false by default.
    //! Redirects must lead to https even then.
    void setHttpLoopbackAllowed(bool allowed);
    bool isHttpLoopbackAllowed() const;

    //! The largest body accepted, in bytes; DefaultMaximumPackageSize by default. A negative
    //! size counts as 0.
    void setMaximumPackageSize(qint64 bytes);
    qint64 maximumPackageSize() const;

    //! How long one exchange may take from update() to its last byte, redirects
    //! included; DefaultTimeLimit by default. Kept between 0 and INT_MAX milliseconds
    //! (24.8 days): a negative limit counts as 0, a longer one as the longest.
    void setTimeLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds timeLimit() const;

    //! How old and new packages are verified (trust anchors, the current time).
    void setVerificationOptions(const VerificationOptions &options);
    VerificationOptions verificationOptions() const;

    //! Asks pass's web service for its latest version; lastModified is the Last-Modified
    //! value of an earlier answer for this pass, or empty. The settings above apply as they
    //! are now; pass need not outlive the call. The reply is a child of the updater: delete
    //! it with deleteLater() once finished, or earlier to cancel the request.
    PassUpdateReply *update(const Pass &pass, const QString &lastModified = QString());

    //! The URL update() asks: the pass's web service URL with "/v1/passes/", the pass type
    //! identifier and the serial number appended, joined by exactly one slash also when the
    //! URL ends with one, each identifier one percent-encoded path segment. Empty when the
    //! web service URL is not a valid absolute URL with a host, or an identifier is empty,
    //! "." or "..". Unlike Pass::passUpdateUrl(), which appends to the URL as written.
    static QUrl updateUrl(const Pass &pass);

private:
    std::unique_ptr<PassUpdaterPrivate> d;
};

} // namespace Ostrel
