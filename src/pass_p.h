// Internal to Ostrel, not API: the private data of a Pass.
#pragma once

#include "archive/ziparchive_p.h"
#include "field.h"
#include "pass.h"

#include <QHash>
#include <QImage>
#include <QIODevice>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace Ostrel {

struct ImageCacheKey {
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
    {
    }

    // The key under which pass.json keeps the object of this style.
    static QLatin1String styleKey(Pass::Type type);

    // The object of the pass's own style; empty when pass.json has none.
    QJsonObject styleObject() const { return passObject.value(styleKey(passType)).toObject(); }

    // The fields of one group of the style object in array order; with row >= 0,
    // only those of that auxiliary row.
    QList<Field> fieldGroup(const Pass *pass, QLatin1String group, int row = -1) const;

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
};

} // namespace Ostrel
