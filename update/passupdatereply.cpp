#include "passupdatereply.h"

#include "passupdatereply_p.h"

#include <pass.h>
#include <verification.h>

#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <algorithm>

namespace Ostrel {

namespace {

// Bytes Qt Network holds for a reply before it stops reading from the connection: the
// body is taken from it as it arrives, so this bounds what is held beyond the size limit.
constexpr qint64 readBufferSize = 64 * 1024;

bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    if (!address.isNull())
        return address.isLoopback();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Header values sent here are printable ASCII; anything else could split or bend the
// request's header.
bool isHeaderText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

QString durationText(std::chrono::milliseconds duration)
{
    if (duration.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(duration.count() / 1000);
    return QStringLiteral("%1 ms").arg(duration.count());
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString statusName(Verification::Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Verification::Status>().valueToKey(status));
}

} // namespace

PassUpdateReplyPrivate::PassUpdateReplyPrivate(PassUpdateReply *q)
    : q(q)
{
    timeLimit.setSingleShot(true);
    QObject::connect(&timeLimit, &QTimer::timeout, q, [this] {
        fail(QStringLiteral("no complete answer within ") + durationText(settings.timeLimit));
    });
}

PassUpdateReplyPrivate::~PassUpdateReplyPrivate()
{
    dropReply();
}

QString PassUpdateReplyPrivate::refusal(QNetworkAccessManager *network, const Pass &pass) const
{
    if (!network)
        return QStringLiteral("there is no network access manager to send the request");
    if (pass.webServiceUrl().isEmpty())
        return QStringLiteral("the pass names no web service");
    if (url.isEmpty()) {
        return QStringLiteral("the pass's web service URL, pass type identifier and serial "
                              "number give no URL to ask");
    }
    if (pass.authenticationToken().isEmpty())
        return QStringLiteral("the pass holds no authentication token");
    // The token comes from the package: a line break in it would add headers of the pass's
    // choosing to the request, or split it for a proxy in between.
    if (!isHeaderText(pass.authenticationToken())) {
        return QStringLiteral(
            "the pass's authentication token holds characters a header cannot carry");
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http")) {
        if (!settings.httpLoopbackAllowed)
            return QStringLiteral("the web service URL is plain http, not https");
        if (!isLoopback(url.host())) {
            return QLatin1String("plain http is allowed only to a loopback host, not to ")
                + url.host();
        }
    } else if (scheme != QLatin1String("https")) {
        return QStringLiteral("the web service URL is not https");
    }
    if (!isHeaderText(lastModified))
        return QStringLiteral("the Last-Modified value holds characters a header cannot carry");
    return QString();
}

void PassUpdateReplyPrivate::start(QNetworkAccessManager *network,
    const PassUpdateSettings &requestSettings, const Pass &pass, const QString &since)
{
    settings = requestSettings;
    url = PassUpdater::updateUrl(pass);
    passTypeIdentifier = pass.passTypeIdentifier();
    serialNumber = pass.serialNumber();
    lastModified = since;
    const QString reason = refusal(network, pass);
    if (!reason.isEmpty()) {
        finishWithError(reason);
        return;
    }
    // Kept rather than the pass itself, which need not outlive the request.
    oldPackage = pass.rawData();

    request = QNetworkRequest(url);
    request.setRawHeader("Authorization", "ApplePass " + pass.authenticationToken().toUtf8());
    if (!lastModified.isEmpty())
        request.setRawHeader("If-Modified-Since", lastModified.toLatin1());
    // A package is compressed already. Asked for nothing else, Qt inflates no answer, so the
    // size limit counts the bytes that arrive, and no compressed bomb reaches its inflater
    // (which, refusing one, may report an error but never finish the reply).
    request.setRawHeader("Accept-Encoding", "identity");
    // Redirects are followed here, each checked before it is.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    send(network, url);
    timeLimit.start(settings.timeLimit);
}

void PassUpdateReplyPrivate::send(QNetworkAccessManager *network, const QUrl &target)
{
    request.setUrl(target);
    body.clear();
    reply = network->get(request);
    reply->setReadBufferSize(readBufferSize);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, q, [this] { checkAnnouncedSize(); });
    QObject::connect(reply, &QNetworkReply::readyRead, q, [this] { readBody(); });
    QObject::connect(reply, &QNetworkReply::finished, q, [this] { evaluate(); });
    QObject::connect(reply, &QObject::destroyed, q, [this] {
        if (finished)
            return;
        finishWithError(QStringLiteral("the network access manager went away"));
    });
}

void PassUpdateReplyPrivate::checkAnnouncedSize()
{
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > settings.maximumPackageSize) {
        fail(QStringLiteral("the answer is larger than the %1 bytes allowed")
                 .arg(settings.maximumPackageSize));
    }
}

void PassUpdateReplyPrivate::readBody()
{
    // Never more than one byte past the limit is read, and that byte ends the exchange.
    while (!finished && reply && reply->bytesAvailable() > 0) {
        // One byte more than the room left, written so that the largest limit cannot overflow.
        const qint64 room = settings.maximumPackageSize - body.size();
        const qint64 available = reply->bytesAvailable();
        const QByteArray chunk = reply->read(available > room ? room + 1 : available);
        if (chunk.isEmpty())
            return;
        if (body.size() + chunk.size() > settings.maximumPackageSize) {
            fail(QStringLiteral("the answer is larger than the %1 bytes allowed")
                     .arg(settings.maximumPackageSize));
            return;
        }
        body += chunk;
    }
}

QString PassUpdateReplyPrivate::redirectRefusal(const QUrl &target) const
{
    // Another host could be anyone; http would expose the token and the new pass.
    if (redirects == PassUpdater::MaximumRedirects)
        return QStringLiteral("more than %1 redirects").arg(PassUpdater::MaximumRedirects);
    if (target.scheme() != QLatin1String("https"))
        return QStringLiteral("a redirect to a URL that is not https was refused");
    if (target.host().compare(url.host(), Qt::CaseInsensitive) != 0)
        return QLatin1String("a redirect to another host (") + target.host()
            + QLatin1String(") was refused");
    if (target.port(443) != url.port(url.scheme() == QLatin1String("https") ? 443 : 80))
        return QStringLiteral("a redirect to another port was refused");
    return QString();
}

void PassUpdateReplyPrivate::fail(const QString &reason)
{
    if (finished || !failure.isEmpty())
        return;
    failure = reason;
    // Aborting finishes the reply, which evaluate() then reports; it is called here too in
    // case the reply had finished already.
    if (reply)
        reply->abort();
    evaluate();
}

void PassUpdateReplyPrivate::evaluate()
{
    if (finished)
        return;
    if (!reply) {
        finishWithError(failure);
        return;
    }
    auto result = std::make_shared<PassUpdateResultPrivate>();
    if (failure.isEmpty()) {
        // What arrived with the end of the answer may pass the size limit, which fails and
        // so finishes the exchange.
        readBody();
        if (finished)
            return;
    }
    result->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (failure.isEmpty() && isRedirect(result->httpStatus) && location.isValid()) {
        const QUrl target = request.url().resolved(location);
        failure = redirectRefusal(target);
        if (failure.isEmpty()) {
            ++redirects;
            QNetworkAccessManager *network = reply->manager();
            dropReply();
            send(network, target);
            return;
        }
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (!failure.isEmpty()) {
        result->errorString = failure;
    } else if (result->httpStatus == 0) {
        result->errorString = QLatin1String("no answer: ") + reply->errorString();
    } else if (result->httpStatus == 200) {
        if (error != QNetworkReply::NoError)
            result->errorString = QLatin1String("the answer broke off: ") + reply->errorString();
        else
            judgePackage(*result);
    } else if (result->httpStatus == 304) {
        result->outcome = PassUpdateResult::NotModified;
        const QString given = QString::fromLatin1(reply->rawHeader("Last-Modified"));
        result->lastModified = given.isEmpty() ? lastModified : given;
    } else if (result->httpStatus == 401) {
        result->outcome = PassUpdateResult::NotAuthorized;
        result->errorString
            = QStringLiteral("the web service does not accept the authentication token (HTTP 401)");
    } else if (result->httpStatus == 404 || result->httpStatus == 410) {
        result->outcome = PassUpdateResult::Gone;
        result->errorString = QStringLiteral("the web service no longer has the pass (HTTP %1)")
                                  .arg(result->httpStatus);
    } else {
        // The reason phrase is the server's text, and not worth showing.
        result->errorString
            = QStringLiteral("the web service answered HTTP %1").arg(result->httpStatus);
    }
    finish(std::move(result));
}

void PassUpdateReplyPrivate::judgePackage(PassUpdateResultPrivate &result) const
{
    result.outcome = PassUpdateResult::Refused;
    const std::unique_ptr<Pass> newPass(Pass::fromData(body));
    if (!newPass) {
        result.errorString = QStringLiteral("the answer is not a usable pass package");
        return;
    }
    if (newPass->passTypeIdentifier() != passTypeIdentifier) {
        result.errorString = QStringLiteral("the answer is a pass of type \"%1\", not \"%2\"")
                                 .arg(newPass->passTypeIdentifier(), passTypeIdentifier);
        return;
    }
    if (newPass->serialNumber() != serialNumber) {
        result.errorString
            = QStringLiteral("the answer is the pass with serial number \"%1\", not \"%2\"")
                  .arg(newPass->serialNumber(), serialNumber);
        return;
    }
    const Verification oldCheck = Verification::verify(oldPackage, settings.verificationOptions);
    if (oldCheck.status() == Verification::Valid) {
        const Verification newCheck = Verification::verify(body, settings.verificationOptions);
        if (newCheck.status() != Verification::Valid) {
            result.errorString = QLatin1String("the pass is validly signed, but the answer is ")
                + statusName(newCheck.status()) + QLatin1String(": ")
                + newCheck.findings().value(0);
            return;
        }
        if (newCheck.teamIdentifier() != oldCheck.teamIdentifier()) {
            result.errorString
                = QStringLiteral("the pass is signed by team \"%1\", the answer by team \"%2\"")
                      .arg(oldCheck.teamIdentifier(), newCheck.teamIdentifier());
            return;
        }
    }
    result.outcome = PassUpdateResult::Updated;
    result.packageData = body;
    result.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified"));
    const std::unique_ptr<Pass> oldPass(Pass::fromData(oldPackage));
    if (oldPass)
        result.changes = PassChange::compare(*oldPass, *newPass);
}

void PassUpdateReplyPrivate::finish(std::shared_ptr<PassUpdateResultPrivate> data)
{
    finished = true;
    timeLimit.stop();
    result = PassUpdateResult(std::move(data));
    body.clear();
    oldPackage.clear();
    dropReply();
    // Queued, so that a slot that deletes the reply never returns into it, and so that a
    // request refused at once still finishes after update() has returned.
    QMetaObject::invokeMethod(
        q,
        [this] {
            reported = true;
            Q_EMIT q->finished();
        },
        Qt::QueuedConnection);
}

void PassUpdateReplyPrivate::finishWithError(const QString &reason)
{
    auto result = std::make_shared<PassUpdateResultPrivate>();
    result->errorString = reason;
    finish(std::move(result));
}

void PassUpdateReplyPrivate::dropReply()
{
    if (!reply)
        return;
    reply->disconnect(q);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    reply.clear();
}

PassUpdateReply::PassUpdateReply(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PassUpdateReplyPrivate>(this))
{ }

PassUpdateReply::~PassUpdateReply() = default;

bool PassUpdateReply::isFinished() const
{
    return d->reported;
}

PassUpdateResult PassUpdateReply::result() const
{
    return d->reported ? d->result : PassUpdateResult();
}

void PassUpdateReply::abort()
{
    if (d->finished)
        return;
    d->finishWithError(QStringLiteral("the update was cancelled"));
}

} // namespace Ostrel
