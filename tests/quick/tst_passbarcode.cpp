/*
 * Checks PassBarcode as it is really drawn: a QML scene opens a sample package, and the grabbed
 * window is read back with zxing-cpp or examined pixel by pixel. Each test builds its scene with
 * barcodeScene(), finds the item by its object name and retries until the item reaches the
 * expected state, since the pass can arrive after the scene is up. scanned() also compares the
 * drawing with what Barcode::toImage gives for the same module size.
 */
#include "quickscene.h"
#include "symbolreader.h"

#include <pass.h>
#include <passbarcode.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Ostrel;

namespace {

QString sample(const QString &name)
{
    return QStringLiteral(OSTREL_SAMPLE_DIR "/%1.pkpass").arg(name);
}

// A PassBarcode showing barcode index of the pass in the sample package, on white.
QByteArray barcodeScene(const QString &package, int index, const QByteArray &itemProperties)
{
    // While document.pass is null the barcode is undefined; the binding fills it in once the pass
    // is there. index is a property of the item so that a test can switch barcodes in a running
    // scene.
    return R"(
import QtQuick
import Ostrel
Rectangle {
    width: 400; height: 300
    color: "white"
    property alias document: document
    PassDocument { id: document; source: ")"
        + QUrl::fromLocalFile(sample(package)).toEncoded() + R"(" }
    PassBarcode {
        objectName: "barcode"
        barcode: document.pass ? document.pass.barcodes[index] : undefined
        property int index: )"
        + QByteArray::number(index) + "\n" + itemProperties + R"(
    }
}
)";
}

// The largest whole number of device pixels per module that fits.
int fittedModuleSize(const QSize &modules, const QSizeF &area, qreal dpr)
{
    // The tighter direction decides, and rounding down keeps the symbol inside the area. For 29 by
    // 29 modules in 173.3 by 101.7 at a ratio of 1, the quotients are 5.97 and 3.50, so the result
    // is 3.
    return int(std::floor(
        std::min(area.width() * dpr / modules.width(), area.height() * dpr / modules.height())));
}

QRect deviceRect(const QQuickItem *item, qreal dpr)
{
    const QRectF scene = item->mapRectToScene(item->boundingRect());
    // Rounds outwards, so that partly covered pixels count. QRect takes its bottom right corner as
    // inclusive, hence the -1: an item at x 7.3, 290 wide, at a ratio of 1 spans 7.3 to 297.3 and
    // gives columns 7 to 297.
    return QRect(QPoint(int(std::floor(scene.left() * dpr)), int(std::floor(scene.top() * dpr))),
        QPoint(int(std::ceil(scene.right() * dpr)) - 1, int(std::ceil(scene.bottom() * dpr)) - 1));
}

// The smallest rectangle holding every dark pixel of image.
QRect darkBounds(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QRect bounds;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            // Uniting with a null rectangle gives the other one, so the first dark pixel starts
            // the bounds; with no dark pixel they stay null.
            if (line[x] < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The runs of rows of image that hold dark pixels, with blank rows between them.
int darkRowBlocks(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    int blocks = 0;
    bool inBlock = false;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        const bool dark
            = std::any_of(line, line + gray.width(), [](uchar level) { return level < 128; });
        // Counts only the step from blank to dark: rows dark, dark, blank, dark add 1, 0, 0, 1 and
        // give 2 blocks.
        blocks += dark && !inBlock;
        inBlock = dark;
    }
    return blocks;
}

} // namespace

class PassBarcodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void scanned_data();
    void scanned();
    void alternativeText();
    void changingBarcodeRepaints();
    void noBarcode();
};

void PassBarcodeTest::init()
{
    // Qt Test drops this setting after each test function, so it is made again in init(), which
    // runs before every function and data row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void PassBarcodeTest::scanned_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("position");

    const QPointF origin(10, 10);
    QTest::newRow("QR") << QStringLiteral("event") << 0 << QSizeF(200, 200) << origin;
    QTest::newRow("Code 128") << QStringLiteral("event") << 1 << QSizeF(380, 120) << origin;
    QTest::newRow("PDF417") << QStringLiteral("generic") << 0 << QSizeF(300, 120) << origin;
    QTest::newRow("Aztec") << QStringLiteral("boarding") << 0 << QSizeF(150, 150) << origin;
    QTest::newRow("size no multiple of the symbol")
        << QStringLiteral("event") << 0 << QSizeF(173.3, 101.7) << origin;
    // At a ratio of 1 these coordinates fall between pixels. The symbol must still land on whole
    // ones, or scanned() would count gray pixels.
    QTest::newRow("at a fractional position")
        << QStringLiteral("generic") << 0 << QSizeF(290, 110) << QPointF(7.3, 20.6);
}

void PassBarcodeTest::scanned()
{
    QFETCH(QString, package);
    QFETCH(int, index);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, position);

    // The pass is also loaded directly in C++, so that the expected message, format and symbol
    // size do not come from the item under test.
    const std::unique_ptr<Pass> pass(Pass::fromFile(sample(package)));
    QVERIFY(pass);
    const Barcode barcode = pass->barcodes().value(index);

    QuickScene scene;
    QVERIFY2(
        scene.load(barcodeScene(package, index,
            QStringLiteral("x: %1; y: %2; width: %3; height: %4; alternativeTextVisible: false")
                .arg(position.x())
                .arg(position.y())
                .arg(size.width())
                .arg(size.height())
                .toUtf8())),
        qPrintable(scene.errors.join(u'\n')));
    auto *item = qobject_cast<PassBarcode *>(scene.find(QStringLiteral("barcode")));
    // moduleSize stays 0 as long as the item has no barcode, so a positive value shows that the
    // pass has loaded and the binding has run.
    QTRY_VERIFY(item->moduleSize() > 0);

    const qreal dpr = scene.view().effectiveDevicePixelRatio();
    const int moduleSize = fittedModuleSize(barcode.symbolSize(), size, dpr);
    QCOMPARE(item->moduleSize(), moduleSize);
    const QImage grab = scene.grab();
    QCOMPARE(grab.size(), scene.view().size() * dpr);
    // Read where the item is, as a scanner aimed at it sees it: zxing-cpp 1.4 finds no Aztec
    // symbol that takes up a small corner of a large image.
    const QImage shown
        = grab.copy(deviceRect(item, dpr)).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(readSymbol(shown, barcode.format()), barcode.message());
    // Pixel for pixel the symbol at that module size: nothing smoothed, nothing shifted.
    QCOMPARE(grayPixels(shown), 0);
    const QImage symbol = barcode.toImage(moduleSize);
    // Cropping both to their dark pixels leaves the blank margins out of the comparison. Comparing
    // images also compares their formats, which is why shown was converted to gray above.
    QCOMPARE(shown.copy(darkBounds(shown)), symbol.copy(darkBounds(symbol)));
}

void PassBarcodeTest::alternativeText()
{
    // The store card's Code 128 reads "Card 5521" for those who cannot scan it.
    QuickScene scene;
    QVERIFY(scene.load(barcodeScene(QStringLiteral("storecard"), 0, "width: 400; height: 300")));
    auto *item = qobject_cast<PassBarcode *>(scene.find(QStringLiteral("barcode")));
    QTRY_VERIFY(item->moduleSize() > 0);
    const int withText = item->moduleSize();
    const QImage shown = scene.grab();
    QCOMPARE(readSymbol(shown, Barcode::Code128), QStringLiteral("5521"));
    // The bars, and the line of text below them.
    QCOMPARE(darkRowBlocks(shown), 2);

    const qreal implicitHeight = item->implicitHeight();
    QSignalSpy barcodeChanges(item, &PassBarcode::barcodeChanged);
    QSignalSpy visibilityChanges(item, &PassBarcode::alternativeTextVisibleChanged);
    item->setAlternativeTextVisible(false);
    // Without the text the symbol has more height to fit in, but module sizes are whole numbers,
    // so the size may stay the same. These checks do not retry: the setter must update the sizes
    // and emit its signal before it returns.
    QVERIFY(item->moduleSize() >= withText);
    QVERIFY(item->implicitHeight() < implicitHeight);
    QCOMPARE(visibilityChanges.count(), 1);
    QCOMPARE(barcodeChanges.count(), 0);
    // The repaint comes later than the property change, so each retry grabs a new frame until only
    // the bars are left.
    QTRY_COMPARE(darkRowBlocks(scene.grab()), 1);
}

void PassBarcodeTest::changingBarcodeRepaints()
{
    QuickScene scene;
    QVERIFY(scene.load(barcodeScene(
        QStringLiteral("event"), 0, "width: 400; height: 300; alternativeTextVisible: false")));
    auto *item = qobject_cast<PassBarcode *>(scene.find(QStringLiteral("barcode")));
    QTRY_VERIFY(item->moduleSize() > 0);
    QCOMPARE(readSymbol(scene.grab(), Barcode::QR), QStringLiteral("HH-0815"));
    // Changing index makes the binding pick the event pass's second barcode, a Code 128 in place
    // of the QR code. Nothing else asks for a repaint, so the item must do so itself.
    item->setProperty("index", 1);
    QTRY_COMPARE(readSymbol(scene.grab(), Barcode::Code128), QStringLiteral("HH0815"));
}

void PassBarcodeTest::noBarcode()
{
    // Past the end of the list, the binding gives undefined: the item shows nothing.
    QuickScene scene;
    QVERIFY(scene.load(barcodeScene(QStringLiteral("generic"), 3, "width: 400; height: 300")));
    auto *item = qobject_cast<PassBarcode *>(scene.find(QStringLiteral("barcode")));
    QTRY_COMPARE(item->barcode().format(), Barcode::Invalid);
    QCOMPARE(item->moduleSize(), 0);
    const QImage grab = scene.grab().convertToFormat(QImage::Format_Grayscale8);
    // Samples the middle of the window, which the item fills, so the white seen there is that of
    // the Rectangle behind it.
    QCOMPARE(grab.pixelColor(grab.width() / 2, grab.height() / 2), QColor(Qt::white));
}

QTEST_MAIN(PassBarcodeTest)
#include "tst_passbarcode.moc"
