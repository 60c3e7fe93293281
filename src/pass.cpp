#include "pass.h"

#include "boardingpass.h"
#include "jsonrepair_p.h"
#include "logging_p.h"
#include "pass_p.h"
#include "stringtable_p.h"
#include "textdecoding_p.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace Ostrel {

namespace {

// In the order the loader tests them: the first key present decides the style.
constexpr Pass::Type styleOrder[] = {
    Pass::BoardingPass,
    Pass::Coupon,
    Pass::EventTicket,
    Pass::Generic,
    Pass::StoreCard,
};

// The field groups in the order fields() and field() walk them.
const QLatin1String fieldGroups[] = {
    QLatin1String("auxiliaryFields"),
    QLatin1String("backFields"),
    QLatin1String("headerFields"),
    QLatin1String("primaryFields"),
    QLatin1String("secondaryFields"),
};

// An integer component of the rgb() and rgba() forms; anything unreadable counts as 0.
int colorComponent(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Reads "rgb(r, g, b)", "rgba(r, g, b, alpha)" with alpha from 0 to 1, and
// hands anything else to Qt's colour names and '#' notations.
QColor parseColor(QStringView text)
{
    text = text.trimmed();
    const bool withAlpha = text.startsWith(QLatin1String("rgba("), Qt::CaseInsensitive);
    if (!withAlpha && !text.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive))
        return QColor::fromString(text);
    QStringView body = text.mid(withAlpha ? 5 : 4);
    if (body.endsWith(u')'))
        body.chop(1);
    const QList<QStringView> parts = body.split(u',');
    if (parts.size() != (withAlpha ? 4 : 3))
        return QColor();
    int alpha = 255;
    if (withAlpha) {
        bool ok = false;
        const double scaled = parts[3].trimmed().toDouble(&ok) * 255.0;
        // Also refuses infinities and NaN, where truncating to int is undefined.
        if (ok && !(scaled > -1.0 && scaled < 256.0))
            return QColor();
        alpha = ok ? int(scaled) : 0;
    }
    return QColor(
        colorComponent(parts[0]), colorComponent(parts[1]), colorComponent(parts[2]), alpha);
}

// The density that an entry name gives the picture base: 1 for "base.png", d for
// "base@<d>x.png" with d >= 2 written without leading zeros, 0 for any other name.
quint32 imageDensity(QStringView entry, QStringView base)
{
    if (!entry.startsWith(base) || !entry.endsWith(QLatin1String(".png")))
        return 0;
    const QStringView rest = entry.mid(base.size()).chopped(4);
    if (rest.isEmpty())
        return 1;
    if (!rest.startsWith(u'@') || !rest.endsWith(u'x') || rest.size() < 3 || rest[1] == u'0')
        return 0;
    bool ok = false;
    const uint density = rest.mid(1).chopped(1).toUInt(&ok, 10);
    // toUInt accepts a sign and blanks, which file names of densities never have.
    const bool digitsOnly = std::all_of(
        rest.begin() + 1, rest.end() - 1, [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    return ok && digitsOnly && density >= 2 ? density : 0;
}

// The file that holds the picture base at density.
QString imageFileName(const QString &base, quint32 density)
{
    if (density == 1)
        return base + QLatin1String(".png");
    return base + u'@' + QString::number(density) + QLatin1String("x.png");
}

// Whether an entry name belongs to the picture base: "logo" matches logo.png,
// logo@2x.png and logo.dark.png, but not logoText.png or logo.PNG.
bool matchesImageName(QStringView entry, QStringView base)
{
    return entry.size() > base.size() && entry.startsWith(base)
        && (entry[base.size()] == u'@' || entry[base.size()] == u'.')
        && entry.endsWith(QLatin1String(".png"));
}

QImage decodeImage(const ZipFile &file, quint32 density)
{
    const std::unique_ptr<QIODevice> device = file.createDevice();
    if (!device)
        return QImage();
    // Qt detects the format from the data, whatever the name says. The header's size is
    // checked first: a few bytes can claim billions of pixels.
    QImageReader reader(device.get());
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaximumPicturePixels)
        return QImage();
    QImage image = reader.read();
    if (qint64(image.width()) * image.height() > MaximumPicturePixels)
        return QImage();
    image.setDevicePixelRatio(density);
    return image;
}

// A path segment of the update URL that an identifier cannot break out of.
QString pathSegment(QString identifier)
{
    return identifier.replace(u'%', QLatin1String("%25")).replace(u'/', QLatin1String("%2F"));
}

bool isDotSegment(const QString &identifier)
{
    return identifier == QLatin1String(".") || identifier == QLatin1String("..");
}

} // namespace

QLatin1String PassPrivate::styleKey(Pass::Type type)
{
    switch (type) {
    case Pass::BoardingPass:
        return QLatin1String("boardingPass");
    case Pass::Coupon:
        return QLatin1String("coupon");
    case Pass::EventTicket:
        return QLatin1String("eventTicket");
    case Pass::Generic:
        return QLatin1String("generic");
    case Pass::StoreCard:
        return QLatin1String("storeCard");
    }
    return QLatin1String();
}

QList<Field> PassPrivate::fieldGroup(const Pass *pass, QLatin1String group, int row) const
{
    const QJsonArray elements = styleObject().value(group).toArray();
    QList<Field> fields;
    fields.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        Field field(element.toObject(), pass);
        if (row < 0 || field.row() == row)
            fields.append(std::move(field));
    }
    return fields;
}

void PassPrivate::cacheImage(const ImageCacheKey &key, const QImage &image)
{
    qint64 cached = image.sizeInBytes();
    for (const QImage &entry : std::as_const(imageCache))
        cached += entry.sizeInBytes();
    if (cached <= MaximumImageCacheBytes)
        imageCache.insert(key, image);
}

void PassPrivate::loadMessages()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    const QStringList languages = QLocale().uiLanguages(QLocale::TagSeparator::Dash);
#else
    // Qt 6.4 already separates the subtags with dashes.
    const QStringList languages = QLocale().uiLanguages();
#endif
    // Only the language part names a folder, so 'de-Latn-DE', 'de-DE' and 'de' all
    // mean de.lproj; a folder that gave nothing once would give nothing again.
    QStringList tried;
    const auto tryFolder = [this, &tried](const QString &folder) {
        if (tried.contains(folder))
            return false;
        tried.append(folder);
        return parseMessages(folder);
    };
    for (const QString &tag : languages) {
        const qsizetype dash = tag.indexOf(u'-');
        if (tryFolder((dash > 0 ? tag.left(dash) : tag) + QLatin1String(".lproj")))
            return;
    }
    tryFolder(QStringLiteral("en.lproj"));
}

bool PassPrivate::parseMessages(const QString &folderName)
{
    const ZipEntry *folder = archive->rootDirectory()->entry(folderName);
    if (!folder || !folder->isDirectory())
        return false;
    const ZipFile *file = folder->toDirectory()->file(QStringLiteral("pass.strings"));
    if (!file)
        return false;
    const std::unique_ptr<QIODevice> table = file->createDevice(nullptr, MaximumTextFileSize);
    if (!table)
        return false;
    const QByteArray bytes = readToEnd(*table);
    if (bytes.size() < 4)
        return false;
    QString text = decodeUnicodeText(bytes);
    scanStringTable(text, messages);
    if (messages.isEmpty())
        return false;
    messageText = std::move(text);
    localizationLanguage = folderName.chopped(int(qstrlen(".lproj")));
    return true;
}

Pass::Pass(Type type, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PassPrivate>(type))
{ }

Pass::~Pass() = default;

Pass *Pass::fromFile(const QString &fileName, QObject *parent)
{
    std::unique_ptr<QIODevice> file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(Log) << "Failed to open" << fileName << ":" << file->errorString();
        return nullptr;
    }
    return fromDevice(file, parent);
}

Pass *Pass::fromData(const QByteArray &data, QObject *parent)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    std::unique_ptr<QIODevice> device = std::move(buffer);
    return fromDevice(device, parent);
}

Pass *Pass::fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent)
{
    auto archive = std::make_unique<ZipArchive>(device.get());
    if (!archive->open(QIODevice::ReadOnly)) {
        qCWarning(Log) << "Failed to open ZIP file" << archive->errorString();
        return nullptr;
    }

    const ZipFile *passFile = archive->rootDirectory()->file(QStringLiteral("pass.json"));
    if (!passFile) {
        qCWarning(Log) << "Cannot find pass.json file";
        return nullptr;
    }
    QString readError;
    const std::unique_ptr<QIODevice> passDevice
        = passFile->createDevice(&readError, MaximumTextFileSize);
    if (!passDevice) {
        qCWarning(Log) << "Cannot read pass.json file:" << readError;
        return nullptr;
    }
    const QByteArray passJson = readToEnd(*passDevice);

    QJsonParseError firstError;
    QJsonParseError repairError;
    QJsonObject passObject = parsePassJson(passJson, firstError, repairError).object();
    if (firstError.error != QJsonParseError::NoError) {
        qCWarning(Log) << "Error parsing pass.json:" << firstError.errorString()
                       << firstError.offset;
        if (repairError.error != QJsonParseError::NoError) {
            qCWarning(Log) << "JSON syntax workarounds didn't help either:"
                           << repairError.errorString() << repairError.offset;
            return nullptr;
        }
    }

    if (passObject.value(QLatin1String("formatVersion")).toInt(0) > 1) {
        qCWarning(Log) << "pass.json has unsupported format version!";
        return nullptr;
    }

    const Type *style = std::find_if(std::begin(styleOrder), std::end(styleOrder),
        [&](Type type) { return passObject.contains(PassPrivate::styleKey(type)); });
    if (style == std::end(styleOrder)) {
        qCWarning(Log) << "pkpass file has no pass data structure!";
        return nullptr;
    }

    // The enumerator Pass::BoardingPass hides the class name inside Pass.
    Pass *pass
        = *style == BoardingPass ? new Ostrel::BoardingPass(parent) : new Pass(*style, parent);
    pass->d->device = std::move(device);
    pass->d->archive = std::move(archive);
    pass->d->passObject = std::move(passObject);
    pass->d->loadMessages();
    return pass;
}

Pass::Type Pass::type() const
{
    return d->passType;
}

QString Pass::description() const
{
    return lookupMessage(d->passObject.value(QLatin1String("description")).toString());
}

QString Pass::organizationName() const
{
    return lookupMessage(d->passObject.value(QLatin1String("organizationName")).toString());
}

QString Pass::passTypeIdentifier() const
{
    return d->passObject.value(QLatin1String("passTypeIdentifier")).toString();
}

QString Pass::serialNumber() const
{
    return d->passObject.value(QLatin1String("serialNumber")).toString();
}

QString Pass::groupingIdentifier() const
{
    return d->passObject.value(QLatin1String("groupingIdentifier")).toString();
}

QString Pass::logoText() const
{
    return lookupMessage(d->passObject.value(QLatin1String("logoText")).toString());
}

QString Pass::authenticationToken() const
{
    return d->passObject.value(QLatin1String("authenticationToken")).toString();
}

QDateTime Pass::expirationDate() const
{
    return QDateTime::fromString(
        d->passObject.value(QLatin1String("expirationDate")).toString(), Qt::ISODate);
}

QDateTime Pass::relevantDate() const
{
    return QDateTime::fromString(
        d->passObject.value(QLatin1String("relevantDate")).toString(), Qt::ISODate);
}

bool Pass::isVoided() const
{
    const QJsonValue voided = d->passObject.value(QLatin1String("voided"));
    return voided.toBool(false) || voided.toString() == QLatin1String("true");
}

QStringList Pass::preferredStyleSchemes() const
{
    const QJsonArray schemes
        = d->passObject.value(QLatin1String("preferredStyleSchemes")).toArray();
    QStringList result;
    result.reserve(schemes.size());
    for (const QJsonValue &scheme : schemes)
        result.append(scheme.toString());
    return result;
}

QJsonObject Pass::semanticTags() const
{
    return d->passObject.value(QLatin1String("semantics")).toObject();
}

QUrl Pass::webServiceUrl() const
{
    return QUrl(d->passObject.value(QLatin1String("webServiceURL")).toString(), QUrl::TolerantMode);
}

QUrl Pass::passUpdateUrl() const
{
    QUrl url = webServiceUrl();
    const QString typeIdentifier = passTypeIdentifier();
    const QString serial = serialNumber();
    if (!url.isValid() || isDotSegment(typeIdentifier) || isDotSegment(serial))
        return QUrl();
    // Built in encoded form so that each identifier stays exactly one segment;
    // QUrl still encodes blanks, '?', '#' and non-ASCII text as it renders.
    url.setPath(url.path(QUrl::FullyEncoded) + QLatin1String("/v1/passes/")
            + pathSegment(typeIdentifier) + u'/' + pathSegment(serial),
        QUrl::TolerantMode);
    return url;
}

QJsonValue Pass::rawValue(const QString &key) const
{
    return d->passObject.value(key);
}

QJsonValue Pass::rawValue(QStringView key) const
{
    return d->passObject.value(key);
}

QJsonValue Pass::rawValue(QLatin1String key) const
{
    return d->passObject.value(key);
}

QByteArray Pass::rawData() const
{
    if (!d->device)
        return QByteArray();
    const qint64 position = d->device->pos();
    d->device->seek(0);
    // A copy: the package may be the caller's raw data, which need not outlive the pass.
    const QByteArray data = d->device->readAll();
    d->device->seek(position);
    return data;
}

bool Pass::hasBackgroundColor() const
{
    return d->passObject.value(QLatin1String("backgroundColor")).isString();
}

bool Pass::hasForegroundColor() const
{
    return d->passObject.value(QLatin1String("foregroundColor")).isString();
}

bool Pass::hasLabelColor() const
{
    return d->passObject.value(QLatin1String("labelColor")).isString() || hasForegroundColor();
}

QColor Pass::backgroundColor() const
{
    return parseColor(d->passObject.value(QLatin1String("backgroundColor")).toString());
}

QColor Pass::foregroundColor() const
{
    return parseColor(d->passObject.value(QLatin1String("foregroundColor")).toString());
}

QColor Pass::labelColor() const
{
    const QColor color = parseColor(d->passObject.value(QLatin1String("labelColor")).toString());
    return color.isValid() ? color : foregroundColor();
}

bool Pass::hasImage(const QString &name) const
{
    if (!d->archive)
        return false;
    const QStringList entries = d->archive->rootDirectory()->entries();
    return std::any_of(entries.cbegin(), entries.cend(),
        [&name](const QString &entry) { return matchesImageName(entry, name); });
}

QImage Pass::image(const QString &name, unsigned int devicePixelRatio) const
{
    const ImageCacheKey requested {name, devicePixelRatio};
    const auto cached = d->imageCache.constFind(requested);
    if (cached != d->imageCache.cend() && !cached->isNull())
        return *cached;
    if (!d->archive)
        return QImage();
    const ZipDirectory *root = d->archive->rootDirectory();
    const QStringList entries = root->entries();

    // Only densities with a file or a cache entry are worth visiting, densest first;
    // walking every integer below a request of four billion would never end.
    std::vector<quint32> densities;
    for (const QString &entry : entries) {
        const quint32 density = imageDensity(entry, name);
        if (density != 0 && density <= devicePixelRatio && root->file(entry))
            densities.push_back(density);
    }
    for (auto it = d->imageCache.cbegin(); it != d->imageCache.cend(); ++it) {
        if (it.key().name == name && it.key().devicePixelRatio != 0
            && it.key().devicePixelRatio <= devicePixelRatio)
            densities.push_back(it.key().devicePixelRatio);
    }
    std::sort(densities.begin(), densities.end(), std::greater<>());
    densities.erase(std::unique(densities.begin(), densities.end()), densities.end());

    // A file that does not decode does not end the search: lower densities and
    // then any other picture of that name get their turn.
    std::vector<const ZipFile *> undecodable;
    for (const quint32 density : densities) {
        const ImageCacheKey key {name, density};
        const ZipFile *file = root->file(imageFileName(name, density));
        const auto hit = d->imageCache.constFind(key);
        if (hit != d->imageCache.cend()) {
            if (!hit->isNull())
                return *hit;
            undecodable.push_back(file);
            continue;
        }
        if (!file)
            continue;
        const QImage image = decodeImage(*file, density);
        d->cacheImage(key, image);
        if (!image.isNull()) {
            d->cacheImage(requested, image);
            return image;
        }
        undecodable.push_back(file);
    }

    for (const QString &entry : entries) {
        if (!matchesImageName(entry, name))
            continue;
        const ZipFile *file = root->file(entry);
        if (!file
            || std::find(undecodable.cbegin(), undecodable.cend(), file) != undecodable.cend())
            continue;
        const quint32 density = imageDensity(entry, name);
        const QImage image = decodeImage(*file, density != 0 ? density : 1);
        if (!image.isNull()) {
            d->cacheImage(requested, image);
            return image;
        }
    }
    return QImage();
}

bool Pass::hasIcon() const
{
    return hasImage(QStringLiteral("icon"));
}

bool Pass::hasLogo() const
{
    return hasImage(QStringLiteral("logo"));
}

bool Pass::hasPrimaryLogo() const
{
    return hasImage(QStringLiteral("primaryLogo"));
}

bool Pass::hasSecondaryLogo() const
{
    return hasImage(QStringLiteral("secondaryLogo"));
}

bool Pass::hasStrip() const
{
    return hasImage(QStringLiteral("strip"));
}

bool Pass::hasBackground() const
{
    return hasImage(QStringLiteral("background"));
}

bool Pass::hasArtwork() const
{
    return hasImage(QStringLiteral("artwork"));
}

bool Pass::hasFooter() const
{
    return hasImage(QStringLiteral("footer"));
}

bool Pass::hasThumbnail() const
{
    return hasImage(QStringLiteral("thumbnail"));
}

QImage Pass::icon(uint devicePixelRatio) const
{
    return image(QStringLiteral("icon"), devicePixelRatio);
}

QImage Pass::logo(uint devicePixelRatio) const
{
    return image(QStringLiteral("logo"), devicePixelRatio);
}

QImage Pass::primaryLogo(uint devicePixelRatio) const
{
    return image(QStringLiteral("primaryLogo"), devicePixelRatio);
}

QImage Pass::secondaryLogo(uint devicePixelRatio) const
{
    return image(QStringLiteral("secondaryLogo"), devicePixelRatio);
}

QImage Pass::strip(uint devicePixelRatio) const
{
    return image(QStringLiteral("strip"), devicePixelRatio);
}

QImage Pass::background(uint devicePixelRatio) const
{
    return image(QStringLiteral("background"), devicePixelRatio);
}

QImage Pass::artwork(uint devicePixelRatio) const
{
    return image(QStringLiteral("artwork"), devicePixelRatio);
}

QImage Pass::footer(uint devicePixelRatio) const
{
    return image(QStringLiteral("footer"), devicePixelRatio);
}

QImage Pass::thumbnail(uint devicePixelRatio) const
{
    return image(QStringLiteral("thumbnail"), devicePixelRatio);
}

bool Pass::hasBarcode() const
{
    return !d->passObject.value(QLatin1String("barcodes")).toArray().isEmpty()
        || !d->passObject.value(QLatin1String("barcode")).toObject().isEmpty();
}

QList<Barcode> Pass::barcodes() const
{
    const QJsonArray elements = d->passObject.value(QLatin1String("barcodes")).toArray();
    QList<Barcode> result;
    result.reserve(elements.size());
    for (const QJsonValue &element : elements)
        result.append(Barcode(element.toObject(), this));
    if (result.isEmpty()) {
        const QJsonObject single = d->passObject.value(QLatin1String("barcode")).toObject();
        if (!single.isEmpty())
            result.append(Barcode(single, this));
    }
    return result;
}

QList<Location> Pass::locations() const
{
    const QJsonArray elements = d->passObject.value(QLatin1String("locations")).toArray();
    QList<Location> result;
    result.reserve(elements.size());
    for (const QJsonValue &element : elements)
        result.append(Location(element.toObject()));
    return result;
}

int Pass::maximumDistance() const
{
    return d->passObject.value(QLatin1String("maxDistance")).toInt(500);
}

QList<Seat> Pass::seats() const
{
    const QJsonArray elements = semanticTags().value(QLatin1String("seats")).toArray();
    QList<Seat> result;
    result.reserve(elements.size());
    for (const QJsonValue &element : elements)
        result.append(Seat(element.toObject(), this));
    return result;
}

QList<Field> Pass::auxiliaryFields() const
{
    return d->fieldGroup(this, QLatin1String("auxiliaryFields"));
}

QList<Field> Pass::backFields() const
{
    return d->fieldGroup(this, QLatin1String("backFields"));
}

QList<Field> Pass::headerFields() const
{
    return d->fieldGroup(this, QLatin1String("headerFields"));
}

QList<Field> Pass::primaryFields() const
{
    return d->fieldGroup(this, QLatin1String("primaryFields"));
}

QList<Field> Pass::secondaryFields() const
{
    return d->fieldGroup(this, QLatin1String("secondaryFields"));
}

int Pass::auxiliaryFieldsRowCount() const
{
    int highestRow = 0;
    const QJsonArray elements = d->styleObject().value(QLatin1String("auxiliaryFields")).toArray();
    for (const QJsonValue &element : elements)
        highestRow = std::max(highestRow, element.toObject().value(QLatin1String("row")).toInt(0));
    // Saturates rather than overflowing for a row of INT_MAX.
    return highestRow == std::numeric_limits<int>::max() ? highestRow : highestRow + 1;
}

QList<Field> Pass::auxiliaryFieldsInRow(int row) const
{
    return d->fieldGroup(this, QLatin1String("auxiliaryFields"), row);
}

QList<Field> Pass::fields() const
{
    QList<Field> result;
    for (const QLatin1String group : fieldGroups)
        result.append(d->fieldGroup(this, group));
    return result;
}

Field Pass::field(const QString &key) const
{
    for (const QLatin1String group : fieldGroups) {
        const QList<Field> fields = d->fieldGroup(this, group);
        const auto match = std::find_if(fields.cbegin(), fields.cend(),
            [&key](const Field &field) { return field.key() == key; });
        if (match != fields.cend())
            return *match;
    }
    return Field();
}

QVariantMap Pass::fieldsVariantMap() const
{
    QVariantMap map;
    const QList<Field> all = fields();
    for (const Field &field : all)
        map.insert(field.key(), QVariant::fromValue(field));
    return map;
}

QString Pass::lookupMessage(const QString &msg) const
{
    const auto found = d->messages.constFind(msg);
    return found == d->messages.cend() ? msg : catalogueCopy(*found);
}

QString Pass::localizationLanguage() const
{
    return d->localizationLanguage;
}

} // namespace Ostrel
