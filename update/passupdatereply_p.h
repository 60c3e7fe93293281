// Internal to Ostrel, not API: one exchange with a web service, from the request to the result.
#pragma once

#include "passupdater_p.h"
#include "passupdatereply.h"
#include "passupdateresult_p.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace Ostrel {

class Pass;

class PassUpdateReplyPrivate
{
public:
    explicit PassUpdateReplyPrivate(PassUpdateReply *q);
    ~PassUpdateReplyPrivate();

    void start(QNetworkAccessManager *network, const PassUpdateSettings &settings, const Pass &pass,
        const QString &lastModified);

    // Why the request may not be sent; empty when it may.
    QString refusal(QNetworkAccessManager *network, const Pass &pass) const;

    void send(QNetworkAccessManager *network, const QUrl &target);
    void checkAnnouncedSize();
    void readBody();
    // Why a redirect to target is not followed; empty when it is.
    QString redirectRefusal(const QUrl &target) const;
    // Ends the exchange for reason: the answer so far no longer matters.
    void fail(const QString &reason);
    // Judges the finished exchange.
    void evaluate();
    void judgePackage(PassUpdateResultPrivate &result) const;
    void finish(std::shared_ptr<PassUpdateResultPrivate> result);
    // Finishes with a result that says only why the update did not happen.
    void finishWithError(const QString &reason);
    // Lets go of the network reply, cancelling it when it still runs.
    void dropReply();

    PassUpdateReply *const q;
    PassUpdateSettings settings;
    QUrl url; // the pass's update URL, which redirects are checked against
    QNetworkRequest request; // the one sent last
    QString passTypeIdentifier;
    QString serialNumber;
    QByteArray oldPackage;
    QString lastModified;

    QPointer<QNetworkReply> reply;
    QTimer timeLimit;
    QByteArray body;
    QString failure;
    int redirects = 0; // followed so far
    bool finished = false; // nothing more to do
    bool reported = false; // finished() emitted, or about to be
    PassUpdateResult result;
};

} // namespace Ostrel
