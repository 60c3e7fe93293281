/*
 * Builds the signed-looking boarding pass archives that the benchmarks load, entirely in memory
 * and with fixed seeds, so that the same shape gives the same content on every run. A shape goes
 * into buildPackage, which gathers pictures, string tables and pass.json, hashes them into a
 * manifest, zips everything and then finds two members again in the finished archive. The JSON and
 * the string tables have to agree on their texts, because a label is translated only if the table
 * has exactly that key. The shared packages are function-local statics, built at first use and
 * kept until exit. A fixture that cannot be built or loaded ends the process, so no benchmark
 * measures a broken one.
 */
#include "fixtures.h"

#include "zipwriter.h"

#include <pass.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>

namespace {

using Translations = QList<QPair<QString, QString>>;
// Pairs of (entry name, content).
using Files = QList<QPair<QByteArray, QByteArray>>;

// English first, German second (the one the benchmarks choose), then 38 more.
// clang-format off
const char *const languageCodes[] = {
    "en", "de", "fr", "es", "it", "nl", "pt", "sv", "da", "fi", "nb", "pl", "cs", "sk",
    "hu", "ro", "bg", "el", "tr", "ru", "uk", "hr", "sl", "sr", "lt", "lv", "et", "ja",
    "ko", "zh", "th", "vi", "id", "ms", "he", "ar", "hi", "ca", "eu", "ga",
};
// clang-format on
constexpr int languageCount = int(std::size(languageCodes));

// The texts of pass.json that every catalogue translates, with their German.
const Translations germanTexts = {
    {QStringLiteral("Boarding pass"), QStringLiteral("Bordkarte")},
    {QStringLiteral("Example Air"), QStringLiteral("Example Air")},
    {QStringLiteral("Gate"), QStringLiteral("Flugsteig")},
    {QStringLiteral("Gate changed to %@"), QStringLiteral("Neuer Flugsteig: %@")},
    {QStringLiteral("Berlin"), QStringLiteral("Berlin")},
    {QStringLiteral("London"), QStringLiteral("London")},
    {QStringLiteral("Passenger"), QStringLiteral("Passagier")},
    {QStringLiteral("Boarding"), QStringLiteral("Einstieg")},
    {QStringLiteral("Seat"), QStringLiteral("Sitzplatz")},
    {QStringLiteral("Class"), QStringLiteral("Klasse")},
    {QStringLiteral("Economy"), QStringLiteral("Economy Class")},
    {QStringLiteral("Departure"), QStringLiteral("Abflug")},
    {QStringLiteral("Fare"), QStringLiteral("Preis")},
    {QStringLiteral("Booking reference"), QStringLiteral("Buchungsnummer")},
    {QStringLiteral("Terms and conditions"), QStringLiteral("Beförderungsbedingungen")},
    {QStringLiteral("Contact"), QStringLiteral("Kontakt")},
    {QStringLiteral("Welcome to BER"), QStringLiteral("Willkommen am BER")},
    {QStringLiteral("Flight to London"), QStringLiteral("Flug nach London")},
};

// The key is copied into a QString here, so the caller may pass a pointer into a temporary. The
// value is a QJsonValue because some fields hold a number instead of a text.
QJsonObject field(const char *key, const QString &label, const QJsonValue &value)
{
    return QJsonObject {
        {QStringLiteral("key"), QLatin1String(key)},
        {QStringLiteral("label"), label},
        {QStringLiteral("value"), value},
    };
}

// Used both for the fields in pass.json and for the keys of the string tables. If the two spelled
// the label differently, the extra fields would find no translation.
QString extraLabel(int index)
{
    return QStringLiteral("Note %1").arg(index);
}

// Without extra fields this gives 12 fields: 1 in the header, 2 primary, 3 secondary, 3 auxiliary
// and 3 on the back. Other code counts on that number, such as largePackage, which subtracts it
// from the total it wants, so adding or removing a field here means changing those sums too.
QJsonObject styleObject(const PassShape &shape)
{
    QJsonObject gate = field("gate", QStringLiteral("Gate"), QStringLiteral("B12"));
    gate.insert(QStringLiteral("changeMessage"), QStringLiteral("Gate changed to %@"));
    QJsonObject boards
        = field("boards", QStringLiteral("Boarding"), QStringLiteral("2024-05-01T17:45:00+02:00"));
    boards.insert(QStringLiteral("timeStyle"), QStringLiteral("PKDateStyleShort"));
    boards.insert(QStringLiteral("dateStyle"), QStringLiteral("PKDateStyleNone"));
    QJsonObject departs = field(
        "departs", QStringLiteral("Departure"), QStringLiteral("2024-05-01T18:30:00+02:00"));
    departs.insert(QStringLiteral("dateStyle"), QStringLiteral("PKDateStyleMedium"));
    departs.insert(QStringLiteral("timeStyle"), QStringLiteral("PKDateStyleShort"));
    // A JSON number, not a string, so that showing it goes through currency formatting with the
    // code set below.
    QJsonObject fare = field("fare", QStringLiteral("Fare"), 129.5);
    fare.insert(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
    fare.insert(QStringLiteral("textAlignment"), QStringLiteral("PKTextAlignmentRight"));

    QJsonArray backFields {
        field("booking", QStringLiteral("Booking reference"), QStringLiteral("ABC123")),
        field("terms", QStringLiteral("Terms and conditions"),
            QStringLiteral("Carriage is subject to the conditions of carriage of the operating "
                           "carrier. Boarding closes 20 minutes before departure.")),
        field("contact", QStringLiteral("Contact"),
            QStringLiteral("<a href=\"https://example.org/help\">example.org/help</a>")),
    };
    // Keys run note0, note1 and so on, which keeps them unique within the pass. The QByteArray
    // that owns the key's characters lives until the end of the whole append expression, long
    // enough for field() to copy them.
    for (int i = 0; i < shape.extraFields; ++i) {
        backFields.append(
            field(QByteArray("note" + QByteArray::number(i)).constData(), extraLabel(i),
                QStringLiteral("Additional information number %1 about this journey, kept on "
                               "the back of the pass.")
                    .arg(i)));
    }

    return QJsonObject {
        {QStringLiteral("transitType"), QStringLiteral("PKTransitTypeAir")},
        {QStringLiteral("headerFields"), QJsonArray {gate}},
        {QStringLiteral("primaryFields"),
            QJsonArray {
                field("origin", QStringLiteral("Berlin"), QStringLiteral("BER")),
                field("destination", QStringLiteral("London"), QStringLiteral("LHR")),
            }},
        {QStringLiteral("secondaryFields"),
            QJsonArray {
                field("passenger", QStringLiteral("Passenger"), QStringLiteral("Ada Lovelace")),
                boards,
                field("seat", QStringLiteral("Seat"), QStringLiteral("14C")),
            }},
        {QStringLiteral("auxiliaryFields"),
            QJsonArray {
                field("class", QStringLiteral("Class"), QStringLiteral("Economy")), departs, fare}},
        {QStringLiteral("backFields"), backFields},
    };
}

// Only the serial number and the extra back fields depend on the shape; everything else is
// constant. QJsonObject keeps its keys sorted, so the text comes out in key order and not in the
// order written below.
QByteArray passJson(const PassShape &shape)
{
    const QJsonObject barcode {
        {QStringLiteral("format"), QStringLiteral("PKBarcodeFormatQR")},
        {QStringLiteral("message"),
            QStringLiteral("M1LOVELACE/ADA        EABC123 BERLHREX 0123 122Y014C0042 100")},
        {QStringLiteral("messageEncoding"), QStringLiteral("iso-8859-1")},
        {QStringLiteral("altText"), QStringLiteral("ABC123")},
    };
    // The serial is padded with zeros to six digits: 42 becomes BP-000042. Passes of a bundle
    // therefore differ in content but not in the length of this text.
    const QJsonObject pass {
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("passTypeIdentifier"), QStringLiteral("pass.org.example.boarding")},
        {QStringLiteral("serialNumber"),
            QStringLiteral("BP-%1").arg(shape.serial, 6, 10, QChar(u'0'))},
        {QStringLiteral("teamIdentifier"), QStringLiteral("A1B2C3D4E5")},
        {QStringLiteral("organizationName"), QStringLiteral("Example Air")},
        {QStringLiteral("description"), QStringLiteral("Boarding pass")},
        {QStringLiteral("logoText"), QStringLiteral("Example Air")},
        {QStringLiteral("foregroundColor"), QStringLiteral("rgb(255, 255, 255)")},
        {QStringLiteral("backgroundColor"), QStringLiteral("rgb(22, 56, 120)")},
        {QStringLiteral("labelColor"), QStringLiteral("rgb(180, 200, 230)")},
        {QStringLiteral("relevantDate"), QStringLiteral("2024-05-01T17:45:00+02:00")},
        {QStringLiteral("expirationDate"), QStringLiteral("2024-05-02T00:00:00+02:00")},
        {QStringLiteral("webServiceURL"), QStringLiteral("https://passes.example.org/service")},
        {QStringLiteral("authenticationToken"),
            QStringLiteral("vxwxd7J8AlNNFPS8k0a0FfUFtq0ewzFdc")},
        {QStringLiteral("locations"),
            QJsonArray {
                QJsonObject {{QStringLiteral("latitude"), 52.3667},
                    {QStringLiteral("longitude"), 13.5033},
                    {QStringLiteral("relevantText"), QStringLiteral("Welcome to BER")}},
                QJsonObject {{QStringLiteral("latitude"), 51.47},
                    {QStringLiteral("longitude"), -0.4543},
                    {QStringLiteral("relevantText"), QStringLiteral("Flight to London")}},
            }},
        {QStringLiteral("barcodes"), QJsonArray {barcode}},
        {QStringLiteral("barcode"), barcode},
        {QStringLiteral("semantics"),
            QJsonObject {{QStringLiteral("seats"),
                QJsonArray {QJsonObject {{QStringLiteral("seatNumber"), QStringLiteral("14C")},
                    {QStringLiteral("seatRow"), QStringLiteral("14")},
                    {QStringLiteral("seatType"), QStringLiteral("Economy")}}}}}},
        {QStringLiteral("boardingPass"), styleObject(shape)},
    };
    // Indented output adds line breaks and spaces that a parser has to step over, so the member is
    // larger than its compact form would be.
    return QJsonDocument(pass).toJson(QJsonDocument::Indented);
}

// Takes its argument by value because replace() works in place. Backslashes must be doubled before
// quotes are escaped: the other way round, the backslash just put before a quote would be doubled
// as well and the quote would end the string early.
QString escaped(QString text)
{
    return text.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
}

// Writes one line per text in the form "Gate" = "Flugsteig"; with the English text as the key in
// every language. The table grows with extraFields, just as pass.json does.
QByteArray stringTable(int language, const PassShape &shape)
{
    const QString code = QLatin1String(languageCodes[language]);
    const auto translate = [&](const QString &english, const QString &german) -> QString {
        if (code == QLatin1String("en"))
            return english;
        if (code == QLatin1String("de"))
            return german;
        // The remaining languages get a marked copy of the English, for example "[fr] Gate". That
        // keeps their tables different from each other and about as long as real ones without
        // needing translations.
        return u'[' + code + QLatin1String("] ") + english;
    };
    QString table = QStringLiteral("/* Example Air, %1 */\n").arg(code);
    const auto append = [&table](const QString &key, const QString &value) {
        table += u'"' + escaped(key) + QLatin1String("\" = \"") + escaped(value)
            + QLatin1String("\";\n");
    };
    for (const auto &[english, german] : germanTexts)
        append(english, translate(english, german));
    for (int i = 0; i < shape.extraFields; ++i)
        append(extraLabel(i), translate(extraLabel(i), QStringLiteral("Hinweis %1").arg(i)));
    return table.toUtf8();
}

// Gradients with noiseBits of noise in each channel: none compresses as flat artwork
// does, a little as photographs do, and 8 not at all.
QByteArray picture(int width, int height, unsigned seed, int noiseBits)
{
    // A seeded mt19937 yields the same sequence on every platform, so the pixels do not change
    // between runs.
    std::mt19937 random(seed);
    // 0 bits give a mask of 0, 2 bits give 3 and 8 bits give 255. Each channel takes its noise
    // from a separate byte of one random number, so beyond 8 bits the channels would begin to
    // share bits.
    const unsigned mask = (1u << noiseBits) - 1;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned noise = noiseBits ? unsigned(random()) : 0;
            // The gradients run from 0 towards 255 across the width (red) and down the height
            // (green), while blue is constant apart from noise and set by the seed: seed 1 gives
            // 144. Sums above 255 wrap round through the 0xFF mask rather than spilling into the
            // next channel.
            line[x] = qRgb(int((x * 255 / width + (noise & mask)) & 0xFF),
                int((y * 255 / height + ((noise >> 8) & mask)) & 0xFF),
                int((128 + int(seed) * 16 + ((noise >> 16) & mask)) & 0xFF));
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

struct Picture
{
    const char *base;
    int width;
    int height;
    int noiseBits;
};

// Sizes at density 1; @2x doubles them. The strip is a photograph.
constexpr Picture standardPictures[] = {
    {"icon", 29, 29, 0},
    {"logo", 160, 50, 0},
    {"strip", 375, 123, 2},
    {"thumbnail", 90, 90, 1},
    {"footer", 286, 15, 0},
};

// The same for every serial number, so built once.
const Files &pictureFiles()
{
    static const Files files = [] {
        Files result;
        unsigned seed = 1;
        for (const Picture &p : standardPictures) {
            const QByteArray base(p.base);
            result.append({base + ".png", picture(p.width, p.height, seed++, p.noiseBits)});
            result.append(
                {base + "@2x.png", picture(p.width * 2, p.height * 2, seed++, p.noiseBits)});
        }
        return result;
    }();
    return files;
}

QByteArray largeStrip(qsizetype bytes)
{
    // Noise costs three bytes a pixel in a PNG; a little more covers the format's overhead.
    constexpr int width = 1125;
    // For 2 MiB this is 2097152 / 3375 = 621 rows, plus 8, so 629 rows or 2122875 bytes of raw
    // colour. The extra rows also make up for the division rounding down.
    const int height = int(bytes / (3 * width)) + 8;
    return picture(width, height, 99, 8);
}

// Maps each name to the SHA-1 of its uncompressed content in hexadecimal. It has to run once the
// files are final, since a later change to any of them would no longer match its hash.
QByteArray manifest(const Files &files)
{
    QJsonObject hashes;
    for (const auto &[name, data] : files) {
        hashes.insert(QString::fromUtf8(name),
            QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex()));
    }
    return QJsonDocument(hashes).toJson(QJsonDocument::Indented);
}

// Being noreturn, it lets locate() end without a return value.
[[noreturn]] void fixtureFailure(const char *what)
{
    std::fprintf(stderr, "benchmark fixture: %s\n", what);
    std::abort();
}

// Walks the local headers, which the fixtures always write with their sizes.
MemberSpan locate(const QByteArray &zip, QByteArrayView name)
{
    const auto read16
        = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto read32
        = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    qsizetype position = 0;
    // Stops at the first record without a local header signature, which in these archives is where
    // the central directory begins. The size check comes first so that the fixed 30 bytes of a
    // header can be read without running past the end.
    while (position + 30 <= zip.size() && read32(position) == 0x04034b50) {
        const qsizetype nameLength = read16(position + 26);
        // The content follows the fixed header, the name and the extra field. For pass.json at
        // position 0 with an empty extra field, that is 30 + 9 + 0 = 39.
        const qsizetype data = position + 30 + nameLength + read16(position + 28);
        const qsizetype compressed = read32(position + 18);
        // A member of the right name that is not deflated is passed over as well, so the search
        // then ends in fixtureFailure.
        if (read16(position + 8) == ZipWriter::Deflated
            && QByteArrayView(zip).sliced(position + 30, nameLength) == name)
            return MemberSpan {data, compressed, qsizetype(read32(position + 22)), false};
        position = data + compressed;
    }
    fixtureFailure("member not found");
}

} // namespace

// The order of steps matters: the manifest needs the finished files, and the spans need the
// finished archive.
Package buildPackage(const PassShape &shape)
{
    // At least two languages, because the German table, second in the list, is located below; at
    // most as many as there are codes, because the loop indexes the array.
    if (shape.languages < 2 || shape.languages > languageCount)
        fixtureFailure("language count out of range");
    Files files;
    if (shape.pictures) {
        // Only the @2x strip gives way to the large one, and only if stripBytes is not zero;
        // strip.png keeps its standard size.
        for (const auto &[name, data] : pictureFiles())
            files.append({name,
                name == "strip@2x.png" && shape.stripBytes ? largeStrip(shape.stripBytes) : data});
    }
    for (int language = 0; language < shape.languages; ++language)
        files.append({QByteArray(languageCodes[language]) + ".lproj/pass.strings",
            stringTable(language, shape)});
    files.append({"pass.json", passJson(shape)});
    ZipWriter writer;
    for (const auto &[name, data] : files)
        writer.add(name, data);
    // Made from the list and written straight to the archive, since a manifest cannot hold its own
    // hash.
    writer.add("manifest.json", manifest(files));
    // Stands in for the PKCS #7 signature, which is about this size and does not compress.
    std::mt19937 random(unsigned(shape.serial));
    QByteArray signature(3300, Qt::Uninitialized);
    // Fills every byte of the uninitialised array. The serial as seed gives each pass of a bundle
    // its own signature, yet the same one on each run.
    for (char &byte : signature)
        byte = char(random());
    writer.add("signature", signature);
    for (int i = 0; i < shape.fillerEntries; ++i) {
        // Names are padded to five digits, as in asset00042.dat, so they have equal lengths up to
        // 100000 fillers. Each holds 64 copies of one letter, starting over at a after 26, and is
        // stored, so fillers lengthen the directory while adding little content. The manifest is
        // already written and does not list them.
        writer.add("asset" + QByteArray::number(i).rightJustified(5, '0') + ".dat",
            QByteArray(64, char('a' + i % 26)), ZipWriter::Stored);
    }

    // The spans hold offsets, not pointers, so they also fit a deep copy of the bytes.
    Package package;
    package.bytes = writer.bytes();
    package.passJson = locate(package.bytes, "pass.json");
    package.strings = locate(package.bytes, "de.lproj/pass.strings");
    return package;
}

const Package &typicalPackage()
{
    static const Package package = buildPackage(PassShape {});
    return package;
}

const Package &largePackage()
{
    static const Package package = [] {
        PassShape shape;
        // The 12 fields that styleObject always writes are taken off, which makes 500 in all.
        shape.extraFields = 500 - 12;
        shape.languages = 40;
        shape.stripBytes = 2 * 1024 * 1024;
        return buildPackage(shape);
    }();
    return package;
}

QByteArray bundleOfTypicalPasses(int count)
{
    ZipWriter writer;
    for (int serial = 0; serial < count; ++serial) {
        PassShape shape;
        // The serial is the one difference between the shapes; it changes pass.json, and through
        // it the manifest, and the signature.
        shape.serial = serial;
        writer.add("pass-" + QByteArray::number(serial) + ".pkpass", buildPackage(shape).bytes);
    }
    return writer.bytes();
}

// Copying a QByteArray the usual way only shares its buffer. Building one from pointer and size
// allocates a new buffer, which the thread and memory benchmarks need so that each pass has bytes
// of its own.
QByteArray deepCopy(const QByteArray &bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

// The caller owns the pass. A failed load shows as a null pointer and ends the whole run, so
// callers can use the result without checking it.
std::unique_ptr<Ostrel::Pass> loadOrAbort(const Package &package)
{
    std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromData(package.bytes));
    if (!pass) {
        std::fprintf(stderr, "benchmark fixture: the pass does not load\n");
        std::abort();
    }
    return pass;
}
