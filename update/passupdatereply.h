#pragma once

#include "ostrel_update_export.h"
#include "passupdateresult.h"

#include <QObject>

#include <memory>

namespace Ostrel {

class PassUpdateReplyPrivate;

/*!
 * One request of a PassUpdater to a pass's web service.
 *
 * finished() is emitted exactly once, always after update() has returned, also when the
 * request could not be sent at all. Delete the reply with deleteLater() once it has
 * finished; deleting it earlier cancels the request.
 */
class OSTREL_UPDATE_EXPORT PassUpdateReply : public QObject
{
    Q_OBJECT

public:
    ~PassUpdateReply() override;

    //! True from just before finished() is emitted.
    bool isFinished() const;
    //! The result; a default PassUpdateResult (Failed, nothing else) until finished.
    PassUpdateResult result() const;

    //! Cancels the request: it finishes as Failed, unless it has finished already.
    void abort();

Q_SIGNALS:
    void finished();

private:
    friend class PassUpdater;
    friend class PassUpdateReplyPrivate;
    explicit PassUpdateReply(QObject *parent);

    std::unique_ptr<PassUpdateReplyPrivate> d;
};

} // namespace Ostrel
