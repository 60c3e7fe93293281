#pragma once

#include "cardelement.h"
#include "ostrel_export.h"

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QSizeF>
#include <Qt>

#include <memory>

class QPainter;

namespace Ostrel {

class CardLayoutPrivate;
class Pass;

/*!
 * A pass laid out as a card, front or back, the way its holder knows it from their phone:
 * every element placed, with its kind, rectangle and text, ready to be read or drawn.
 *
 * The card is 320 points wide and as tall as the side's content needs (at most 4096
 * points; a back that needs more ends with "…"). Laying out reads the pass once: the layout
 * keeps copies of the texts and pictures it placed, so it may outlive the pass, and drawing
 * it never touches the pass again. Fonts need a QGuiApplication. Copies share their data,
 * which never changes.
 */
class OSTREL_EXPORT CardLayout
{
    Q_GADGET
    Q_PROPERTY(Ostrel::CardLayout::Side side READ side CONSTANT)
    Q_PROPERTY(QSizeF size READ size CONSTANT)
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio CONSTANT)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection CONSTANT)
    Q_PROPERTY(QList<Ostrel::CardElement> elements READ elements CONSTANT)

public:
    enum Side { Front, Back };
    Q_ENUM(Side)

    //! A null layout: no elements, an empty size.
    CardLayout();
    //! Lays out one side of pass for a device of devicePixelRatio, which chooses the
    //! pictures' density and sizes the barcode's modules in whole device pixels. A ratio
    //! that is not a finite number in (0, 16] is taken as 1. The layout mirrors for a
    //! right-to-left QGuiApplication::layoutDirection().
    CardLayout(const Pass &pass, Side side, qreal devicePixelRatio = 1.0);
    CardLayout(const CardLayout &other);
    CardLayout(CardLayout &&other) noexcept;
    ~CardLayout();
    CardLayout &operator=(const CardLayout &other);
    CardLayout &operator=(CardLayout &&other) noexcept;

    bool isNull() const;
    Side side() const;
    //! The card's size in points; empty for a null layout.
    QSizeF size() const;
    qreal devicePixelRatio() const;
    Qt::LayoutDirection layoutDirection() const;
    //! Every placed element, in the order they are drawn: the card, its pictures behind
    //! the texts, then the rest from top to bottom.
    QList<CardElement> elements() const;

    //! Draws the card with its top left corner at position, in the painter's current
    //! coordinates, one unit a card point; the painter's state is left as it was. The
    //! barcode is drawn with whole device pixels per module, without smoothing, centred
    //! in its rectangle; pictures are drawn smoothly. Nothing happens for a null layout
    //! or a null painter.
    void draw(QPainter *painter, const QPointF &position = QPointF()) const;
    //! The card drawn into an image of size() times devicePixelRatio() pixels, with that
    //! ratio set and transparent rounded corners; null for a null layout, or (with a
    //! warning) when the image would have more than 64 megapixels.
    QImage toImage() const;

private:
    std::shared_ptr<const CardLayoutPrivate> d;
};

} // namespace Ostrel
