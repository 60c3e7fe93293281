/*
 * Fits a pass's card into a Qt Quick item and paints it. A new pass, side, size, window or pixel
 * ratio leads to layOut(), which stores a layout, scale and position for paint() to use. The
 * setters store their value before calling layOut(), which reads it, and signal afterwards, so
 * handlers see the new layout.
 */
#include "passcard.h"

#include "passcard_p.h"

#include <pass.h>

#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace Ostrel {

void PassCardPrivate::layOut()
{
    const qreal devicePixelRatio
        = q->window() ? q->window()->effectiveDevicePixelRatio() : qGuiApp->devicePixelRatio();
    // The size in points comes from a layout at the window's ratio.
    const CardLayout atWindow = pass ? CardLayout(*pass, side, devicePixelRatio) : CardLayout();
    const QSizeF points = atWindow.size();
    // Setting the implicit size can resize the item and call geometryChange() at once, which would
    // re-enter layOut(). It precedes the scale, which needs the resulting width and height.
    settingImplicitSize = true;
    q->setImplicitSize(points.width(), points.height());
    settingImplicitSize = false;

    // Scaled, the card is laid out again for the device pixels a point then covers.
    scale = points.isEmpty() ? 1
                             : std::min(q->width() / points.width(), q->height() / points.height());
    // Catches NaN as well as the 0 of an item without width. Normally the tighter side decides:
    // 300 by 400 points in a 600 by 600 item give min(2, 1.5) = 1.5, so x starts at 75.
    if (!(scale > 0))
        scale = 1;
    // Scale 1 reuses the first layout, so pass is not dereferenced when an empty size forced that
    // scale.
    layout
        = std::abs(scale - 1) > 1e-9 ? CardLayout(*pass, side, devicePixelRatio * scale) : atWindow;
    const QSizeF shown = layout.size() * scale;
    position = QPointF((q->width() - shown.width()) / 2, (q->height() - shown.height()) / 2);
    // On the device pixel grid, so that the barcode's modules stay whole pixels.
    position = QPointF(std::round(position.x() * devicePixelRatio) / devicePixelRatio,
        std::round(position.y() * devicePixelRatio) / devicePixelRatio);
    q->update();
    Q_EMIT q->layoutChanged();
}

PassCard::PassCard(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , d(std::make_unique<PassCardPrivate>(this))
{
    // The texture covers the item pixel for pixel; the layout draws the barcode crisply.
    setSmooth(false);
    setAntialiasing(true);
}

PassCard::~PassCard() = default;

Pass *PassCard::pass() const
{
    return d->pass;
}

void PassCard::setPass(Pass *pass)
{
    if (d->pass == pass)
        return;
    disconnect(d->passDestroyed);
    d->pass = pass;
    if (pass) {
        // QPointer is already cleared when destroyed() is emitted, so layOut() finds no pass here.
        d->passDestroyed = connect(pass, &QObject::destroyed, this, [this] {
            d->layOut();
            Q_EMIT passChanged();
        });
    }
    d->layOut();
    Q_EMIT passChanged();
}

CardLayout::Side PassCard::side() const
{
    return d->side;
}

void PassCard::setSide(CardLayout::Side side)
{
    if (d->side == side)
        return;
    d->side = side;
    d->layOut();
    Q_EMIT sideChanged();
}

CardLayout PassCard::layout() const
{
    return d->layout;
}

void PassCard::paint(QPainter *painter)
{
    if (d->layout.isNull())
        return;
    painter->save();
    // Translating before scaling keeps position in item units.
    painter->translate(d->position);
    painter->scale(d->scale, d->scale);
    d->layout.draw(painter);
    painter->restore();
}

void PassCard::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size() && !d->settingImplicitSize)
        d->layOut();
}

void PassCard::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        d->layOut();
}

} // namespace Ostrel
