#pragma once

#include "ostrel_update_export.h"
#include "passchange.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class QObject;

namespace Ostrel {

class Pass;
class PassUpdateResultPrivate;

/*!
 * What one request to a pass's web service came to: a newer package, no change, or why
 * there is none.
 *
 * Copies share their data.
 */
class OSTREL_UPDATE_EXPORT PassUpdateResult
{
    Q_GADGET
    Q_PROPERTY(Ostrel::PassUpdateResult::Outcome outcome READ outcome CONSTANT)
    Q_PROPERTY(QString errorString READ errorString CONSTANT)
    Q_PROPERTY(int httpStatus READ httpStatus CONSTANT)
    Q_PROPERTY(QString lastModified READ lastModified CONSTANT)
    Q_PROPERTY(QByteArray packageData READ packageData CONSTANT)
    Q_PROPERTY(QList<Ostrel::PassChange> changes READ changes CONSTANT)

public:
    enum Outcome {
        //! The web service sent a newer package, which passed every check.
        Updated,
        //! The pass is unchanged since the Last-Modified time given (HTTP 304).
        NotModified,
        //! The web service does not accept the pass's authentication token (HTTP 401).
        NotAuthorized,
        //! The web service no longer has the pass (HTTP 404 or 410).
        Gone,
        //! No usable answer: the request was not sent (no web service, a URL that is not
        //! https), or the exchange failed (another status, a refused redirect, a TLS or
        //! network error, the time limit, a body over the size limit, cancellation).
        Failed,
        //! The web service sent a package that may not replace the pass: no usable package,
        //! another pass type or serial number, or, for a validly signed pass, a package
        //! that is not validly signed by the same team.
        Refused,
    };
    Q_ENUM(Outcome)

    //! A result of no request: Failed, with every other value empty.
    PassUpdateResult();
    PassUpdateResult(const PassUpdateResult &other);
    PassUpdateResult(PassUpdateResult &&other) noexcept;
    PassUpdateResult &operator=(const PassUpdateResult &other);
    PassUpdateResult &operator=(PassUpdateResult &&other) noexcept;
    ~PassUpdateResult();

    Outcome outcome() const;
    //! Why there is no newer pass, in plain words; empty for Updated and NotModified. It
    //! never holds the authentication token.
    QString errorString() const;
    //! The status of the web service's final answer; 0 when none arrived.
    int httpStatus() const;
    //! The Last-Modified value to send with the next request for this pass: the web
    //! service's, or for NotModified without one the value given; empty when neither.
    QString lastModified() const;
    //! The newer package's bytes, as received; empty unless the outcome is Updated.
    QByteArray packageData() const;
    //! A new Pass loaded from packageData(), owned by parent or, without one, by the
    //! caller; null unless the outcome is Updated. Each call loads a pass of its own.
    Pass *createPass(QObject *parent = nullptr) const;
    //! How the fields differ from the pass asked about; empty unless the outcome is Updated.
    QList<PassChange> changes() const;

private:
    friend class PassUpdateReplyPrivate;
    explicit PassUpdateResult(std::shared_ptr<const PassUpdateResultPrivate> data);

    std::shared_ptr<const PassUpdateResultPrivate> d;
};

} // namespace Ostrel
