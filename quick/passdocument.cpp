#include "passdocument.h"

#include "passdocument_p.h"

#include <passes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace Ostrel {

namespace {

// Far above any real package or bundle.
constexpr qint64 MaximumFileSize = qint64(256) << 20;

bool addPass(LoadResult &result, const QByteArray &package)
{
    std::unique_ptr<Pass> pass(Pass::fromData(package));
    if (!pass)
        return false;
    pass->moveToThread(nullptr);
    result.passes.push_back(std::move(pass));
    result.verifications.append(Verification::verify(package));
    return true;
}

// Bundles and packages are both ZIP archives: a bundle has no pass.json of its own and
// names its members like package files. Anything else is tried as a package, so that a
// broken one reads as the broken package it is.
QStringList bundleMembers(const Passes *archive)
{
    QStringList members;
    const QStringList entries = archive ? archive->entries() : QStringList();
    if (entries.contains(QLatin1String("pass.json")))
        return members;
    std::copy_if(
        entries.cbegin(), entries.cend(), std::back_inserter(members), [](const QString &entry) {
            return entry.endsWith(QLatin1String(".pkpass"), Qt::CaseInsensitive);
        });
    return members;
}

// Runs on a worker thread.
std::shared_ptr<LoadResult> load(const QString &fileName, const QString &displayName)
{
    auto result = std::make_shared<LoadResult>();
    // Opening or reading a named pipe or a device may block for good, and with it the thread
    // pool that the application waits for when it exits.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        result->error = PassDocument::tr("Cannot open %1: not a regular file").arg(displayName);
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result->error = PassDocument::tr("Cannot open %1: %2").arg(displayName, file.errorString());
        return result;
    }
    const qint64 size = file.size();
    if (size > MaximumFileSize) {
        result->error = PassDocument::tr("%1 is larger than %2 MiB")
                            .arg(displayName)
                            .arg(MaximumFileSize >> 20);
        return result;
    }
    // Asking for no more than the file holds: read() allocates what it is asked for, and a
    // package's passes keep its bytes.
    const QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError) {
        result->error = PassDocument::tr("Cannot read %1: %2").arg(displayName, file.errorString());
        return result;
    }

    const std::unique_ptr<Passes> archive(Passes::fromData(bytes));
    const QStringList members = bundleMembers(archive.get());
    if (members.isEmpty()) {
        if (!addPass(*result, bytes))
            result->error = PassDocument::tr("%1 is not a usable pass package").arg(displayName);
        return result;
    }
    result->bundle = true;
    for (const QString &member : members)
        addPass(*result, archive->passData(member));
    if (result->passes.empty())
        result->error = PassDocument::tr("%1 holds no usable pass").arg(displayName);
    return result;
}

} // namespace

void PassDocumentPrivate::startLoading()
{
    delete std::exchange(watcher, nullptr);
    clearPasses();
    if (source.isEmpty()) {
        setStatus(PassDocument::Null);
        return;
    }

    QUrl url = source;
    if (url.isRelative()) {
        const QQmlContext *context = qmlContext(q);
        url = context ? context->resolvedUrl(url)
                      : QUrl::fromLocalFile(QDir::currentPath() + u'/').resolved(url);
    }
    if (!url.isValid()) {
        setStatus(PassDocument::Error,
            PassDocument::tr("Cannot open an invalid URL: %1").arg(url.errorString()));
        return;
    }
    QString fileName;
    if (url.isLocalFile())
        fileName = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        fileName = u':' + url.path();
    const QString displayName = url.toDisplayString(QUrl::PreferLocalFile);
    if (fileName.isEmpty()) {
        setStatus(PassDocument::Error,
            PassDocument::tr("Cannot open %1: only local files and qrc: resources can be opened")
                .arg(displayName));
        return;
    }

    setStatus(PassDocument::Loading);
    watcher = new QFutureWatcher<std::shared_ptr<LoadResult>>(q);
    QObject::connect(watcher, &QFutureWatcherBase::finished, q, [this] {
        const std::shared_ptr<LoadResult> result = watcher->result();
        // Not deleted at once: it is still emitting.
        std::exchange(watcher, nullptr)->deleteLater();
        finishLoading(*result);
    });
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), load, fileName, displayName));
}

void PassDocumentPrivate::finishLoading(LoadResult &result)
{
    for (std::unique_ptr<Pass> &pass : result.passes) {
        Pass *adopted = pass.release();
        adopted->moveToThread(q->thread());
        adopted->setParent(q);
        // QML's destroy() then refuses to delete a pass the document owns.
        QQmlEngine::setObjectOwnership(adopted, QQmlEngine::CppOwnership);
        passes.append(adopted);
    }
    verifications = result.verifications;
    bundle = result.bundle && !passes.isEmpty();
    // The state is whole before anyone hears of it: a handler may set another source, whose
    // loading then owns the state.
    const QList<Pass *> loaded = passes;
    setStatus(loaded.isEmpty() ? PassDocument::Error : PassDocument::Ready, result.error);
    if (!loaded.isEmpty() && passes == loaded)
        Q_EMIT q->passesChanged();
}

void PassDocumentPrivate::clearPasses()
{
    if (passes.isEmpty())
        return;
    const QList<Pass *> old = std::exchange(passes, {});
    verifications.clear();
    bundle = false;
    Q_EMIT q->passesChanged();
    // Later, not now: delegates and bindings may still hold a pass until they are updated.
    for (Pass *pass : old)
        pass->deleteLater();
}

void PassDocumentPrivate::setStatus(PassDocument::Status newStatus, const QString &newError)
{
    if (status == newStatus && errorString == newError)
        return;
    status = newStatus;
    errorString = newError;
    Q_EMIT q->statusChanged();
}

PassDocument::PassDocument(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PassDocumentPrivate>(this))
{ }

PassDocument::~PassDocument() = default;

QUrl PassDocument::source() const
{
    return d->source;
}

void PassDocument::setSource(const QUrl &source)
{
    if (d->source == source)
        return;
    d->source = source;
    Q_EMIT sourceChanged();
    if (d->complete)
        d->startLoading();
}

PassDocument::Status PassDocument::status() const
{
    return d->status;
}

QString PassDocument::errorString() const
{
    return d->errorString;
}

bool PassDocument::isBundle() const
{
    return d->bundle;
}

Pass *PassDocument::pass() const
{
    return d->passes.value(0);
}

QList<Pass *> PassDocument::passes() const
{
    return d->passes;
}

QList<Verification> PassDocument::verifications() const
{
    return d->verifications;
}

void PassDocument::classBegin()
{
    d->complete = false;
}

void PassDocument::componentComplete()
{
    d->complete = true;
    if (!d->source.isEmpty())
        d->startLoading();
}

QQmlListProperty<Pass> PassDocument::qmlPasses()
{
    // Read-only: QML may not add passes to the document or take them away.
    return QQmlListProperty<Pass>(
        this, &d->passes,
        [](QQmlListProperty<Pass> *list) {
            return static_cast<const QList<Pass *> *>(list->data)->size();
        },
        [](QQmlListProperty<Pass> *list, qsizetype index) {
            return static_cast<const QList<Pass *> *>(list->data)->value(index);
        });
}

} // namespace Ostrel
