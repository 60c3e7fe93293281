/*
 * Checks that the pictures of a pass reach QML through the URLs that PassPictures.source()
 * returns. pictureScene() builds a scene whose Image has an empty source until its PassDocument
 * has loaded the boarding pass, and then requests the picture, so the tests wait for the Image
 * rather than for the document. passesFromCpp() does without a document: it sets passes as context
 * properties and asks the engine's image provider directly, which shows how long a URL remains
 * good.
 */
#include "quickscene.h"

#include <pass.h>
#include <passdocument.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

const QString boardingPass = QStringLiteral(OSTREL_SAMPLE_DIR "/boarding.pkpass");

// The properties are pasted into the Image and must declare density, because the source binding
// reads it. The file URL is inserted in encoded form, so that special characters in the path
// cannot end the string literal.
QByteArray pictureScene(const QByteArray &imageProperties, const QByteArray &picture = "logo")
{
    return R"(
import QtQuick
import Ostrel
Item {
    width: 400; height: 200
    PassDocument { id: document; source: ")"
        + QUrl::fromLocalFile(boardingPass).toEncoded() + R"(" }
    Image {
        objectName: "image"
        readonly property bool ready: status === Image.Ready
        source: document.pass ? PassPictures.source(document.pass, ")"
        + picture + R"(", density) : ""
        )"
        + imageProperties + R"(
    }
}
)";
}

} // namespace

class PassPicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void picture_data();
    void picture();
    void missingPicture();
    void passesFromCpp();
};

void PassPicturesTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void PassPicturesTest::picture_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<int>("density");
    QTest::addColumn<QSize>("size");

    // Needed only for the sizes; the scenes load the package again for themselves.
    const std::unique_ptr<Pass> pass(Pass::fromFile(boardingPass));
    QVERIFY(pass);
    const QSize logo = pass->image(QStringLiteral("logo"), 1).size();
    const QSize logo2x = pass->image(QStringLiteral("logo"), 2).size();
    // Fixed numbers guard the rows below, which would otherwise compare one result of the library
    // with another.
    QCOMPARE(logo, QSize(160, 50));
    QCOMPARE(logo2x, QSize(320, 100));

    QTest::newRow("density 1") << QByteArray("property int density: 1") << 1 << logo;
    QTest::newRow("density 2") << QByteArray("property int density: 2") << 2 << logo2x;
    // The density column is the one expected in the URL, not that of the picture found: 3 stays 3
    // there although the picture for 2 is shown, whereas 0 becomes 1.
    QTest::newRow("density 3 shows the densest below")
        << QByteArray("property int density: 3") << 3 << logo2x;
    QTest::newRow("density 0 counts as 1") << QByteArray("property int density: 0") << 1 << logo;
    QTest::newRow("asynchronous Image")
        << QByteArray("property int density: 2; asynchronous: true") << 2 << logo2x;
    // Half of the 160 pixels in width gives half of the 50 in height: 80 by 25.
    QTest::newRow("sourceSize width alone keeps the aspect ratio")
        << QByteArray("property int density: 1; sourceSize.width: 80") << 1 << QSize(80, 25);
    // The 320 by 100 picture is limited by its width: 100 / 320 of its height is 31.25, hence 31.
    QTest::newRow("sourceSize fitted")
        << QByteArray("property int density: 2; sourceSize: Qt.size(100, 100)") << 2
        << QSize(100, 31);
}

void PassPicturesTest::picture()
{
    QFETCH(QByteArray, properties);
    QFETCH(int, density);
    QFETCH(QSize, size);

    QuickScene scene;
    QVERIFY2(scene.load(pictureScene(properties)), qPrintable(scene.errors.join(u'\n')));
    QObject *image = scene.find(QStringLiteral("image"));
    QTRY_VERIFY(image->property("ready").toBool());
    // The Image reports the picture's pixels, not divided by density: the logo for density 2 has
    // an implicit width of 320.
    QCOMPARE(QSizeF(image->property("implicitWidth").toReal(),
                 image->property("implicitHeight").toReal()),
        QSizeF(size));
    QVERIFY(image->property("source").toString().contains(QStringLiteral("/%1/logo").arg(density)));
}

void PassPicturesTest::missingPicture()
{
    // The boarding pass has no strip. The document may load, and the provider fail, while
    // the window is still being shown, so that load() already sees the failure: its one
    // warning is checked below instead, which also rules out any other.
    QuickScene scene;
    scene.load(pictureScene("property int density: 1", "strip"));
    QObject *image = scene.find(QStringLiteral("image"));
    QVERIFY(image);
    QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
    QCOMPARE(scene.errors.size(), 1);
    QVERIFY(scene.errors[0].contains(QLatin1String("Failed to get image from provider")));
}

void PassPicturesTest::passesFromCpp()
{
    // A pass an application hands to QML itself, not through a document.
    auto first = std::unique_ptr<Pass>(Pass::fromFile(boardingPass));
    // Read from the same file as the first, so a difference between their URLs can only come from
    // the Pass objects themselves.
    const std::unique_ptr<Pass> second(Pass::fromFile(boardingPass));
    QuickScene scene;
    scene.view().engine()->rootContext()->setContextProperty(QStringLiteral("first"), first.get());
    scene.view().engine()->rootContext()->setContextProperty(
        QStringLiteral("second"), second.get());
    QVERIFY(scene.load(R"(
import QtQuick
import Ostrel
Item {
    width: 10; height: 10
    readonly property url firstLogo: PassPictures.source(first, "logo")
    readonly property url secondLogo: PassPictures.source(second, "logo")
    readonly property url noPass: PassPictures.source(null, "logo")
    function logoOf(pass) { return PassPictures.source(pass, "logo") }
}
)"));
    const QUrl firstLogo = scene.root()->property("firstLogo").toUrl();
    const QUrl secondLogo = scene.root()->property("secondLogo").toUrl();
    QVERIFY(firstLogo.isValid());
    QVERIFY(firstLogo != secondLogo);
    QVERIFY(scene.root()->property("noPass").toUrl().isEmpty());

    // In an image: URL the host names the provider and the path holds the id. The path starts with
    // a slash, which mid(1) removes, as the engine does before it asks a provider.
    QQuickImageProvider *provider = static_cast<QQuickImageProvider *>(
        scene.view().engine()->imageProvider(firstLogo.host()));
    const QString firstId = firstLogo.path().mid(1);
    // An empty requested size asks for the picture as it is. The URL was made without a density
    // and yields the 160 by 50 logo.
    QCOMPARE(provider->requestImage(firstId, nullptr, QSize()).size(), QSize(160, 50));
    // A destroyed pass's pictures are gone with it, and its URLs are never given again.
    first.reset();
    QVERIFY(provider->requestImage(firstId, nullptr, QSize()).isNull());
    // Created after the first pass is gone, so it may well occupy the same address; its URL has to
    // be a new one even then.
    const std::unique_ptr<Pass> third(Pass::fromFile(boardingPass));
    QVariant thirdLogo;
    // A function written in QML without types takes and returns QVariant, so the pass is wrapped
    // as a QObject pointer.
    QVERIFY(QMetaObject::invokeMethod(scene.root(), "logoOf", Q_RETURN_ARG(QVariant, thirdLogo),
        Q_ARG(QVariant, QVariant::fromValue(static_cast<QObject *>(third.get())))));
    QVERIFY(thirdLogo.toUrl().isValid());
    QVERIFY(thirdLogo.toUrl() != firstLogo && thirdLogo.toUrl() != secondLogo);
}

QTEST_MAIN(PassPicturesTest)
#include "tst_passpictures.moc"
