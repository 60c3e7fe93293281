// Internal to Ostrel, not API: the private data of a Pass.
#pragma once

#include "archive/ziparchive_p.h"
#include "field.h"
#include "pass.h"
#include "translation_p.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace Ostrel {

// pass.json and string tables are a few kilobytes; a cap far above that keeps a crafted
// package from spending seconds and gigabytes on parsing and on what is built from it.
constexpr qint64 MaximumTextFileSize = 4 * 1024 * 1024;
// Far above any picture a pass shows (a strip at three times the density is about
// 0.5 megapixels), and a bound on what one crafted picture can allocate.
constexpr qint64 MaximumPicturePixels = 8 * 1024 * 1024;
// Decoded pictures beyond this are handed out but not kept.
constexpr qint64 MaximumImageCacheBytes = 64 * 1024 * 1024;
// fromFile() reads the whole package at once; a file beyond this is no pass package.
constexpr qint64 MaximumPackageFileSize = qint64(1) << 30;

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

// A root entry whose name ends in ".png", directories included, as hasImage() counts them.
struct PictureEntry
{
    QString name;
    const ZipFile *file = nullptr; // null for a directory
    int sortedPosition = 0; // in PictureIndex::byName
    // The decoded picture, once decoded, unless the cache's budget had no room for it.
    QImage image;
};

// The files base.png and base@<d>x.png of one base name, by ascending density d.
struct PictureDensities
{
    struct File
    {
        quint32 density;
        int entry;
    };
    // Marks of answers.
    static constexpr int Unknown = -2;
    static constexpr int None = -1;

    std::vector<File> files;
    // For each file, the position of the densest file at or below it that decodes: each
    // file is tried once, and no lookup walks again over files known not to decode.
    std::vector<int> answers;
};

// The root's pictures, indexed on the first picture request, so that loading pays nothing
// for it and a lookup costs hash lookups and binary searches however large the root is.
struct PictureIndex
{
    // In listing order.
    std::vector<PictureEntry> entries;
    // Entry positions sorted by name. The names that match a base name are those that
    // continue it with '.' or '@': two ranges of this order.
    std::vector<int> byName;
    // A tree of minima over byName, leaves from byName.size() on: the listing position of
    // each file not known to be undecodable, so that the first one of a range is found
    // in logarithmic time.
    std::vector<int> decodable;
    // By base name.
    QHash<QString, PictureDensities> densities;
};

// A decoded picture and the position of its entry in PictureIndex::entries; -1 and a null
// image when nothing decodes.
struct FoundPicture
{
    QImage image;
    int entry = -1;
};

// What picture lookups have cost in this process, so that tests can show their bounds.
struct PictureWork
{
    // Root listings made to index pictures.
    std::atomic<quint64> rootListings {0};
    // Picture files read from the archive to be decoded.
    std::atomic<quint64> decodes {0};
    // Bytes of PNG chunks handed to Qt's decoder.
    std::atomic<quint64> decoderBytes {0};
};
PictureWork &pictureWork();

class PassPrivate
{
public:
    explicit PassPrivate(Pass::Type type)
        : passType(type)
    { }

    // The key under which pass.json keeps the object of this style.
    static QLatin1String styleKey(Pass::Type type);

    // The object of the pass's own style; empty when pass.json has none. A generic pass
    // loaded from the poster-generic style alone reads that.
    QJsonObject styleObject() const
    {
        const QJsonValue style = passObject.value(styleKey(passType));
        return (style.isUndefined() ? passObject.value(QLatin1String("posterGeneric")) : style)
            .toObject();
    }

    // The fields of one group of the style object in array order; with row >= 0,
    // only those of that auxiliary row.
    QList<Field> fieldGroup(QLatin1String group, int row = -1) const;

    // The picture image() gives, decoded or taken from the cache.
    QImage findImage(const QString &name, quint32 devicePixelRatio);
    // Builds the picture index on first use.
    PictureIndex &pictures();
    // The picture in the entry at index, with that ratio; null when it does not decode.
    QImage entryImage(int index, quint32 devicePixelRatio);
    // The densest file of the base name at or below the ratio that decodes.
    FoundPicture densestDecodable(const QString &name, quint32 devicePixelRatio);
    // The first entry in listing order that matches the base name and decodes.
    FoundPicture firstDecodable(const QString &name);
    // Whether a picture of bytes more fits in the cache's budget; if so, counts it in.
    bool reserveCacheBytes(qint64 bytes);
    // Stores what image() found, unless it brings pixels of its own that are over budget.
    void cacheImage(const ImageCacheKey &key, const FoundPicture &found);

    // The catalogue that values read from pass share; null for a null pass.
    static std::shared_ptr<const Catalogue> catalogueOf(const Pass *pass)
    {
        return pass ? pass->d->catalogue : nullptr;
    }

    void loadMessages();
    bool parseMessages(const QString &folderName);

    // The package as loaded, which the archive reads in place and shares.
    QByteArray package;
    std::unique_ptr<ZipArchive> archive;
    QJsonObject passObject;
    // Shared with every value read from the pass; all passes without a table share one.
    std::shared_ptr<const Catalogue> catalogue = emptyValueData<Catalogue>();
    Pass::Type passType;
    // What image() answered for each name and ratio, null included.
    QHash<ImageCacheKey, QImage> imageCache;
    // The bytes of the distinct pictures that the cache and the index keep.
    qint64 imageCacheBytes = 0;
    std::unique_ptr<PictureIndex> pictureIndex;
};

} // namespace Ostrel
