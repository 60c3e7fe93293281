/*
 * Shows sample passes in a PassCard inside a Quick window and compares the grabbed pixels with
 * what CardLayout paints for the same pass, side and device pixel ratio. CardScene hands the pass
 * to QML as shownPass, loads a scene and finds the item called card; shownCard() cuts that item
 * out of the window grab, and expectedCard() supplies the reference. matches() compares the two
 * with a small tolerance, while readSymbol() decodes the barcode from the grab as a second check.
 * The test function owns the pass and declares it before the CardScene, so that it outlives the
 * scene unless reset on purpose.
 */
#include "quickscene.h"
#include "symbolreader.h"

#include <cardlayout.h>
#include <pass.h>
#include <passcard.h>

#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace Ostrel;

namespace {

QString sample(const QString &name)
{
    return QStringLiteral(OSTREL_SAMPLE_DIR "/%1.pkpass").arg(name);
}

// The pass "pass" of the context shown by a PassCard at its implicit size, on white.
const QByteArray cardScene = R"(
import QtQuick
import Ostrel
Rectangle {
    width: 700; height: 1000
    color: "white"
    PassCard { objectName: "card"; x: 20; y: 10; pass: shownPass }
}
)";

struct CardScene
{
    // The property has to exist before load(), because the binding "pass: shownPass" is evaluated
    // while the scene is created.
    explicit CardScene(Pass *pass)
    {
        scene.view().engine()->rootContext()->setContextProperty(QStringLiteral("shownPass"), pass);
    }

    bool load(const QByteArray &qml = cardScene)
    {
        if (!scene.load(qml))
            return false;
        // The cast gives null for a missing object as well as for one of another type, so after a
        // true result the tests use card unchecked.
        card = qobject_cast<PassCard *>(scene.find(QStringLiteral("card")));
        return card;
    }

    // The item's area of the grabbed window, in device pixels.
    QImage shownCard()
    {
        const qreal dpr = scene.view().effectiveDevicePixelRatio();
        const QRectF area = card->mapRectToScene(card->boundingRect());
        // At a ratio of 2, a card at (20, 10) starts at pixel (40, 20). Rounding outwards keeps
        // pixels that the item covers only in part.
        return scene.grab().copy(QRectF(area.topLeft() * dpr, area.size() * dpr).toAlignedRect());
    }

    QuickScene scene;
    PassCard *card = nullptr;
};

// The layout's own drawing of the card, on white, as the window shows it.
QImage expectedCard(const CardLayout &layout)
{
    QImage card = layout.toImage();
    QImage onWhite(card.size(), QImage::Format_RGB32);
    // With equal ratios the painter copies pixel for pixel; with different ones it would scale the
    // image and blur the reference.
    onWhite.setDevicePixelRatio(card.devicePixelRatio());
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, card);
    return onWhite;
}

// The pixels whose colours differ by more than a rounding step. A card whose height is no
// whole number of device pixels may differ along its last row, which the item covers
// only in part, so a card matches when at most its width differs.
qint64 differingPixels(const QImage &a, const QImage &b)
{
    // Images of different sizes must never match, so the result exceeds whatever tolerance
    // matches() grants.
    if (a.size() != b.size())
        return std::numeric_limits<qint64>::max();
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            // The comparison adds one per pixel, however many channels differ. Channel values of
            // 100 and 102 count as equal, 100 and 103 do not.
            differing += std::abs(qRed(p[x]) - qRed(q[x])) > 2
                || std::abs(qGreen(p[x]) - qGreen(q[x])) > 2
                || std::abs(qBlue(p[x]) - qBlue(q[x])) > 2;
        }
    }
    return differing;
}

bool matches(const QImage &shown, const QImage &expected)
{
    return differingPixels(shown, expected) <= expected.width();
}

// The barcode element's area of a card image drawn at scale device pixels per point.
QImage barcodeArea(const QImage &card, const CardLayout &layout, qreal scale)
{
    // Kept in a variable because the iterator found below points into this list.
    const QList<CardElement> elements = layout.elements();
    const auto plate = std::find_if(elements.cbegin(), elements.cend(),
        [](const CardElement &element) { return element.kind() == CardElement::BarcodePlate; });
    if (plate == elements.cend())
        return QImage();
    const QRectF rect = plate->rect();
    return card.copy(QRectF(rect.topLeft() * scale, rect.size() * scale).toAlignedRect());
}

} // namespace

class PassCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void shown_data();
    void shown();
    void scaled();
    void changingSideRepaints();
    void destroyedPass();
};

void PassCardTest::init()
{
    // Fails a test on any warning, including those from QML bindings. QtTest drops the pattern
    // after each test function, so it is set again here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void PassCardTest::shown_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("side");

    const QStringList samples {QStringLiteral("boarding"), QStringLiteral("coupon"),
        QStringLiteral("event"), QStringLiteral("generic"), QStringLiteral("storecard")};
    for (const QString &name : samples) {
        QTest::addRow("%s front", qPrintable(name)) << name << int(CardLayout::Front);
        QTest::addRow("%s back", qPrintable(name)) << name << int(CardLayout::Back);
    }
}

void PassCardTest::shown()
{
    QFETCH(QString, package);
    QFETCH(int, side);

    const std::unique_ptr<Pass> pass(Pass::fromFile(sample(package)));
    QVERIFY(pass);
    CardScene scene(pass.get());
    QVERIFY2(scene.load(), qPrintable(scene.scene.errors.join(u'\n')));
    scene.card->setSide(CardLayout::Side(side));
    const qreal dpr = scene.scene.view().effectiveDevicePixelRatio();
    // Built with the window's own ratio, so that both drawings have the same number of pixels.
    const CardLayout expected(*pass, CardLayout::Side(side), dpr);

    QCOMPARE(QSizeF(scene.card->implicitWidth(), scene.card->implicitHeight()), expected.size());
    QCOMPARE(scene.card->layout().devicePixelRatio(), dpr);
    const QImage shown = scene.shownCard();
    QVERIFY(matches(shown, expectedCard(expected)));
    if (side == CardLayout::Front) {
        // What a scanner aimed at the card reads.
        const QImage plate = barcodeArea(shown, expected, dpr);
        QVERIFY(!plate.isNull());
        const Barcode barcode = pass->barcodes().value(0);
        QCOMPARE(readSymbol(plate, barcode.format()), barcode.message());
    }
}

void PassCardTest::scaled()
{
    // Twice as wide as its points: laid out for twice the device pixels, and centred.
    const std::unique_ptr<Pass> pass(Pass::fromFile(sample(QStringLiteral("event"))));
    CardScene scene(pass.get());
    QVERIFY(scene.load(R"(
import QtQuick
import Ostrel
Rectangle {
    width: 700; height: 1000
    color: "white"
    PassCard { objectName: "card"; width: 640; height: 1000; pass: shownPass }
}
)"));
    const qreal dpr = scene.scene.view().effectiveDevicePixelRatio();
    const CardLayout layout = scene.card->layout();
    // The item is 640 wide and the layout 320 points, which gives a factor of 2 on top of the
    // window's ratio.
    QCOMPARE(layout.devicePixelRatio(), 2 * dpr);
    QCOMPARE(layout.size().width(), 320.0);
    const QImage shown = scene.shownCard();
    // The height left over is split evenly: a layout 450 points high would take 900 of the 1000,
    // leaving 50 above it, or 100 device pixels at a ratio of 2.
    const qreal top = std::round((1000 - 2 * layout.size().height()) / 2 * dpr);
    const QImage expected = expectedCard(layout);
    const QImage card = shown.copy(QRect(QPoint(0, int(top)), expected.size()));
    QVERIFY(matches(card, expected));
    const Barcode barcode = pass->barcodes().value(0);
    QCOMPARE(readSymbol(barcodeArea(card, layout, 2 * dpr), barcode.format()), barcode.message());
}

void PassCardTest::changingSideRepaints()
{
    const std::unique_ptr<Pass> pass(Pass::fromFile(sample(QStringLiteral("generic"))));
    CardScene scene(pass.get());
    QVERIFY(scene.load());
    const qreal dpr = scene.scene.view().effectiveDevicePixelRatio();
    // Attached after loading, so that it counts only the change made by setSide().
    QSignalSpy layouts(scene.card, &PassCard::layoutChanged);
    const QImage front = scene.shownCard();

    scene.card->setSide(CardLayout::Back);
    QCOMPARE(layouts.size(), 1);
    const CardLayout back(*pass, CardLayout::Back, dpr);
    QCOMPARE(scene.card->implicitHeight(), back.size().height());
    // The window shows the new side only once another frame is drawn, hence the retries.
    QTRY_VERIFY(matches(scene.shownCard(), expectedCard(back)));
    // Cut to the size of the front first: images of unequal size never match, so the check would
    // otherwise pass without comparing a pixel.
    QVERIFY(!matches(scene.shownCard().copy(QRect(QPoint(), front.size())), front));
}

void PassCardTest::destroyedPass()
{
    auto pass = std::unique_ptr<Pass>(Pass::fromFile(sample(QStringLiteral("coupon"))));
    CardScene scene(pass.get());
    QVERIFY(scene.load());
    QSignalSpy passes(scene.card, &PassCard::passChanged);
    // Measured while the pass exists, since the card takes its implicit size from a layout that is
    // null afterwards.
    const QRect shown = scene.card->mapRectToScene(scene.card->boundingRect()).toAlignedRect();
    pass.reset();
    // The signal must have come from within reset(), as no events are processed in between.
    QCOMPARE(passes.size(), 1);
    QVERIFY(!scene.card->pass());
    QVERIFY(scene.card->layout().isNull());
    // Nothing drawn any more: the window is white where the card was.
    const qreal dpr = scene.scene.view().effectiveDevicePixelRatio();
    const QRect where(shown.topLeft() * dpr, shown.size() * dpr);
    QImage white(where.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QTRY_COMPARE(scene.scene.grab().copy(where).convertToFormat(QImage::Format_RGB32), white);
}

QTEST_MAIN(PassCardTest)
#include "tst_passcard.moc"
