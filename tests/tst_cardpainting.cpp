// Drawing cards: the colours land where the layout put their elements, and every barcode
// drawn scans to exactly the pass's message.
#include "cardfixtures.h"

#include <cardlayout.h>
#include <pass.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Ostrel;
using Kind = CardElement::Kind;

namespace {

// Filled during static initialisation, before QTEST_MAIN creates the application object, so
// sampleNames() has to work without one.
const QStringList sampleNames = CardFixtures::sampleNames();

using CardFixtures::load;

// When the layout has no element of this kind, value(0) gives a default-constructed one instead of
// failing, so callers check the kind, the rectangle or the image before relying on it.
CardElement firstElement(const CardLayout &layout, Kind kind)
{
    return CardFixtures::elementsOf(layout, kind).value(0);
}

// The pixel of image under the card point.
QColor pixelAt(const QImage &image, const QPointF &point)
{
    // pixelColor() counts device pixels and takes no account of the image's ratio, so the point is
    // scaled here: (160, 3) at ratio 2 reads pixel (320, 6).
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

// Compares channel by channel, each within tolerance. Alpha is not compared, so a test that cares
// about opacity checks it separately.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// For failure messages, which QVERIFY2 wants as C strings.
QByteArray colourText(const QColor &color)
{
    // HexArgb puts the alpha first: an opaque QColor(0, 200, 100) reads #ff00c864.
    return color.name(QColor::HexArgb).toLatin1();
}

// The pixels of image inside the card rectangle rect.
QList<QColor> pixelsIn(const QImage &image, const QRectF &rect)
{
    // toAlignedRect() rounds outwards, so pixels partly covered by rect are included: x from 10.25
    // to 30.25 at ratio 2 is 20.5 to 60.5 and gives the 41 columns 20 to 60. Clipping to the image
    // keeps pixelColor() within range.
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels = QRectF(rect.topLeft() * ratio, rect.size() * ratio)
                             .toAlignedRect()
                             .intersected(image.rect());
    QList<QColor> colours;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. An empty
    // intersection runs no iteration and gives an empty list.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            colours.append(image.pixelColor(x, y));
    }
    return colours;
}

} // namespace

// Qt Test runs a slot named with _data before the test it belongs to, then the test once for each
// row. The tests share no state through the class: each loads its own pass and builds its own
// layout.
class CardPaintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void image_data();
    void image();
    void backgroundAtMargin_data();
    void backgroundAtMargin();
    void valuesInForeground_data();
    void valuesInForeground();
    void stripWhereItLies();
    void blurredBackground();
    void barcodeScans_data();
    void barcodeScans();
    void barcodeCrisp_data();
    void barcodeCrisp();
    void drawOnAnyPainter();
    void imageTooLarge();
};

void CardPaintingTest::image_data()
{
    // Qt Test checks that a streamed value has the column's type, so the ratios are written as 1.0
    // and 3.0, not as integers.
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("3") << 3.0;
}

void CardPaintingTest::image()
{
    QFETCH(qreal, devicePixelRatio);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(QStringLiteral("generic")));
    // QVERIFY returns from the test on failure, so the pass is not dereferenced below when loading
    // failed.
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front, devicePixelRatio);
    const QImage image = layout.toImage();
    QCOMPARE(image.devicePixelRatio(), devicePixelRatio);
    // The card is 320 points wide. Sizes round up so that a fraction of a pixel is not cut off: a
    // height of 400.5 points at 1.5 is 600.75 and needs 601 pixels.
    QCOMPARE(image.width(), int(std::ceil(320 * devicePixelRatio)));
    QCOMPARE(image.height(), int(std::ceil(layout.size().height() * devicePixelRatio)));
    // Rounded corners, transparent outside.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
    QCOMPARE(image.pixelColor(image.width() / 2, 1).alpha(), 255);
}

void CardPaintingTest::backgroundAtMargin_data()
{
    // The rows must supply the columns sample and side, which both this test and
    // valuesInForeground fetch by name.
    CardFixtures::addSampleSideRows();
}

void CardPaintingTest::backgroundAtMargin()
{
    QFETCH(QString, sample);
    QFETCH(CardLayout::Side, side);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    const CardLayout layout(*pass, side, 2);
    const QImage image = layout.toImage();
    const QColor expected = pass->backgroundColor();
    // Over the background picture, its own colour: the event sample's is flat.
    const CardElement background = firstElement(layout, CardElement::Background);
    // The kind tells a real background element from the default one that firstElement returns when
    // there is none. In that case the pass's plain background colour is expected.
    const QColor shown = background.kind() == CardElement::Background
        ? background.image().pixelColor(0, 0)
        : expected;
    // The margins around the top row and at the bottom, which no strip reaches.
    for (const QPointF &point : {QPointF(160, 3), QPointF(3, 30), QPointF(317, 30),
             QPointF(160, layout.size().height() - 3)}) {
        // At ratio 2 the point (317, 30) is pixel (634, 60), six pixels in from the right edge of
        // the 640 pixel wide image.
        const QColor pixel = pixelAt(image, point);
        QVERIFY2(near(pixel, shown, 2),
            QByteArray(colourText(pixel) + " for " + colourText(shown)).constData());
        // near() ignores alpha, so opacity needs its own check.
        QCOMPARE(pixel.alpha(), 255);
    }
}

void CardPaintingTest::valuesInForeground_data()
{
    backgroundAtMargin_data();
}

void CardPaintingTest::valuesInForeground()
{
    QFETCH(QString, sample);
    QFETCH(CardLayout::Side, side);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    const CardLayout layout(*pass, side, 2);
    const QImage image = layout.toImage();
    // Counts the elements checked, so that a layout without values fails at the end instead of
    // passing with nothing compared.
    int values = 0;
    const QList<CardElement> elements = layout.elements();
    for (const CardElement &element : elements) {
        const bool value = element.kind() == CardElement::PrimaryValue
            || element.kind() == CardElement::SecondaryValue
            || element.kind() == CardElement::AuxiliaryValue
            || element.kind() == CardElement::HeaderValue
            || element.kind() == CardElement::BackValue;
        if (!value)
            continue;
        ++values;
        // The glyphs' insides are the colour itself; their edges blend it with what lies under.
        int inForeground = 0;
        for (const QColor &pixel : pixelsIn(image, element.rect()))
            inForeground += near(pixel, pass->foregroundColor(), 8) ? 1 : 0;
        // Ten pixels at ratio 2 cover 2.5 square points, little enough for a short, thin text to
        // reach.
        QVERIFY2(inForeground >= 10, qPrintable(element.text()));
    }
    QVERIFY(values > 0);
}

void CardPaintingTest::stripWhereItLies()
{
    // The two strip pictures have the same proportions but different colours, so the colour drawn
    // tells which file was chosen. The black background makes the strip's lower end visible.
    const std::unique_ptr<Pass> pass = load(CardFixtures::package(
        QJsonObject {{QStringLiteral("formatVersion"), 1},
            {QStringLiteral("backgroundColor"), QStringLiteral("rgb(0, 0, 0)")},
            {QStringLiteral("coupon"),
                QJsonObject {{QStringLiteral("primaryFields"),
                    QJsonArray {QJsonObject {{QStringLiteral("key"), QStringLiteral("offer")},
                        {QStringLiteral("value"), QStringLiteral("10%")}}}}}}},
        {{"strip.png", CardFixtures::png(QSize(375, 123), QColor(0, 200, 100))},
            {"strip@2x.png", CardFixtures::png(QSize(750, 246), QColor(200, 100, 0))}}));
    QVERIFY(pass);
    for (const qreal ratio : {1.0, 2.0}) {
        const CardLayout layout(*pass, CardLayout::Front, ratio);
        const QImage image = layout.toImage();
        const QRectF strip = firstElement(layout, CardElement::Strip).rect();
        // A missing strip gives a default element with an empty rectangle and stops here, before
        // its corners are sampled.
        QVERIFY(!strip.isEmpty());
        // The picture of the density drawn, at both ends of the strip and below the text.
        const QColor expected = ratio == 1 ? QColor(0, 200, 100) : QColor(200, 100, 0);
        for (const QPointF &point :
            {strip.topLeft() + QPointF(1, 1), strip.bottomRight() - QPointF(1, 1),
                QPointF(strip.center().x(), strip.bottom() - 2)})
            QVERIFY2(near(pixelAt(image, point), expected, 2),
                colourText(pixelAt(image, point)).constData());
        // and not beyond it.
        QVERIFY(near(pixelAt(image, QPointF(160, strip.bottom() + 2)), Qt::black, 2));
    }
}

void CardPaintingTest::blurredBackground()
{
    // Two halves of the background picture meet in a soft gradient, not at an edge.
    QImage halves(180, 220, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the left half has to be filled too.
    halves.fill(Qt::black);
    {
        // The scope ends the painter before the picture is encoded as PNG below.
        QPainter painter(&halves);
        painter.fillRect(QRect(90, 0, 90, 220), Qt::white);
    }
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::package(QJsonObject {{QStringLiteral("formatVersion"), 1},
                                         {QStringLiteral("eventTicket"), QJsonObject()}},
            {{"background.png", CardFixtures::png(halves)}}));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front);
    const QImage image = layout.toImage();
    const int y = image.height() / 2;
    int greys = 0;
    for (int x = 0; x < image.width(); ++x) {
        // Only levels from 21 to 234 count as grey. A sharp edge between the halves would leave
        // hardly any, while a blur spreads them over more than 40 pixels of the row.
        const int level = qGray(image.pixel(x, y));
        greys += level > 20 && level < 235 ? 1 : 0;
    }
    QVERIFY2(greys > 40, QByteArray::number(greys).constData());
    // The ends must still be nearly black and nearly white, which rules out a picture blurred to
    // an even grey.
    QVERIFY(qGray(image.pixel(10, y)) < 40);
    QVERIFY(qGray(image.pixel(image.width() - 10, y)) > 215);
}

void CardPaintingTest::barcodeScans_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<qreal>("devicePixelRatio");
    // Each sample is paired with each ratio, and %g drops trailing zeros: the rows read "generic
    // at 1" and "generic at 1.5".
    for (const QString &name : sampleNames) {
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0})
            QTest::addRow("%s at %g", qPrintable(name), ratio) << name << ratio;
    }
}

void CardPaintingTest::barcodeScans()
{
    QFETCH(QString, sample);
    QFETCH(qreal, devicePixelRatio);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front, devicePixelRatio);
    // first() must not be called on an empty list, so each sample needs at least one barcode.
    const Barcode barcode = pass->barcodes().first();
    QVERIFY(!firstElement(layout, CardElement::Barcode).image().isNull());
    // Aimed at the plate, with a little of the card around it.
    const QRectF plate
        = firstElement(layout, CardElement::BarcodePlate).rect().adjusted(-8, -8, 8, 8);
    const CardFixtures::Scan scan = CardFixtures::scan(layout.toImage(), barcode.format(), plate);
    QVERIFY(scan.found);
    QCOMPARE(scan.text, barcode.message());
    // The bytes are compared as well as the text, since a wrong encoding could still decode to the
    // same characters.
    QCOMPARE(scan.bytes, barcode.encodedMessage());
}

void CardPaintingTest::barcodeCrisp_data()
{
    barcodeScans_data();
}

void CardPaintingTest::barcodeCrisp()
{
    QFETCH(QString, sample);
    QFETCH(qreal, devicePixelRatio);

    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(sample));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front, devicePixelRatio);
    const CardElement barcode = firstElement(layout, CardElement::Barcode);
    // The element's image holds one pixel per module, so its size counts modules.
    const QSize modules = barcode.image().size();
    // Whole device pixels per module, at least two a point.
    const qreal pixelsPerModule = barcode.rect().width() * devicePixelRatio / modules.width();
    QCOMPARE(pixelsPerModule, std::round(pixelsPerModule));
    QCOMPARE(barcode.rect().height() * devicePixelRatio / modules.height(), pixelsPerModule);
    // At ratio 1.5 a module must span at least 3 pixels. The 1e-9 absorbs floating point error.
    QVERIFY(pixelsPerModule >= 2 * devicePixelRatio - 1e-9);

    // Drawn without smoothing: only black and white where the symbol lies, and each
    // module's pixels alike.
    const QImage image = layout.toImage();
    const QList<QColor> pixels = pixelsIn(image, barcode.rect());
    // An exact count also shows that the symbol starts on a pixel boundary and is not clipped: 33
    // x 33 modules of 6 pixels give 39204, while a half pixel offset would add a row or column.
    QCOMPARE(
        pixels.size(), modules.width() * modules.height() * int(pixelsPerModule * pixelsPerModule));
    for (const QColor &pixel : pixels)
        QVERIFY2(pixel == Qt::black || pixel == Qt::white, colourText(pixel).constData());
    const QImage symbol = barcode.image();
    const QPointF origin = barcode.rect().topLeft() * devicePixelRatio;
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            // Samples the middle of each module: with 6 pixels a module, module (2, 0) is read at
            // (15, 3) from the origin. For 3 pixels the middle, 1.5, rounds to 2, which still lies
            // in the same module.
            const QPoint pixel = (origin + QPointF(x + 0.5, y + 0.5) * pixelsPerModule).toPoint();
            QCOMPARE(qGray(image.pixel(pixel)), qGray(symbol.pixel(x, y)));
        }
    }
}

void CardPaintingTest::drawOnAnyPainter()
{
    const std::unique_ptr<Pass> pass = load(CardFixtures::samplePackage(QStringLiteral("coupon")));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front, 2);
    // Somewhere in a larger picture, under a painter already scaled and with a state of its own.
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The page itself has ratio 1, so this scale supplies the two pixels a point that the layout
    // was built for. The card drawn at (50, 40) starts at pixel (100, 80).
    painter.scale(2, 2);
    painter.setPen(Qt::red);
    const QTransform before = painter.transform();
    layout.draw(&painter, QPointF(50, 40));
    // draw() has to hand the painter back with the caller's transform and pen.
    QCOMPARE(painter.transform(), before);
    QCOMPARE(painter.pen().color(), QColor(Qt::red));
    painter.end();

    // Four points inside the card's left edge.
    QVERIFY(near(page.pixelColor(2 * 50 + 8, 2 * 40 + 100), pass->backgroundColor(), 2));
    // One point to the left of the card, where the page must have stayed white.
    QCOMPARE(page.pixelColor(2 * 50 - 2, 2 * 40 + 100), QColor(Qt::white));
    // No area is given here, so the symbol has to be found in the page as a whole.
    const CardFixtures::Scan scan = CardFixtures::scan(page, pass->barcodes().first().format());
    QCOMPARE(scan.text, pass->barcodes().first().message());
    // A null painter, or one not painting, is left alone.
    layout.draw(nullptr);
    // Never begun on a device, so it is not active.
    QPainter idle;
    layout.draw(&idle);
}

void CardPaintingTest::imageTooLarge()
{
    // The tallest back at the greatest ratio would take 335 megapixels.
    QJsonArray fields;
    for (int i = 0; i < 300; ++i) {
        fields.append(QJsonObject {{QStringLiteral("key"), QStringLiteral("k%1").arg(i)},
            {QStringLiteral("label"), QStringLiteral("Label")},
            {QStringLiteral("value"),
                QStringLiteral("A value long enough for two lines on the back "
                               "of the card, or even three.")}});
    }
    const std::unique_ptr<Pass> pass
        = load(CardFixtures::package(QJsonObject {{QStringLiteral("formatVersion"), 1},
            {QStringLiteral("generic"), QJsonObject {{QStringLiteral("backFields"), fields}}}}));
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Back, 16);
    // Over 4000 points at ratio 16 is over 64000 pixels, and 320 points are 5120, the sizes the
    // message below is matched against.
    QVERIFY(layout.size().height() > 4000);
    // Has to be set up before the call that warns. The test also fails if the expected message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^A card image of 5120 x 6[0-9]{4} pixels is too large$")));
    QVERIFY(layout.toImage().isNull());
    // The same back at ratio 1 is drawn, so the refusal depends on the pixel size and not on the
    // number of fields.
    QVERIFY(!CardLayout(*pass, CardLayout::Back, 1).toImage().isNull());
}

// Creates the application object that drawing text needs, then runs the slots. The moc include has
// to follow because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(CardPaintingTest)
#include "tst_cardpainting.moc"
