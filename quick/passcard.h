#pragma once

#include "ostrelquick_export.h"

#include <cardlayout.h>

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Ostrel {

class Pass;
class PassCardPrivate;

/*!
 * Draws the front or the back of a pass as a card, through the library's CardLayout.
 *
 * The implicit size is the card's size in points. At any other size the card is scaled to
 * fit the item, keeping its shape, and centred; it is laid out again for the device
 * pixels it then covers, so that text, pictures and the barcode (whole device pixels per
 * module) stay sharp at the window's device pixel ratio. The card is laid out again, and
 * repainted, when the pass, the side or that ratio changes. With no pass, nothing is
 * drawn. The item does not own the pass; it lets go of one that is destroyed.
 */
class OSTRELQUICK_EXPORT PassCard : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Ostrel::Pass *pass READ pass WRITE setPass NOTIFY passChanged)
    Q_PROPERTY(Ostrel::CardLayout::Side side READ side WRITE setSide NOTIFY sideChanged)
    Q_PROPERTY(Ostrel::CardLayout layout READ layout NOTIFY layoutChanged)

public:
    explicit PassCard(QQuickItem *parent = nullptr);
    ~PassCard() override;

    Pass *pass() const;
    void setPass(Pass *pass);

    //! CardLayout.Front by default.
    CardLayout::Side side() const;
    void setSide(CardLayout::Side side);

    //! The layout drawn, in card points for the item's device pixels; null with no pass.
    CardLayout layout() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void passChanged();
    void sideChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    friend class PassCardPrivate;

    std::unique_ptr<PassCardPrivate> d;
};

} // namespace Ostrel
