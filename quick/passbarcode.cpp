/*
 * Fits a barcode and an optional line of text into the item and paints them from stored geometry.
 * A new barcode or a change of text visibility goes through updateImplicitSize(), which ends in
 * layOut(); a new size, scene or pixel ratio goes to layOut() directly. That sets the rectangles
 * and the module size that paint() reads, while paint() builds the symbol's image when it first
 * needs it. A new text colour only asks for a repaint.
 */
#include "passbarcode.h"

#include "passbarcode_p.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace Ostrel {

namespace {

// The implicit size's pixels per module.
constexpr int NominalModuleSize = 2;

// Zero without text, which also removes the gap derived from it.
qreal lineHeight(const QString &text)
{
    return text.isEmpty() ? 0 : QFontMetricsF(QGuiApplication::font()).height();
}

} // namespace

void PassBarcodePrivate::layOut()
{
    devicePixelRatio
        = q->window() ? q->window()->effectiveDevicePixelRatio() : qGuiApp->devicePixelRatio();
    const QString text = shownText();
    const qreal textHeight = lineHeight(text);
    const qreal gap = textHeight / 4;
    // An item shorter than its text leaves a height of 0, not a negative one, and so no symbol.
    const QSizeF device(q->width() * devicePixelRatio,
        std::max<qreal>(q->height() - textHeight - gap, 0) * devicePixelRatio);

    int fitted = 0;
    if (!modules.isEmpty()) {
        // For 33 x 33 modules without text in a 200 x 100 item at ratio 1.5, the device area is
        // 300 x 150 and min(9.09, 4.54) gives 4. The symbol is then 132 pixels wide, with left 84
        // / 1.5 = 56 and top 9 / 1.5 = 6.
        fitted = int(std::floor(
            std::min(device.width() / modules.width(), device.height() / modules.height())));
        fitted = std::max(fitted, 0);
    }
    // Whole device pixels, so that the symbol's edges fall on the pixel grid.
    const QSize symbolPixels = modules * fitted;
    const qreal blockHeight = symbolPixels.height() / devicePixelRatio + gap + textHeight;
    const qreal left = std::floor((device.width() - symbolPixels.width()) / 2) / devicePixelRatio;
    const qreal top
        = std::floor((q->height() - blockHeight) / 2 * devicePixelRatio) / devicePixelRatio;
    symbolRect = fitted > 0 ? QRectF(QPointF(left, top), QSizeF(symbolPixels) / devicePixelRatio)
                            : QRectF();
    textRect = text.isEmpty()
        ? QRectF()
        : QRectF(0, top + symbolPixels.height() / devicePixelRatio + gap, q->width(), textHeight);

    // Emitted after the rectangles and the size are stored, so a handler reads the new state.
    if (fitted != moduleSize) {
        moduleSize = fitted;
        Q_EMIT q->moduleSizeChanged();
    }
    q->update();
}

PassBarcode::PassBarcode(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , d(std::make_unique<PassBarcodePrivate>(this))
{
    // A texture drawn pixel for pixel, never interpolated.
    setSmooth(false);
    setAntialiasing(false);
}

PassBarcode::~PassBarcode() = default;

Barcode PassBarcode::barcode() const
{
    return d->barcode;
}

void PassBarcodePrivate::updateImplicitSize()
{
    const QString text = shownText();
    q->setImplicitWidth(std::max<qreal>(modules.width() * NominalModuleSize,
        QFontMetricsF(QGuiApplication::font()).horizontalAdvance(text)));
    // Five quarters of the line height are the text plus the quarter-line gap of layOut().
    q->setImplicitHeight(modules.height() * NominalModuleSize + lineHeight(text) * 5 / 4);
    // Needed even so: an item with an explicit size gets no geometry change from a new implicit
    // one.
    layOut();
}

void PassBarcode::setBarcode(const Barcode &barcode)
{
    d->barcode = barcode;
    d->modules = barcode.symbolSize();
    // paint() compares widths only, so without this a new barcode of the same size would show the
    // old symbol.
    d->symbol = QImage();
    d->updateImplicitSize();
    Q_EMIT barcodeChanged();
}

void PassBarcode::resetBarcode()
{
    setBarcode(Barcode());
}

bool PassBarcode::isAlternativeTextVisible() const
{
    return d->alternativeTextVisible;
}

void PassBarcode::setAlternativeTextVisible(bool visible)
{
    if (d->alternativeTextVisible == visible)
        return;
    d->alternativeTextVisible = visible;
    d->updateImplicitSize();
    Q_EMIT alternativeTextVisibleChanged();
}

QColor PassBarcode::textColor() const
{
    return d->textColor;
}

void PassBarcode::setTextColor(const QColor &color)
{
    if (d->textColor == color)
        return;
    d->textColor = color;
    update();
    Q_EMIT textColorChanged();
}

int PassBarcode::moduleSize() const
{
    return d->moduleSize;
}

void PassBarcode::paint(QPainter *painter)
{
    if (d->moduleSize > 0) {
        if (d->symbol.isNull() || d->symbol.width() != d->modules.width() * d->moduleSize)
            d->symbol = d->barcode.toImage(d->moduleSize);
        // Set at each paint, since the ratio can change while the image's pixel width, and so the
        // cached image, stays the same.
        d->symbol.setDevicePixelRatio(d->devicePixelRatio);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(d->symbolRect.topLeft(), d->symbol);
    }
    if (!d->textRect.isEmpty()) {
        painter->setFont(QGuiApplication::font());
        painter->setPen(d->textColor);
        const QString elided = QFontMetricsF(QGuiApplication::font())
                                   .elidedText(d->shownText(), Qt::ElideRight, d->textRect.width());
        painter->drawText(d->textRect, Qt::AlignHCenter | Qt::AlignTop, elided);
    }
}

void PassBarcode::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        d->layOut();
}

void PassBarcode::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        d->layOut();
}

} // namespace Ostrel
