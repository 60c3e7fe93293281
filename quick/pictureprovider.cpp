#include "pictureprovider_p.h"

#include <pass.h>

#include <QMutexLocker>
#include <QUrl>

namespace Ostrel {

// A pass of its own, loaded on first use from the package's shared bytes: passes are
// used from one thread at a time, and the provider runs on the loader thread of
// asynchronous Images. It has no thread affinity, so any thread may delete it.
struct PictureRegistry::Entry
{
    QByteArray package;
    QMutex mutex;
    std::unique_ptr<Pass> pass;
    bool loaded = false;
};

quint64 PictureRegistry::add(const QByteArray &package)
{
    auto entry = std::make_shared<Entry>();
    entry->package = package;
    const QMutexLocker lock(&m_mutex);
    m_entries.insert(++m_lastKey, entry);
    return m_lastKey;
}

void PictureRegistry::remove(quint64 key)
{
    std::shared_ptr<Entry> removed;
    const QMutexLocker lock(&m_mutex);
    // Released after the lock: deleting its pass may take a while.
    removed = m_entries.take(key);
}

std::shared_ptr<PictureRegistry::Entry> PictureRegistry::entry(quint64 key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_entries.value(key);
}

QString PictureProvider::id()
{
    return QStringLiteral("ostrel");
}

PictureProvider::PictureProvider(std::shared_ptr<PictureRegistry> registry)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_registry(std::move(registry))
{ }

QImage PictureProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QList<QStringView> parts = QStringView(id).split(u'/');
    bool keyOk = false;
    bool densityOk = false;
    const quint64 key = parts.size() == 3 ? parts[0].toULongLong(&keyOk) : 0;
    const uint requestedDensity = parts.size() == 3 ? parts[1].toUInt(&densityOk) : 0;
    const std::shared_ptr<PictureRegistry::Entry> entry
        = keyOk && densityOk ? m_registry->entry(key) : nullptr;
    if (!entry)
        return QImage();

    QImage image;
    {
        const QMutexLocker lock(&entry->mutex);
        if (!entry->loaded) {
            entry->loaded = true;
            entry->pass.reset(Pass::fromData(entry->package));
            if (entry->pass)
                entry->pass->moveToThread(nullptr);
        }
        if (entry->pass) {
            const QString name = QUrl::fromPercentEncoding(parts[2].toUtf8());
            image = entry->pass->image(name, requestedDensity);
        }
    }
    if (size)
        *size = image.size();
    // A sourceSize: fitted into it, keeping the aspect ratio, also when only one
    // dimension is given.
    const bool fitWidth = requestedSize.width() > 0;
    const bool fitHeight = requestedSize.height() > 0;
    if (image.isNull() || (!fitWidth && !fitHeight))
        return image;
    const qreal density = image.devicePixelRatio();
    if (fitWidth && fitHeight)
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (fitWidth)
        image = image.scaledToWidth(requestedSize.width(), Qt::SmoothTransformation);
    else
        image = image.scaledToHeight(requestedSize.height(), Qt::SmoothTransformation);
    image.setDevicePixelRatio(density);
    return image;
}

} // namespace Ostrel
