#include "pass.h"

#include "beacon_p.h"
#include "boardingpass.h"
#include "dateinterval_p.h"
#include "featuredaction_p.h"
#include "field_p.h"
#include "jsonrepair_p.h"
#include "jsonvalues_p.h"
#include "logging_p.h"
#include "markup_p.h"
#include "nfcpayload_p.h"
#include "pass_p.h"
#include "pngchunks_p.h"
#include "seat_p.h"
#include "stringtable_p.h"
#include "textdecoding_p.h"
#include "upcomingevent_p.h"
#include "valuedata_p.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <numeric>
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
    QLatin1String("additionalInfoFields"),
    QLatin1String("footerFields"),
};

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

// The positions of byName whose entry names start with prefix: a range, since a name
// that starts with the prefix sorts before every greater name that does not.
std::pair<int, int> namesStartingWith(const PictureIndex &index, const QString &prefix)
{
    const auto nameAt
        = [&index](int entry) -> const QString & { return index.entries[entry].name; };
    const auto first = std::lower_bound(index.byName.cbegin(), index.byName.cend(), prefix,
        [&nameAt](int entry, const QString &text) { return nameAt(entry) < text; });
    const auto last = std::partition_point(first, index.byName.cend(),
        [&nameAt, &prefix](int entry) { return nameAt(entry).startsWith(prefix); });
    return {int(first - index.byName.cbegin()), int(last - index.byName.cbegin())};
}

// The names that match the base name, as ranges of byName: "logo" matches logo.png,
// logo@2x.png and logo.dark.png (every indexed name ends in ".png"), but not
// logoText.png or logo.PNG.
std::array<std::pair<int, int>, 2> matchingNames(const PictureIndex &index, const QString &base)
{
    return {namesStartingWith(index, base + u'.'), namesStartingWith(index, base + u'@')};
}

// The smallest listing position of a file not known to be undecodable among the
// positions [first, last) of byName; INT_MAX when there is none.
int firstDecodableIn(const PictureIndex &index, int first, int last)
{
    const int leaves = int(index.byName.size());
    int result = std::numeric_limits<int>::max();
    for (first += leaves, last += leaves; first < last; first /= 2, last /= 2) {
        if (first & 1)
            result = std::min(result, index.decodable[first++]);
        if (last & 1)
            result = std::min(result, index.decodable[--last]);
    }
    return result;
}

// Whether the entry is a file that has not yet failed to decode: its leaf of the tree still
// holds its listing position.
bool mayDecode(const PictureIndex &index, const PictureEntry &entry)
{
    return index.decodable[index.byName.size() + entry.sortedPosition]
        != std::numeric_limits<int>::max();
}

void markUndecodable(PictureIndex &index, int sortedPosition)
{
    int node = sortedPosition + int(index.byName.size());
    index.decodable[node] = std::numeric_limits<int>::max();
    for (node /= 2; node >= 1; node /= 2)
        index.decodable[node] = std::min(index.decodable[2 * node], index.decodable[2 * node + 1]);
}

QImage decodeImage(const ZipFile &file, quint32 density)
{
    ++pictureWork().decodes;
    QByteArray content;
    if (!file.readContent(content))
        return QImage();
    // Pictures are PNG files: whatever another plugin would make of the data, only the PNG
    // decoder sees it, and only the chunks that make pixels. The header's size is checked
    // first: a few bytes can claim billions of pixels. At 8 bytes a pixel at most, that
    // also bounds what the decoder allocates, so Qt's allocation limit, which holds for
    // the whole process, is left as the application set it.
    const PngPixelChunks png = pngPixelChunks(content);
    if (png.bytes.isEmpty() || quint64(png.width) * png.height > quint64(MaximumPicturePixels))
        return QImage();
    pictureWork().decoderBytes += quint64(png.bytes.size());
    QBuffer buffer;
    buffer.setData(png.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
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

// The folders whose tables loading tries, in order, for these UI languages. Only the
// language part names a folder, so 'de-Latn-DE', 'de-DE' and 'de' all mean de.lproj; a
// folder that gave nothing once would give nothing again; en.lproj comes last.
QStringList foldersForLanguages(const QStringList &languages)
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (!folders.contains(folder))
            folders.append(folder);
    };
    for (const QString &tag : languages) {
        const qsizetype dash = tag.indexOf(u'-');
        add((dash > 0 ? tag.left(dash) : tag) + QLatin1String(".lproj"));
    }
    add(QStringLiteral("en.lproj"));
    return folders;
}

// The folders for the user's UI languages now. Asking Qt for them costs more than the
// rest of choosing a table, and they change only with the default locale, or with the
// system's locale while it is the default; each thread keeps its own answer, so that
// threads loading at once share nothing.
const QStringList &catalogueFolders()
{
    struct Answer
    {
        QLocale locale;
        bool valid = false;
        // Qt's system locale can be set up again, with other languages, while the default
        // stays "the system's": its name tells when it was.
        bool isSystem = false;
        QString systemName;
        QStringList folders;
    };
    thread_local Answer answer;
    const QLocale current;
    if (answer.valid && current == answer.locale
        && (!answer.isSystem || QLocale::system().name() == answer.systemName))
        return answer.folders;
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    const QStringList languages = current.uiLanguages(QLocale::TagSeparator::Dash);
#else
    // Qt 6.4 already separates the subtags with dashes.
    const QStringList languages = current.uiLanguages();
#endif
    const bool isSystem = current == QLocale::system();
    answer = Answer {current, true, isSystem, isSystem ? QLocale::system().name() : QString(),
        foldersForLanguages(languages)};
    return answer.folders;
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

QList<Field> PassPrivate::fieldGroup(QLatin1String group, int row) const
{
    const QJsonArray elements = styleObject().value(group).toArray();
    QList<Field> fields;
    fields.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        Field field = ValueFactory::make<Field>(catalogue, element.toObject());
        if (row < 0 || field.row() == row)
            fields.append(std::move(field));
    }
    return fields;
}

PictureWork &pictureWork()
{
    static PictureWork work;
    return work;
}

PictureIndex &PassPrivate::pictures()
{
    if (pictureIndex)
        return *pictureIndex;
    pictureIndex = std::make_unique<PictureIndex>();
    PictureIndex &index = *pictureIndex;
    const ZipDirectory *root = archive->rootDirectory();
    ++pictureWork().rootListings;
    const QStringList names = root->entries();
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".png")))
            continue;
        const ZipEntry *entry = root->entry(name);
        PictureEntry &picture = index.entries.emplace_back();
        picture.name = name;
        picture.file = entry ? entry->toFile() : nullptr;
    }

    const int count = int(index.entries.size());
    index.byName.resize(count);
    std::iota(index.byName.begin(), index.byName.end(), 0);
    std::stable_sort(index.byName.begin(), index.byName.end(),
        [&index](int a, int b) { return index.entries[a].name < index.entries[b].name; });
    index.decodable.assign(2 * count, std::numeric_limits<int>::max());
    for (int position = 0; position < count; ++position) {
        PictureEntry &entry = index.entries[index.byName[position]];
        entry.sortedPosition = position;
        if (entry.file)
            index.decodable[count + position] = index.byName[position];
    }
    for (int node = count - 1; node >= 1; --node)
        index.decodable[node] = std::min(index.decodable[2 * node], index.decodable[2 * node + 1]);

    // Each file has density 1 for the base of its whole stem, and a density named after
    // its last '@' for the base before it.
    for (int position = 0; position < count; ++position) {
        const PictureEntry &entry = index.entries[position];
        if (!entry.file)
            continue;
        index.densities[entry.name.chopped(4)].files.push_back({1, position});
        const qsizetype at = entry.name.lastIndexOf(u'@');
        const QStringView base = QStringView(entry.name).first(std::max<qsizetype>(at, 0));
        const quint32 density = at < 0 ? 0 : imageDensity(entry.name, base);
        if (density != 0)
            index.densities[base.toString()].files.push_back({density, position});
    }
    for (PictureDensities &list : index.densities) {
        std::sort(list.files.begin(), list.files.end(),
            [](const PictureDensities::File &a, const PictureDensities::File &b) {
                return a.density < b.density;
            });
        list.answers.assign(list.files.size(), PictureDensities::Unknown);
    }
    return index;
}

QImage PassPrivate::entryImage(int position, quint32 devicePixelRatio)
{
    PictureEntry &entry = pictures().entries[position];
    if (!mayDecode(*pictureIndex, entry))
        return QImage();
    if (!entry.image.isNull()) {
        QImage image = entry.image;
        // Copies the pixels only for a name that sees the file at another density.
        image.setDevicePixelRatio(devicePixelRatio);
        return image;
    }
    const QImage image = decodeImage(*entry.file, devicePixelRatio);
    if (image.isNull()) {
        markUndecodable(*pictureIndex, entry.sortedPosition);
        return image;
    }
    if (reserveCacheBytes(image.sizeInBytes()))
        entry.image = image;
    return image;
}

FoundPicture PassPrivate::densestDecodable(const QString &name, quint32 devicePixelRatio)
{
    PictureIndex &index = pictures();
    const auto found = index.densities.find(name);
    if (found == index.densities.end())
        return FoundPicture();
    PictureDensities &list = *found;
    const auto above = std::upper_bound(list.files.cbegin(), list.files.cend(), devicePixelRatio,
        [](quint32 ratio, const PictureDensities::File &file) { return ratio < file.density; });
    const int start = int(above - list.files.cbegin()) - 1;
    // Densest first; a file that does not decode leaves the choice to the next one down.
    int position = start;
    QImage image;
    while (position >= 0 && list.answers[position] == PictureDensities::Unknown) {
        image = entryImage(list.files[position].entry, list.files[position].density);
        if (!image.isNull()) {
            list.answers[position] = position;
            break;
        }
        --position;
    }
    const int answer = position < 0 ? PictureDensities::None : list.answers[position];
    for (int passed = start; passed > position; --passed)
        list.answers[passed] = answer;
    if (answer == PictureDensities::None)
        return FoundPicture();
    const PictureDensities::File &file = list.files[answer];
    if (image.isNull())
        image = entryImage(file.entry, file.density);
    return {image, file.entry};
}

FoundPicture PassPrivate::firstDecodable(const QString &name)
{
    const PictureIndex &index = pictures();
    const auto ranges = matchingNames(index, name);
    for (;;) {
        const int position = std::min(firstDecodableIn(index, ranges[0].first, ranges[0].second),
            firstDecodableIn(index, ranges[1].first, ranges[1].second));
        if (position == std::numeric_limits<int>::max())
            return FoundPicture();
        // The density its name states for this base, or 1.
        const quint32 density = imageDensity(index.entries[position].name, name);
        const QImage image = entryImage(position, density != 0 ? density : 1);
        if (!image.isNull())
            return {image, position};
    }
}

bool PassPrivate::reserveCacheBytes(qint64 bytes)
{
    if (imageCacheBytes + bytes > MaximumImageCacheBytes)
        return false;
    imageCacheBytes += bytes;
    return true;
}

void PassPrivate::cacheImage(const ImageCacheKey &key, const FoundPicture &found)
{
    // Most answers share the pixels their entry keeps, which are already counted.
    const bool shared = found.entry >= 0
        && found.image.cacheKey() == pictureIndex->entries[found.entry].image.cacheKey();
    if (found.image.isNull() || shared || reserveCacheBytes(found.image.sizeInBytes()))
        imageCache.insert(key, found.image);
}

QImage PassPrivate::findImage(const QString &name, quint32 devicePixelRatio)
{
    const ImageCacheKey key {name, devicePixelRatio};
    const auto cached = imageCache.constFind(key);
    if (cached != imageCache.cend())
        return *cached;
    // The density search, then any other picture of the name, in listing order.
    FoundPicture found = densestDecodable(name, devicePixelRatio);
    if (found.image.isNull())
        found = firstDecodable(name);
    cacheImage(key, found);
    return found.image;
}

void PassPrivate::loadMessages()
{
    for (const QString &folder : catalogueFolders()) {
        if (parseMessages(folder))
            return;
    }
}

bool PassPrivate::parseMessages(const QString &folderName)
{
    const ZipEntry *folder = archive->rootDirectory()->entry(folderName);
    if (!folder || !folder->isDirectory())
        return false;
    const ZipFile *file = folder->toDirectory()->file(QStringLiteral("pass.strings"));
    if (!file)
        return false;
    QByteArray bytes;
    if (!file->readContent(bytes, nullptr, MaximumTextFileSize) || bytes.size() < 4)
        return false;
    auto chosen = std::make_shared<Catalogue>();
    chosen->text = decodeUnicodeText(bytes);
    scanStringTable(chosen->text, chosen->messages);
    if (chosen->messages.isEmpty())
        return false;
    for (const QString &message : std::as_const(chosen->messages)) {
        if (message.size() > MaximumViewedValueLength)
            chosen->longValueMarkup.insert(message.constData(), looksLikeMarkup(message));
    }
    chosen->language = folderName.chopped(int(qstrlen(".lproj")));
    catalogue = std::move(chosen);
    return true;
}

Pass::Pass(Type type, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PassPrivate>(type))
{ }

Pass::~Pass() = default;

Pass *Pass::fromFile(const QString &fileName, QObject *parent)
{
    // Unbuffered: the package is read in one piece, straight into its own array.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qCWarning(Log) << "Failed to open" << fileName << ":" << file.errorString();
        return nullptr;
    }
    const qint64 size = file.size();
    if (size > MaximumPackageFileSize) {
        qCWarning(Log) << "Failed to open" << fileName << ":"
                       << "File too large";
        return nullptr;
    }
    // Read once, now: the pictures, rawData() and a signature check then describe the
    // package whose pass.json is shown, even if the file is rewritten afterwards. A file
    // of known size takes one read; one that does not tell its size is read to its end.
    QByteArray package;
    if (size > 0 && !file.isSequential()) {
        package = QByteArray(size, Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = file.read(package.data() + done, size - done);
            if (got <= 0)
                break;
            done += got;
        }
        // A file cut short meanwhile: what there was.
        package.truncate(done);
    } else {
        package = file.readAll();
    }
    if (file.error() != QFileDevice::NoError) {
        qCWarning(Log) << "Failed to open" << fileName << ":" << file.errorString();
        return nullptr;
    }
    return fromData(package, parent);
}

Pass *Pass::fromData(const QByteArray &data, QObject *parent)
{
    const QByteArray package = ownedBytes(data);
    auto archive = std::make_unique<ZipArchive>(package);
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
    QByteArray passJson;
    if (!passFile->readContent(passJson, &readError, MaximumTextFileSize)) {
        qCWarning(Log) << "Cannot read pass.json file:" << readError;
        return nullptr;
    }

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
    // The poster-generic style has the field groups of a generic pass, so a pass of that style
    // alone reads as one.
    const bool posterGenericOnly
        = style == std::end(styleOrder) && passObject.contains(QLatin1String("posterGeneric"));
    if (style == std::end(styleOrder) && !posterGenericOnly) {
        qCWarning(Log) << "pkpass file has no pass data structure!";
        return nullptr;
    }
    const Type type = posterGenericOnly ? Generic : *style;

    // The enumerator Pass::BoardingPass hides the class name inside Pass.
    Pass *pass = type == BoardingPass ? new Ostrel::BoardingPass(parent) : new Pass(type, parent);
    pass->d->package = package;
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
    const QDateTime date = QDateTime::fromString(
        d->passObject.value(QLatin1String("relevantDate")).toString(), Qt::ISODate);
    if (date.isValid())
        return date;
    // The format gave up "relevantDate" for "relevantDates"; code written for the single
    // date still learns when a pass of the current format first becomes relevant.
    QDateTime earliest;
    const QList<DateInterval> intervals = relevantDates();
    for (const DateInterval &interval : intervals) {
        const QDateTime start = interval.startDate();
        if (start.isValid() && (!earliest.isValid() || start < earliest))
            earliest = start;
    }
    return earliest;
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
    // Shared: the pass owns them (see fromData()).
    return d->package;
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
    const auto ranges = matchingNames(d->pictures(), name);
    return ranges[0].first != ranges[0].second || ranges[1].first != ranges[1].second;
}

QImage Pass::image(const QString &name, unsigned int devicePixelRatio) const
{
    return d->archive ? d->findImage(name, devicePixelRatio) : QImage();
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
    return ValueFactory::list<Seat>(d->catalogue, semanticTags().value(QLatin1String("seats")));
}

QList<Field> Pass::auxiliaryFields() const
{
    return d->fieldGroup(QLatin1String("auxiliaryFields"));
}

QList<Field> Pass::backFields() const
{
    return d->fieldGroup(QLatin1String("backFields"));
}

QList<Field> Pass::headerFields() const
{
    return d->fieldGroup(QLatin1String("headerFields"));
}

QList<Field> Pass::primaryFields() const
{
    return d->fieldGroup(QLatin1String("primaryFields"));
}

QList<Field> Pass::secondaryFields() const
{
    return d->fieldGroup(QLatin1String("secondaryFields"));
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
    return d->fieldGroup(QLatin1String("auxiliaryFields"), row);
}

QList<Field> Pass::fields() const
{
    QList<Field> result;
    for (const QLatin1String group : fieldGroups)
        result.append(d->fieldGroup(group));
    return result;
}

Field Pass::field(const QString &key) const
{
    for (const QLatin1String group : fieldGroups) {
        const QList<Field> fields = d->fieldGroup(group);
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
    return d->catalogue->lookup(msg);
}

QString Pass::localizationLanguage() const
{
    return d->catalogue->language;
}

QList<DateInterval> Pass::relevantDates() const
{
    return ValueFactory::list<DateInterval>(
        d->catalogue, d->passObject.value(QLatin1String("relevantDates")));
}

QList<Field> Pass::additionalInfoFields() const
{
    return d->fieldGroup(QLatin1String("additionalInfoFields"));
}

QList<Field> Pass::footerFields() const
{
    return d->fieldGroup(QLatin1String("footerFields"));
}

bool Pass::hasPosterGenericStyle() const
{
    return d->passObject.contains(QLatin1String("posterGeneric"));
}

SemanticTags Pass::semantics() const
{
    return SemanticTags(semanticTags(), this);
}

QList<UpcomingEvent> Pass::upcomingEvents() const
{
    return ValueFactory::list<UpcomingEvent>(
        d->catalogue, d->passObject.value(QLatin1String("upcomingPassInformation")));
}

QList<Link> Pass::links() const
{
    return linksOf(d->passObject);
}

QString Pass::contactVenueEmail() const
{
    return d->passObject.value(QLatin1String("contactVenueEmail")).toString();
}

QString Pass::contactVenuePhoneNumber() const
{
    return d->passObject.value(QLatin1String("contactVenuePhoneNumber")).toString();
}

QString Pass::transitProviderEmail() const
{
    return d->passObject.value(QLatin1String("transitProviderEmail")).toString();
}

QString Pass::transitProviderPhoneNumber() const
{
    return d->passObject.value(QLatin1String("transitProviderPhoneNumber")).toString();
}

QUrl Pass::appLaunchUrl() const
{
    return QUrl(d->passObject.value(QLatin1String("appLaunchURL")).toString(), QUrl::TolerantMode);
}

QList<qint64> Pass::associatedStoreIdentifiers() const
{
    return wholeNumbers(d->passObject.value(QLatin1String("associatedStoreIdentifiers")));
}

QList<qint64> Pass::auxiliaryStoreIdentifiers() const
{
    return wholeNumbers(d->passObject.value(QLatin1String("auxiliaryStoreIdentifiers")));
}

QJsonValue Pass::userInfo() const
{
    return d->passObject.value(QLatin1String("userInfo"));
}

bool Pass::isSharingProhibited() const
{
    return d->passObject.value(QLatin1String("sharingProhibited")).toBool(false);
}

QList<Beacon> Pass::beacons() const
{
    return ValueFactory::list<Beacon>(d->catalogue, d->passObject.value(QLatin1String("beacons")));
}

bool Pass::hasNfc() const
{
    return !d->passObject.value(QLatin1String("nfc")).toObject().isEmpty();
}

NfcPayload Pass::nfc() const
{
    return ValueFactory::make<NfcPayload>(
        d->catalogue, d->passObject.value(QLatin1String("nfc")).toObject());
}

QString Pass::eventLogoText() const
{
    return lookupMessage(d->passObject.value(QLatin1String("eventLogoText")).toString());
}

bool Pass::hasFooterBackgroundColor() const
{
    return d->passObject.value(QLatin1String("footerBackgroundColor")).isString();
}

QColor Pass::footerBackgroundColor() const
{
    return parseColor(d->passObject.value(QLatin1String("footerBackgroundColor")).toString());
}

bool Pass::suppressesHeaderDarkening() const
{
    return d->passObject.value(QLatin1String("suppressHeaderDarkening")).toBool(false);
}

bool Pass::usesAutomaticColors() const
{
    return d->passObject.value(QLatin1String("useAutomaticColors")).toBool(false);
}

QList<FeaturedAction> Pass::featuredActions() const
{
    return ValueFactory::list<FeaturedAction>(
        d->catalogue, d->passObject.value(QLatin1String("featuredActions")));
}

} // namespace Ostrel
