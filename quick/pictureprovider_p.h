// Internal to Ostrel, not API: the image provider behind PassPictures.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

#include <memory>

namespace Ostrel {

class Pass;

// The packages whose pictures the provider serves, by key. Shared between the
// singleton, on the engine's thread, and the provider, on any thread.
class PictureRegistry
{
public:
    struct Entry;

    // A new key for package, never one given before.
    quint64 add(const QByteArray &package);
    void remove(quint64 key);
    // Null for a key that is not, or no longer, registered.
    std::shared_ptr<Entry> entry(quint64 key) const;

private:
    mutable QMutex m_mutex;
    QHash<quint64, std::shared_ptr<Entry>> m_entries;
    quint64 m_lastKey = 0;
};

// The ids are "KEY/DENSITY/NAME", with the name percent-encoded.
class PictureProvider : public QQuickImageProvider
{
public:
    static QString id();

    explicit PictureProvider(std::shared_ptr<PictureRegistry> registry);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const std::shared_ptr<PictureRegistry> m_registry;
};

} // namespace Ostrel
