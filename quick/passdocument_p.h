// Internal to Ostrel, not API: the private data of a PassDocument.
#pragma once

#include "passdocument.h"

#include <pass.h>
#include <verification.h>

#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace Ostrel {

// What the worker thread hands over. The passes have no thread affinity until the
// document pulls them into its own thread, so that whichever thread drops a result the
// document no longer wants may delete them.
struct LoadResult
{
    std::vector<std::unique_ptr<Pass>> passes;
    QList<Verification> verifications;
    bool bundle = false;
    QString error;
};

class PassDocumentPrivate
{
public:
    explicit PassDocumentPrivate(PassDocument *q)
        : q(q)
    { }

    void startLoading();
    void finishLoading(LoadResult &result);
    void clearPasses();
    void setStatus(PassDocument::Status newStatus, const QString &newError = QString());

    PassDocument *const q;
    QUrl source;
    PassDocument::Status status = PassDocument::Null;
    QString errorString;
    bool bundle = false;
    QList<Pass *> passes;
    QList<Verification> verifications;
    // Only the load of the current source has a watcher, a child of the document:
    // deleting it forgets an older load, whose result the worker then drops.
    QFutureWatcher<std::shared_ptr<LoadResult>> *watcher = nullptr;
    // Until the QML engine has set every property, which may resolve a relative source.
    bool complete = true;
};

} // namespace Ostrel
