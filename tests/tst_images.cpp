/*
 * Builds small pass packages in memory and checks which picture file a Pass picks for a base name
 * and pixel ratio, how it caches the result, and how much decoding that costs. Data-driven slots
 * fetch a row, load a package with loadPass and compare the returned QImage: its side tells which
 * file was taken, its devicePixelRatio the density, and its cacheKey whether two answers share
 * pixel data. Work is measured through process-wide counters, read as differences, so a counter
 * object has to be created after the package is loaded and before the requests under test. The PNG
 * chunk filter is also called directly, with hand-built chunk sequences.
 */
#include "packages.h"
#include "pass.h"
#include "pass_p.h"
#include "pngchunks_p.h"
#include "zipwriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QTest>
#include <QtEndian>

#include <iterator>
#include <limits>
#include <memory>

using namespace Ostrel;

namespace {

// Pairs of (entry name, content); a name ending in "/" is a directory entry.
using Files = QList<QPair<QByteArray, QByteArray>>;

// Puts a minimal pass.json in front of the given entries and writes these in list order; the rows
// about listing order depend on that order. The caller owns the Pass and checks the pointer before
// using it.
std::unique_ptr<Pass> loadPass(const Files &files)
{
    ZipWriter writer;
    writer.add("pass.json", R"({"formatVersion": 1, "generic": {}})");
    for (const auto &[name, data] : files) {
        if (name.endsWith('/'))
            writer.addDirectory(name.chopped(1));
        else
            writer.add(name, data);
    }
    return std::unique_ptr<Pass>(Pass::fromData(writer.bytes()));
}

// qRgb sets alpha to 255, which is also what pixel() reports for an RGB32 image. PNG is lossless,
// so tests can compare a decoded pixel with this value exactly; pictures saved as JPEG are not
// compared by colour.
const QRgb fillColor = qRgb(0, 128, 128);

QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A square picture: its side tells the files of a package apart.
QByteArray picture(int side, const char *format = "PNG")
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(fillColor);
    return encoded(image, format);
}

// PNG stores its integers with the most significant byte first: 45455 is 0xB18F and becomes 00 00
// B1 8F.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

using Packages::pngChunk;

// What the picture code does while it lives, in this process.
class PictureWorkCounter
{
public:
    quint64 decodes() const { return pictureWork().decodes - m_decodes; }
    quint64 rootListings() const { return pictureWork().rootListings - m_rootListings; }
    quint64 decoderBytes() const { return pictureWork().decoderBytes - m_decoderBytes; }

private:
    // The members start as a snapshot of the running totals, and the accessors subtract it. If 7
    // decodes had happened before construction and the total is now 12, decodes() returns 5, so
    // work done by earlier tests does not count.
    quint64 m_decodes = pictureWork().decodes;
    quint64 m_rootListings = pictureWork().rootListings;
    quint64 m_decoderBytes = pictureWork().decoderBytes;
};

// Has no PNG signature, so it stands for a file that carries a picture's name but does not decode.
// The tests still count the attempt as one decode.
const QByteArray garbage = "not a picture at all";

// 4294967295, the highest ratio a request can carry. One row also has a file whose name states
// this very density.
constexpr uint maxRatio = std::numeric_limits<uint>::max();

// Ties a base name to the two Pass methods that answer for it, so that one loop can call them all
// through member pointers.
struct StandardPicture
{
    // Refers to a string literal without owning it; the literal's terminating zero lets data()
    // serve as a C string for row names.
    QLatin1String base;
    bool (Pass::*has)() const;
    // A call through a member pointer gets no default argument, so the ratio has to be passed
    // explicitly.
    QImage (Pass::*image)(uint) const;
};

// A further standard picture needs one entry here to get its own test row and to be checked
// against all the others.
const StandardPicture standardKinds[] = {
    {QLatin1String("icon"), &Pass::hasIcon, &Pass::icon},
    {QLatin1String("logo"), &Pass::hasLogo, &Pass::logo},
    {QLatin1String("primaryLogo"), &Pass::hasPrimaryLogo, &Pass::primaryLogo},
    {QLatin1String("secondaryLogo"), &Pass::hasSecondaryLogo, &Pass::secondaryLogo},
    {QLatin1String("strip"), &Pass::hasStrip, &Pass::strip},
    {QLatin1String("background"), &Pass::hasBackground, &Pass::background},
    {QLatin1String("artwork"), &Pass::hasArtwork, &Pass::artwork},
    {QLatin1String("footer"), &Pass::hasFooter, &Pass::footer},
    {QLatin1String("thumbnail"), &Pass::hasThumbnail, &Pass::thumbnail},
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot with a partner of the same name
// plus "_data" runs once for each row the partner adds; the others run once.
class ImagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureChoice_data();
    void pictureChoice();
    void standardPictures_data();
    void standardPictures();
    void lowerDensityAnswersLaterRequest();
    void highRequestCachesFoundDensity();
    void scannedPictureAnswersHigherRequest();
    void closerFileBeatsCachedDensity();
    void copiesDetachFromCache();
    void pngOnly_data();
    void pngOnly();
    void pixelsAsQtReadsThem_data();
    void pixelsAsQtReadsThem();
    void textChunksNeverReachDecoder();
    void pixelChunks_data();
    void pixelChunks();
    void decodesOnce_data();
    void decodesOnce();
    void eachFileDecodedOnce();
    void rootListedOnce_data();
    void rootListedOnce();
};

// Each row streams its values in the order of the columns below; a value of another type than its
// column makes Qt Test abort the run.
void ImagesTest::pictureChoice_data()
{
    // side 0 means a null picture; the ratio is the picture's devicePixelRatio().
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("base");
    QTest::addColumn<uint>("request");
    // What hasImage() returns. It goes by names, so it can be true although no picture decodes:
    // see the rows with true and side 0.
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("side");
    // Not compared when side is 0, so those rows just put 0.0.
    QTest::addColumn<qreal>("ratio");

    const QString logo = QStringLiteral("logo");
    const QByteArray plain = picture(10);
    const QByteArray twice = picture(20);
    const QByteArray thrice = picture(30);
    const QByteArray dark = picture(15);
    const Files all = {{"logo.png", plain}, {"logo@2x.png", twice}, {"logo@3x.png", thrice}};

    QTest::newRow("ratio 1 takes logo.png")
        << Files {{"logo.png", plain}} << logo << 1u << true << 10 << 1.0;
    QTest::newRow("ratio 1 among all densities") << all << logo << 1u << true << 10 << 1.0;
    QTest::newRow("ratio 2 takes @2x") << all << logo << 2u << true << 20 << 2.0;
    QTest::newRow("ratio 3 takes @3x") << all << logo << 3u << true << 30 << 3.0;
    // Without a file at the requested density, the search goes down to the nearest lower one, and
    // the picture reports the density found, not the one requested.
    QTest::newRow("ratio 3 falls to @2x")
        << Files {{"logo.png", plain}, {"logo@2x.png", twice}} << logo << 3u << true << 20 << 2.0;
    QTest::newRow("ratio 3 with logo.png only")
        << Files {{"logo.png", plain}} << logo << 3u << true << 10 << 1.0;
    QTest::newRow("ratio 5 skips missing densities")
        << Files {{"logo.png", plain}, {"logo@3x.png", thrice}} << logo << 5u << true << 30 << 3.0;
    // Densities compare as numbers: from 12 the search goes down to 10, which ranks above 2
    // although "10" sorts before "2" as text.
    QTest::newRow("two-digit density")
        << Files {{"logo@2x.png", twice}, {"logo@10x.png", picture(40)}} << logo << 12u << true
        << 40 << 10.0;
    // Above 2^31 - 1, so the ratio has to stay unsigned all the way; read as a signed 32-bit
    // number it would be negative.
    QTest::newRow("huge ratio") << all << logo << 4000000000u << true << 30 << 3.0;
    QTest::newRow("largest ratio") << all << logo << maxRatio << true << 30 << 3.0;
    // Here the density in the name equals the request, at the top of the range. A double holds
    // 4294967295 exactly, so the ratio can be compared without a tolerance.
    QTest::newRow("file at the largest density")
        << Files {{"logo.png", plain}, {"logo@4294967295x.png", picture(40)}} << logo << maxRatio
        << true << 40 << 4294967295.0;
    // No density is 0 or lower, so listing order decides: @2x is listed first and wins over
    // logo.png.
    QTest::newRow("ratio 0 takes the first listed picture (mended)")
        << Files {{"logo@2x.png", twice}, {"logo.png", plain}} << logo << 0u << true << 20 << 2.0;
    QTest::newRow("ratio 0 with logo.png only")
        << Files {{"logo.png", plain}} << logo << 0u << true << 10 << 1.0;

    // Pictures that the density search misses come from the scan, with the density
    // their name states, or 1.
    QTest::newRow("ratio 1 without logo.png takes the first listed (mended)")
        << Files {{"logo@3x.png", thrice}, {"logo@2x.png", twice}} << logo << 1u << true << 30
        << 3.0;
    // Together with the row above, which lists the same two files the other way round, this shows
    // that the order of entries decides, not the lower or higher density.
    QTest::newRow("scan keeps listing order (mended)")
        << Files {{"logo@2x.png", twice}, {"logo@3x.png", thrice}} << logo << 1u << true << 20
        << 2.0;
    QTest::newRow("dotted name found by the scan")
        << Files {{"logo.dark.png", dark}} << logo << 1u << true << 15 << 1.0;
    QTest::newRow("dotted name for a higher ratio")
        << Files {{"logo.dark.png", dark}} << logo << 3u << true << 15 << 1.0;
    // The file still belongs to the logo, but only the scan finds it, and it counts as density 1.
    // A result of 2.0 would mean that "02" had been read as a density.
    QTest::newRow("leading zero is no density name (mended)")
        << Files {{"logo@02x.png", twice}} << logo << 2u << true << 20 << 1.0;
    // 4294967298 is 2^32 + 2. A parser that wrapped at 32 bits would read it as 2 and report 2.0
    // for this request; the expected 1.0 rules that out.
    QTest::newRow("density beyond 32 bits is no density name (mended)")
        << Files {{"logo@4294967298x.png", picture(40)}} << logo << 2u << true << 40 << 1.0;
    QTest::newRow("signed density is no density name (mended)")
        << Files {{"logo@+2x.png", twice}} << logo << 2u << true << 20 << 1.0;

    // From here on come names that do not match: matching is case-sensitive, covers the package
    // root and not its folders, and needs the .png extension at the very end.
    QTest::newRow("no picture") << Files {} << logo << 1u << false << 0 << 0.0;
    QTest::newRow("picture only in a language folder")
        << Files {{"de.lproj/logo.png", plain}} << logo << 1u << false << 0 << 0.0;
    QTest::newRow("capital initial")
        << Files {{"Logo.png", plain}} << logo << 1u << false << 0 << 0.0;
    QTest::newRow("extension in capitals")
        << Files {{"logo.PNG", plain}} << logo << 1u << false << 0 << 0.0;
    QTest::newRow("longer base name is not a logo")
        << Files {{"logoText.png", plain}} << logo << 1u << false << 0 << 0.0;
    QTest::newRow("name without extension")
        << Files {{"logo", plain}} << logo << 1u << false << 0 << 0.0;
    QTest::newRow("extension after the density name")
        << Files {{"logo@2x.png.bak", plain}} << logo << 2u << false << 0 << 0.0;
    // A directory entry counts for hasImage() by its name, yet gives no picture. The next row
    // shows that the search carries on past it to a real file.
    QTest::newRow("directory named like a picture")
        << Files {{"logo@2x.png/", QByteArray()}} << logo << 2u << true << 0 << 0.0;
    QTest::newRow("directory named like a picture beside a file")
        << Files {{"logo@2x.png/", QByteArray()}, {"logo.png", plain}} << logo << 2u << true << 10
        << 1.0;

    QTest::newRow("non-standard base name")
        << Files {{"stamp.png", picture(12)}} << QStringLiteral("stamp") << 1u << true << 12 << 1.0;
    QTest::newRow("non-standard base name at a density")
        << Files {{"stamp.png", picture(12)}, {"stamp@2x.png", picture(24)}}
        << QStringLiteral("stamp") << 2u << true << 24 << 2.0;
    // The reverse of the logoText row above: each base name finds its own file, although one name
    // begins with the other.
    QTest::newRow("logoText is a base name of its own")
        << Files {{"logoText.png", picture(12)}, {"logo.png", plain}} << QStringLiteral("logoText")
        << 1u << true << 12 << 1.0;

    // A file that does not decode is treated like a missing one: the search goes on to lower
    // densities and then to the scan.
    QTest::newRow("undecodable @2x falls to logo.png (mended)")
        << Files {{"logo.png", plain}, {"logo@2x.png", garbage}} << logo << 2u << true << 10 << 1.0;
    QTest::newRow("empty @2x falls to logo.png (mended)")
        << Files {{"logo.png", plain}, {"logo@2x.png", QByteArray()}} << logo << 2u << true << 10
        << 1.0;
    QTest::newRow("undecodable @3x falls to @2x (mended)")
        << Files {{"logo@2x.png", twice}, {"logo@3x.png", garbage}} << logo << 3u << true << 20
        << 2.0;
    QTest::newRow("undecodable logo.png, scan finds dotted name (mended)")
        << Files {{"logo.png", garbage}, {"logo.dark.png", dark}} << logo << 1u << true << 15
        << 1.0;
    // Densities 2 and 1 both fail, so the scan may return a file denser than the request; it keeps
    // the 3.0 its name states.
    QTest::newRow("undecodable densities, scan finds a denser file (mended)")
        << Files {{"logo.png", garbage}, {"logo@2x.png", garbage}, {"logo@3x.png", thrice}} << logo
        << 2u << true << 30 << 3.0;
    QTest::newRow("scan passes over undecodable names (mended)")
        << Files {{"logo.dark.png", garbage}, {"logo.light.png", dark}} << logo << 1u << true << 15
        << 1.0;
    QTest::newRow("nothing decodes (mended)")
        << Files {{"logo.png", garbage}, {"logo@2x.png", garbage}, {"logo.dark.png", garbage}}
        << logo << 2u << true << 0 << 0.0;
}

// Asks twice for the same picture, so that each row checks both the choice of the file and the
// cached answer.
void ImagesTest::pictureChoice()
{
    QFETCH(Files, files);
    QFETCH(QString, base);
    QFETCH(uint, request);
    QFETCH(bool, present);
    QFETCH(int, side);
    QFETCH(qreal, ratio);

    const std::unique_ptr<Pass> pass = loadPass(files);
    QVERIFY(pass);
    QCOMPARE(pass->hasImage(base), present);
    const QImage first = pass->image(base, request);
    const QImage second = pass->image(base, request);
    // A null picture has no pixels, size or density worth comparing, so the remaining checks would
    // not apply.
    if (side == 0) {
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
        return;
    }
    QCOMPARE(first.size(), QSize(side, side));
    QCOMPARE(first.devicePixelRatio(), ratio);
    QCOMPARE(first.pixel(0, 0), fillColor);
    // The second request is answered from the cache, sharing the pixel data.
    QCOMPARE(second.cacheKey(), first.cacheKey());
    QCOMPARE(second.devicePixelRatio(), ratio);
}

void ImagesTest::standardPictures_data()
{
    QTest::addColumn<int>("index");
    // A row carries the index into the table, and the test looks the entry up again.
    for (int i = 0; i < int(std::size(standardKinds)); ++i)
        QTest::newRow(standardKinds[i].base.data()) << i;
}

// The package holds a picture of one kind, and all kinds are asked. So a "logo" file must not
// answer for "primaryLogo", nor an accessor return its neighbour's picture.
void ImagesTest::standardPictures()
{
    QFETCH(int, index);

    const StandardPicture &own = standardKinds[index];
    const QByteArray base(own.base.data(), own.base.size());
    const std::unique_ptr<Pass> pass = loadPass({{base + "@2x.png", picture(20)}});
    QVERIFY(pass);
    QVERIFY(pass->hasImage(own.base));
    for (const StandardPicture &other : standardKinds) {
        // Both are references into the same table, so equal addresses mean the same entry.
        const bool same = &other == &own;
        QCOMPARE((pass.get()->*other.has)(), same);
        const QImage image = (pass.get()->*other.image)(2);
        QCOMPARE(image.isNull(), !same);
        if (same) {
            QCOMPARE(image.size(), QSize(20, 20));
            QCOMPARE(image.devicePixelRatio(), 2.0);
        }
    }
}

// Request 3 finds nothing above density 1 and has to hand out the image cached by request 1, still
// marked 1.0, instead of decoding the file into a second copy.
void ImagesTest::lowerDensityAnswersLaterRequest()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo.png", picture(10)}});
    QVERIFY(pass);
    const QImage plain = pass->logo(1);
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    QCOMPARE(pass->logo().cacheKey(), plain.cacheKey());

    const QImage dense = pass->logo(3);
    QCOMPARE(dense.cacheKey(), plain.cacheKey());
    QCOMPARE(dense.devicePixelRatio(), 1.0);
}

// The reverse order of requests: the first one asks for 3 and finds density 1. The result must
// then serve request 1, the density found, as well as a repeated request 3.
void ImagesTest::highRequestCachesFoundDensity()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo.png", picture(10)}});
    QVERIFY(pass);
    const QImage dense = pass->logo(3);
    QCOMPARE(dense.size(), QSize(10, 10));
    QCOMPARE(dense.devicePixelRatio(), 1.0);
    QCOMPARE(pass->logo(1).cacheKey(), dense.cacheKey());
    QCOMPARE(pass->logo(3).cacheKey(), dense.cacheKey());
}

// A picture that only the scan can find must also be reused for another ratio: request 3 shares
// the data decoded for request 2.
void ImagesTest::scannedPictureAnswersHigherRequest()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo.dark.png", picture(15)}});
    QVERIFY(pass);
    const QImage scanned = pass->logo(2);
    QCOMPARE(scanned.size(), QSize(15, 15));
    QCOMPARE(pass->logo(3).cacheKey(), scanned.cacheKey());
}

// A cached lower density may answer only while no file lies closer to the request. Density 1
// serves request 2, but request 3 has to pass over it for @3x, which then serves request 4.
void ImagesTest::closerFileBeatsCachedDensity()
{
    const std::unique_ptr<Pass> pass
        = loadPass({{"logo.png", picture(10)}, {"logo@3x.png", picture(30)}});
    QVERIFY(pass);
    const QImage plain = pass->logo(1);
    QCOMPARE(pass->logo(2).cacheKey(), plain.cacheKey());

    const QImage thrice = pass->logo(3);
    QCOMPARE(thrice.size(), QSize(30, 30));
    QCOMPARE(thrice.devicePixelRatio(), 3.0);
    QCOMPARE(pass->logo(4).cacheKey(), thrice.cacheKey());
}

// QImage shares its pixels until one holder writes. Painting on a returned picture must give the
// caller a private copy and leave the cached one as it was.
void ImagesTest::copiesDetachFromCache()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo@2x.png", picture(20)}});
    QVERIFY(pass);
    QImage copy = pass->logo(2);
    // Taken before fill(), because writing detaches the copy and gives it a new key.
    const qint64 cacheKey = copy.cacheKey();
    copy.fill(Qt::red);

    const QImage again = pass->logo(2);
    QCOMPARE(again.cacheKey(), cacheKey);
    QCOMPARE(again.pixel(0, 0), fillColor);
}

// Complete pictures of other formats, to be stored under the name logo.png: the content has to
// decide, not the extension.
void ImagesTest::pngOnly_data()
{
    QTest::addColumn<QByteArray>("file");

    // GIF89a, 1 x 1, a two-colour table, one pixel.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
    QTest::newRow("JPEG") << picture(11, "JPEG");
    QTest::newRow("GIF") << gif;
    QTest::newRow("BMP (decoded before PNG only)") << picture(11, "BMP");
    QTest::newRow("ICO of a bitmap") << picture(11, "ICO");
    QTest::newRow("ICO wrapping a PNG file") << Packages::icoWrappingPng(11, 11);
}

void ImagesTest::pngOnly()
{
    QFETCH(QByteArray, file);

    // Qt reads these bytes as a picture of their own format...
    QVERIFY(!QImage::fromData(file).isNull());
    const std::unique_ptr<Pass> pass = loadPass({{"logo.png", file}});
    QVERIFY(pass);
    // Created after loading, so that the counts cover just the two calls below.
    const PictureWorkCounter work;
    QVERIFY(pass->hasLogo());
    // ...but they are no PNG file, so no decoder sees them.
    QVERIFY(pass->logo().isNull());
    // The refused file still counts as one decode, while the bytes handed to the decoder stay at
    // 0.
    QCOMPARE(work.decodes(), 1u);
    QCOMPARE(work.decoderBytes(), 0u);
}

// Covers the ways a PNG can store pixels and colour, since dropping one chunk too many would
// change the decoded picture.
void ImagesTest::pixelsAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("file");

    // Each pixel differs from its neighbours, so shifted or swapped data would show. The channels
    // stay within 0 to 255: red reaches 240, green 200, and blue falls to 75.
    QImage rgb(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, qRgb(40 * x, 50 * y, 255 - 30 * x));
    }
    QImage alpha = rgb.convertToFormat(QImage::Format_ARGB32);
    // One pixel fully transparent and one half transparent, so that both the colour and the alpha
    // of a pixel matter in the formats converted from this image.
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
    alpha.setPixel(1, 0, qRgba(200, 100, 50, 128));
    QImage displayP3 = rgb;
    // Attaches the profile without converting the pixels, so this row differs from the RGB one in
    // its colour space alone.
    displayP3.setColorSpace(QColorSpace::DisplayP3);
    QImage described = rgb;
    described.setText(QStringLiteral("Description"), QStringLiteral("a text the decoder skips"));

    QTest::newRow("RGB") << encoded(rgb, "PNG");
    QTest::newRow("RGB with alpha") << encoded(alpha, "PNG");
    QTest::newRow("palette with transparency")
        << encoded(alpha.convertToFormat(QImage::Format_Indexed8), "PNG");
    QTest::newRow("grey") << encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "PNG");
    QTest::newRow("16 bits a channel")
        << encoded(alpha.convertToFormat(QImage::Format_RGBA64), "PNG");
    QTest::newRow("Display P3 profile") << encoded(displayP3, "PNG");
    QTest::newRow("text chunk") << encoded(described, "PNG");
    // Offset 33 lies right behind the header chunk: 8 bytes of signature, then 4 of length, 4 of
    // type, 13 of data and 4 of checksum. These chunks have to stand before the pixel data to take
    // effect.
    QTest::newRow("gAMA, sRGB and pHYs chunks") << Packages::png(3, 2).insert(33,
        pngChunk("gAMA", bigEndian32(45455)) + pngChunk("sRGB", QByteArray(1, '\0'))
            + pngChunk("pHYs", bigEndian32(2835) + bigEndian32(2835) + '\1'));
}

void ImagesTest::pixelsAsQtReadsThem()
{
    QFETCH(QByteArray, file);

    // The reference: Qt decodes the unfiltered file, with every chunk in place.
    const QImage whole = QImage::fromData(file, "PNG");
    QVERIFY(!whole.isNull());
    const std::unique_ptr<Pass> pass = loadPass({{"logo.png", file}});
    QVERIFY(pass);
    const QImage logo = pass->logo();
    QCOMPARE(logo.format(), whole.format());
    QCOMPARE(logo, whole);
    // Comparing two QImages covers size, format and pixels but not their metadata, so colour space
    // and resolution need checks of their own.
    QCOMPARE(logo.colorSpace(), whole.colorSpace());
    QCOMPARE(logo.dotsPerMeterX(), whole.dotsPerMeterX());
    // Texts are not pixels: the decoder never reads them.
    QCOMPARE(logo.textKeys(), QStringList());
}

void ImagesTest::textChunksNeverReachDecoder()
{
    // 16 zTXt chunks, each of 1 KiB inflating to 1 MiB of text.
    const QByteArray file = Packages::pngWithTextChunks(4, 3, 16, 1 << 20);
    // The same picture without texts. Its size is the exact number of bytes the decoder should
    // get, so even a single text chunk passed on would show.
    const QByteArray plain = Packages::png(4, 3);
    const std::unique_ptr<Pass> pass = loadPass({{"icon.png", file}});
    QVERIFY(pass);
    const PictureWorkCounter work;
    const QImage icon = pass->icon();
    QCOMPARE(icon.size(), QSize(4, 3));
    QCOMPARE(work.decoderBytes(), quint64(plain.size()));
    qsizetype characters = 0;
    for (const QString &key : icon.textKeys())
        characters += icon.text(key).size();
    QCOMPARE(characters, 0);
}

// Feeds the chunk filter directly. Most payloads are mere filler, as the filter sorts chunks by
// type and position and does not decode pixels.
void ImagesTest::pixelChunks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<quint32>("width");
    QTest::addColumn<quint32>("height");

    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // The header data is 4 + 4 + 5 = 13 bytes: width, height, then bit depth 8, colour type 2 and
    // three zeros. The explicit length 5 is needed because a plain C string would end at the first
    // zero.
    const auto header = [](quint32 width, quint32 height) {
        return pngChunk(
            "IHDR", bigEndian32(width) + bigEndian32(height) + QByteArray("\x08\x02\0\0\0", 5));
    };
    const QByteArray start = signature + header(3, 2);
    const QByteArray data = pngChunk("IDAT", "pixels");
    const QByteArray end = pngChunk("IEND", QByteArray());
    const QByteArray gamma = pngChunk("gAMA", bigEndian32(45455));
    const QByteArray profile = pngChunk("iCCP", QByteArray("icc\0\0profile", 12));
    const QByteArray colour = gamma + pngChunk("cHRM", QByteArray(32, '\1'))
        + pngChunk("sRGB", QByteArray(1, '\0')) + profile + pngChunk("pHYs", QByteArray(9, '\2'))
        + pngChunk("PLTE", QByteArray(6, '\3')) + pngChunk("tRNS", QByteArray(2, '\4'));
    // The literals contain zero bytes that separate their fields, hence the explicit lengths.
    const QByteArray texts = pngChunk("tEXt", QByteArray("Title\0pass", 10))
        + pngChunk("zTXt", QByteArray("Comment\0\0x", 10))
        + pngChunk("iTXt", QByteArray("Author\0\0\0\0\0me", 13))
        + pngChunk("tIME", QByteArray(7, '\5')) + pngChunk("eXIf", QByteArray("MM\0*", 4));
    // The size 3 x 2 is the one stated by the header in start, so this helper suits files that
    // begin with start.
    const auto row = [](const char *name, const QByteArray &file, const QByteArray &expected) {
        QTest::newRow(name) << file << expected << 3u << 2u;
    };
    // An empty result marks a refused file; the size columns are then filled in but not compared.
    const auto refused = [](const char *name, const QByteArray &file) {
        QTest::newRow(name) << file << QByteArray() << 0u << 0u;
    };

    row("header, data and end: all kept", start + data + end, start + data + end);
    row("texts, time and Exif: dropped", start + texts + data + texts + end, start + data + end);
    row("colour chunks and palette before the data: kept", start + colour + data + end,
        start + colour + data + end);
    // The first chunk of each kind stays in its place and the repeats go: profile, gamma, profile,
    // gamma becomes profile, gamma.
    row("second colour chunk of a kind: dropped",
        start + profile + gamma + profile + gamma + data + end,
        start + profile + gamma + data + end);
    // Of the colour chunks, only the palette survives behind the first IDAT. PLTE is a critical
    // chunk, as its capital first letter says, and critical chunks are left for the decoder to
    // judge; the others are ancillary.
    row("colour chunks after the data: dropped", start + data + colour + data + end,
        start + data + pngChunk("PLTE", QByteArray(6, '\3')) + data + end);
    row("unknown critical chunk: kept for the decoder to refuse",
        start + pngChunk("ABCD", "x") + data + end, start + pngChunk("ABCD", "x") + data + end);
    row("private ancillary chunk: dropped", start + pngChunk("prVt", "x") + data + end,
        start + data + end);
    row("bytes after the end: dropped", start + data + end + "trailing", start + data + end);
    row("no end chunk", start + data, start + data);
    // The whole chunk is 4 + 4 + 100 + 4 = 112 bytes. Cutting off 50 leaves 62, so the chunk still
    // claims 100 data bytes but has 54.
    const QByteArray cutData = pngChunk("IDAT", QByteArray(100, 'z')).chopped(50);
    row("critical chunk running past the end: the rest as it is", start + data + cutData,
        start + data + cutData);
    row("ancillary chunk running past the end: dropped",
        start + data + pngChunk("zTXt", QByteArray(100, 'z')).chopped(50), start + data);
    // The claimed length swallows the valid data and end chunks behind it, so nothing but start
    // remains. The position of the chunk's end, 33 + 12 + 2147483647, no longer fits a signed
    // 32-bit number.
    const QByteArray claimsAll = bigEndian32(0x7FFFFFFF) + "zTXt" + QByteArray(20, 't');
    row("ancillary chunk claiming 2^31 - 1 bytes: dropped with the rest",
        start + claimsAll + data + end, start);
    // One more than the longest chunk PNG allows. As the type is critical, everything from here on
    // is passed through unchanged, including the intact chunks that follow.
    const QByteArray overLong = bigEndian32(0x80000000) + "IDAT" + QByteArray(20, 't');
    row("critical chunk claiming over 2^31 - 1 bytes: the rest as it is",
        start + overLong + data + end, start + overLong + data + end);
    // Shorter than even the 4-byte length field that opens a chunk.
    const QByteArray few(3, '\0');
    row("bytes too few for a chunk: as they are", start + data + few, start + data + few);
    // The filter reports the size as stated and sets no limit of its own; the width exceeds a
    // signed int, hence the quint32 columns. The row also shows that a file without pixel data is
    // not refused.
    QTest::newRow("largest size a header states")
        << signature + header(0xFFFFFFFF, 0x7FFFFFFF) + end
        << signature + header(0xFFFFFFFF, 0x7FFFFFFF) + end << 0xFFFFFFFFu << 0x7FFFFFFFu;

    refused("empty", QByteArray());
    refused("signature only", signature);
    refused("JPEG", picture(3, "JPEG"));
    // The last signature byte is a carriage return instead of a line feed; the rest of the file is
    // intact.
    refused("signature damaged", "\x89PNG\r\n\x1a\r" + start.mid(8) + data + end);
    refused("data before the header", signature + data + header(3, 2) + end);
    // A header must have exactly 13 data bytes.
    refused("header of 12 bytes", signature + pngChunk("IHDR", QByteArray(12, '\1')) + data + end);
    // Only the last checksum byte is missing, leaving 32 of the 33 bytes.
    refused("header cut short", start.chopped(1));
    refused("width 0", signature + header(0, 2) + data + end);
    refused("height 0", signature + header(3, 0) + data + end);
}

void ImagesTest::pixelChunks()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QFETCH(quint32, width);
    QFETCH(quint32, height);

    const PngPixelChunks chunks = pngPixelChunks(file);
    QCOMPARE(chunks.bytes, expected);
    // A refused file promises no size, so width and height count only for accepted ones.
    if (!expected.isEmpty()) {
        QCOMPARE(chunks.width, width);
        QCOMPARE(chunks.height, height);
    }
}

// The decodes column holds the attempts of the first request, failed ones included; a repeated
// request must add none.
void ImagesTest::decodesOnce_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<uint>("request");
    QTest::addColumn<quint64>("decodes");
    QTest::addColumn<int>("side");

    Files dotted;
    for (int k = 1; k <= 20; ++k)
        dotted.append({"logo.k" + QByteArray::number(k) + ".png", garbage});
    Files fifthDecodes = dotted;
    // Index 4 is the fifth name, so the scan fails four times, succeeds once and leaves the other
    // 15 files alone.
    fifthDecodes[4].second = picture(15);
    const Files undecodable = {{"logo.png", garbage}, {"logo@2x.png", garbage},
        {"logo@3x.png", garbage}, {"logo.dark.png", garbage}, {"logo.light.png", picture(15)}};

    QTest::newRow("20 undecodable dotted names: 20 decodes, none again")
        << dotted << 1u << quint64(20) << 0;
    QTest::newRow("fifth of 20 dotted names decodes: 5 decodes")
        << fifthDecodes << 1u << quint64(5) << 15;
    // Request 3 tries @3x, @2x and logo.png, then the scan tries the two dotted names: 5 attempts.
    // Without a record of failures the scan would try the first three again and reach 8.
    QTest::newRow("every density and a dotted name undecodable: each file once")
        << undecodable << 3u << quint64(5) << 15;
    // @3x fails and @2x decodes, which makes 2 attempts; logo.png is not touched.
    QTest::newRow("decodable @2x ends the search")
        << Files {{"logo@3x.png", garbage}, {"logo@2x.png", picture(20)}, {"logo.png", picture(10)}}
        << 3u << quint64(2) << 20;
    QTest::newRow("ratio 0: listing order up to the first that decodes") << Files {
        {"logo.dark.png", garbage}, {"logo@2x.png", picture(20)},
        {"logo.png", picture(10)}} << 0u << quint64(2) << 20;
    QTest::newRow("nothing of the name: no decode")
        << Files {{"icon.png", picture(10)}} << 2u << quint64(0) << 0;
}

void ImagesTest::decodesOnce()
{
    QFETCH(Files, files);
    QFETCH(uint, request);
    QFETCH(quint64, decodes);
    QFETCH(int, side);

    const std::unique_ptr<Pass> pass = loadPass(files);
    QVERIFY(pass);
    const PictureWorkCounter work;
    const QImage first = pass->logo(request);
    QCOMPARE(work.decodes(), decodes);
    // Has to be answered without decoding even if the first request found nothing, so failures
    // must be remembered like successes.
    const QImage second = pass->logo(request);
    QCOMPARE(work.decodes(), decodes);
    QCOMPARE(first.isNull(), side == 0);
    QCOMPARE(first.width(), side);
    // Null images all have cacheKey 0, so this also holds for the rows where nothing decodes.
    QCOMPARE(second.cacheKey(), first.cacheKey());
}

// One file can serve several base names: logo.dark.png is the plain file of "logo.dark" and a scan
// result for "logo". The result of decoding must therefore be kept per file, not per name or
// request.
void ImagesTest::eachFileDecodedOnce()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo.png", garbage}, {"logo@2x.png", garbage},
        {"logo@3x.png", picture(30)}, {"logo.dark.png", garbage}, {"logo.dark@2x.png", picture(16)},
        {"logo@2x.png.bak", garbage}});
    QVERIFY(pass);
    const PictureWorkCounter work;
    for (const char *name : {"logo", "logo.dark", "logo.dark@2x", "logo@3x", "logo@2x.png"}) {
        for (const uint ratio : {0u, 1u, 2u, 3u, 4u, 5u, maxRatio}) {
            // The results do not matter here, only the work counted; the casts discard them
            // explicitly.
            static_cast<void>(pass->hasImage(QLatin1String(name)));
            static_cast<void>(pass->image(QLatin1String(name), ratio));
        }
    }
    // The five PNG files; the .bak file is no picture of any name.
    QCOMPARE(work.decodes(), 5u);
    // All 35 rounds of hasImage() and image() share one listing of the package root.
    QCOMPARE(work.rootListings(), 1u);
}

void ImagesTest::rootListedOnce_data()
{
    // Requests as the inspector makes them: each name at each density its files have.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("names");
    // The highest density to request; the test asks for each one from 1 up to it.
    QTest::addColumn<uint>("densities");
    // Pictures found at the density they were asked for.
    QTest::addColumn<int>("found");
    QTest::addColumn<quint64>("decodes");

    // A single pixel keeps thousands of decodes cheap.
    const QByteArray dot = Packages::png(1, 1);
    Files distinct;
    QStringList names;
    // Every second entry is a text file, so a listing holds twice as many entries as there are
    // pictures.
    for (int i = 0; i < 4000; ++i) {
        distinct.append({"p" + QByteArray::number(i) + ".png", dot});
        distinct.append({"t" + QByteArray::number(i) + ".txt", "text"});
        names.append(QLatin1Char('p') + QString::number(i));
    }
    // icon.png stands for density 1, which is why the loop below starts at 2 and each list ends up
    // with 2 000 files.
    Files dense = {{"icon.png", dot}};
    Files undecodable = {{"icon.png", garbage}};
    for (int density = 2; density <= 2000; ++density) {
        const QByteArray name = "icon@" + QByteArray::number(density) + "x.png";
        dense.append({name, dot});
        undecodable.append({name, garbage});
    }
    const QStringList icon = {QStringLiteral("icon")};

    QTest::newRow("4 000 names among 8 000 entries")
        << distinct << names << 1u << 4000 << quint64(4000);
    QTest::newRow("2 000 densities of one name") << dense << icon << 2000u << 2000 << quint64(2000);
    // The very first request already tries every file, icon.png by density and the others by the
    // scan, so the 1 999 requests after it must not add a single decode.
    QTest::newRow("2 000 undecodable densities of one name")
        << undecodable << icon << 2000u << 0 << quint64(2000);
}

// Keeps the cost of large packages in check by counting work instead of time, so the result does
// not depend on the machine.
void ImagesTest::rootListedOnce()
{
    QFETCH(Files, files);
    QFETCH(QStringList, names);
    QFETCH(uint, densities);
    QFETCH(int, found);
    QFETCH(quint64, decodes);

    const std::unique_ptr<Pass> pass = loadPass(files);
    QVERIFY(pass);
    const PictureWorkCounter work;
    int atDensity = 0;
    for (const QString &name : std::as_const(names)) {
        QVERIFY(pass->hasImage(name));
        for (uint density = 1; density <= densities; ++density) {
            const QImage image = pass->image(name, density);
            // A fallback to another density is not counted, so found can only be reached if each
            // request gets its own file. Whole numbers of this size are exact as qreal, which
            // makes == reliable.
            atDensity += !image.isNull() && image.devicePixelRatio() == density ? 1 : 0;
        }
    }
    QCOMPARE(atDensity, found);
    QCOMPARE(work.rootListings(), 1u);
    QCOMPARE(work.decodes(), decodes);
}

// Starts a QCoreApplication instead of a GUI one; QImage works without a display. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ImagesTest)
#include "tst_images.moc"
