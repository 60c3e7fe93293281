// Internal to Ostrel, not API: the private data of a Pass.
#pragma once

#include "archive/ziparchive_p.h"
#include "field.h"
#include "pass.h"

#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace Ostrel {

// pass.json and string tables are a few kilobytes; a cap far above that keeps a crafted
// package from spending seconds and gigabytes on parsing and on what is built from it.
constexpr qint64 MaximumTextFileSize = 4 * 1024 * 1024;
// Far above any picture a pass shows (a strip at three times the density is about
// 0.5 megapixels), and a bound on what one crafted picture can allocate.
constexpr qint64 MaximumPicturePixels = 8 * 1024 * 1024;
// Decoded pictures beyond this are handed out but not kept.
constexpr qint64 MaximumImageCacheBytes = 64 * 1024 * 1024;

struct ImageCacheKey
{
    QString name;
    quint32 devicePixelRatio;

    friend bool operator==(const ImageCacheKey &a, const ImageCacheKey &b)
    {
        return a.devicePixelRatio == b.devicePixelRatio && a.name == b.name;
    }
};

// Names come from callers, never from the package, so the per-process seed is not needed.
inline size_t qHash(const ImageCacheKey &key, size_t = 0)
{
    return ::qHash(key.name, 0) ^ size_t(key.devicePixelRatio);
}

class PassPrivate
{
public:
    explicit PassPrivate(Pass::Type type)
        : passType(type)
    { }

    // The key under which pass.json keeps the object of this style.
    static QLatin1String styleKey(Pass::Type type);

    // The object of the pass's own style; empty when pass.json has none.
    QJsonObject styleObject() const { return passObject.value(styleKey(passType)).toObject(); }

    // The fields of one group of the style object in array order; with row >= 0,
    // only those of that auxiliary row.
    QList<Field> fieldGroup(const Pass *pass, QLatin1String group, int row = -1) const;

    // Stores a decoded picture unless the cache has outgrown its budget.
    void cacheImage(const ImageCacheKey &key, const QImage &image);

    void loadMessages();
    bool parseMessages(const QString &folderName);

    // Destroyed in reverse order: the archive goes before the device it reads.
    std::unique_ptr<QIODevice> device;
    std::unique_ptr<ZipArchive> archive;
    QJsonObject passObject;
    QHash<QString, QString> messages;
    Pass::Type passType;
    QHash<ImageCacheKey, QImage> imageCache;
    QString localizationLanguage;
    // The chosen string table, decoded; the strings in messages point into it. Destroying
    // them does not touch it, so it may go first.
    QString messageText;
};

} // namespace Ostrel
