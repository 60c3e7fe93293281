#include "pass.h"
#include "zipwriter.h"

#include <QBuffer>
#include <QTest>

#include <iterator>
#include <limits>
#include <memory>

using namespace Ostrel;

namespace {

// Pairs of (entry name, content); a name ending in "/" is a directory entry.
using Files = QList<QPair<QByteArray, QByteArray>>;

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

const QRgb fillColor = qRgb(0, 128, 128);

// A square picture: its side tells the files of a package apart.
QByteArray picture(int side, const char *format = "PNG")
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(fillColor);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

const QByteArray garbage = "not a picture at all";

constexpr uint maxRatio = std::numeric_limits<uint>::max();

struct StandardPicture
{
    QLatin1String base;
    bool (Pass::*has)() const;
    QImage (Pass::*image)(uint) const;
};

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
};

void ImagesTest::pictureChoice_data()
{
    // side 0 means a null picture; the ratio is the picture's devicePixelRatio().
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("base");
    QTest::addColumn<uint>("request");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("side");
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
    QTest::newRow("ratio 3 falls to @2x")
        << Files {{"logo.png", plain}, {"logo@2x.png", twice}} << logo << 3u << true << 20 << 2.0;
    QTest::newRow("ratio 3 with logo.png only")
        << Files {{"logo.png", plain}} << logo << 3u << true << 10 << 1.0;
    QTest::newRow("ratio 5 skips missing densities")
        << Files {{"logo.png", plain}, {"logo@3x.png", thrice}} << logo << 5u << true << 30 << 3.0;
    QTest::newRow("two-digit density")
        << Files {{"logo@2x.png", twice}, {"logo@10x.png", picture(40)}} << logo << 12u << true
        << 40 << 10.0;
    QTest::newRow("huge ratio") << all << logo << 4000000000u << true << 30 << 3.0;
    QTest::newRow("largest ratio") << all << logo << maxRatio << true << 30 << 3.0;
    QTest::newRow("file at the largest density")
        << Files {{"logo.png", plain}, {"logo@4294967295x.png", picture(40)}} << logo << maxRatio
        << true << 40 << 4294967295.0;
    QTest::newRow("ratio 0 takes the first listed picture (mended)")
        << Files {{"logo@2x.png", twice}, {"logo.png", plain}} << logo << 0u << true << 20 << 2.0;
    QTest::newRow("ratio 0 with logo.png only")
        << Files {{"logo.png", plain}} << logo << 0u << true << 10 << 1.0;

    // Pictures that the density search misses come from the scan, with the density
    // their name states, or 1.
    QTest::newRow("ratio 1 without logo.png takes the first listed (mended)")
        << Files {{"logo@3x.png", thrice}, {"logo@2x.png", twice}} << logo << 1u << true << 30
        << 3.0;
    QTest::newRow("scan keeps listing order (mended)")
        << Files {{"logo@2x.png", twice}, {"logo@3x.png", thrice}} << logo << 1u << true << 20
        << 2.0;
    QTest::newRow("dotted name found by the scan")
        << Files {{"logo.dark.png", dark}} << logo << 1u << true << 15 << 1.0;
    QTest::newRow("dotted name for a higher ratio")
        << Files {{"logo.dark.png", dark}} << logo << 3u << true << 15 << 1.0;
    QTest::newRow("leading zero is no density name (mended)")
        << Files {{"logo@02x.png", twice}} << logo << 2u << true << 20 << 1.0;
    QTest::newRow("density beyond 32 bits is no density name (mended)")
        << Files {{"logo@4294967298x.png", picture(40)}} << logo << 2u << true << 40 << 1.0;
    QTest::newRow("signed density is no density name (mended)")
        << Files {{"logo@+2x.png", twice}} << logo << 2u << true << 20 << 1.0;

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
    QTest::newRow("logoText is a base name of its own")
        << Files {{"logoText.png", picture(12)}, {"logo.png", plain}} << QStringLiteral("logoText")
        << 1u << true << 12 << 1.0;
    QTest::newRow("data decides the format, not the name")
        << Files {{"logo.png", picture(11, "BMP")}} << logo << 1u << true << 11 << 1.0;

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
    for (int i = 0; i < int(std::size(standardKinds)); ++i)
        QTest::newRow(standardKinds[i].base.data()) << i;
}

void ImagesTest::standardPictures()
{
    QFETCH(int, index);

    const StandardPicture &own = standardKinds[index];
    const QByteArray base(own.base.data(), own.base.size());
    const std::unique_ptr<Pass> pass = loadPass({{base + "@2x.png", picture(20)}});
    QVERIFY(pass);
    QVERIFY(pass->hasImage(own.base));
    for (const StandardPicture &other : standardKinds) {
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

void ImagesTest::scannedPictureAnswersHigherRequest()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo.dark.png", picture(15)}});
    QVERIFY(pass);
    const QImage scanned = pass->logo(2);
    QCOMPARE(scanned.size(), QSize(15, 15));
    QCOMPARE(pass->logo(3).cacheKey(), scanned.cacheKey());
}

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

void ImagesTest::copiesDetachFromCache()
{
    const std::unique_ptr<Pass> pass = loadPass({{"logo@2x.png", picture(20)}});
    QVERIFY(pass);
    QImage copy = pass->logo(2);
    const qint64 cacheKey = copy.cacheKey();
    copy.fill(Qt::red);

    const QImage again = pass->logo(2);
    QCOMPARE(again.cacheKey(), cacheKey);
    QCOMPARE(again.pixel(0, 0), fillColor);
}

QTEST_GUILESS_MAIN(ImagesTest)
#include "tst_images.moc"
