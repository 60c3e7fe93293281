// Internal to Ostrel, not API: what a card layout holds, shared by laying out and drawing.
#pragma once

#include "cardelement.h"
#include "cardlayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace Ostrel {

class CardElementPrivate
{
public:
    CardElement::Kind kind = CardElement::Card;
    QRectF rect;
    QString text;
    QString fieldKey;
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont font;
    QColor color;
    QImage image;
};

class CardLayoutPrivate
{
public:
    CardLayout::Side side = CardLayout::Front;
    QSizeF size;
    qreal devicePixelRatio = 1;
    Qt::LayoutDirection layoutDirection = Qt::LeftToRight;
    QList<CardElement> elements;
};

// The card's geometry in points, which tests and painting share with the layout.
namespace CardGeometry {
constexpr qreal Width = 320;
constexpr qreal MaximumHeight = 4096;
constexpr qreal CornerRadius = 10;
// The most pixels toImage() allocates, 256 MiB: the tallest back up to a ratio of 7.
constexpr qint64 MaximumImagePixels = qint64(1) << 26;
} // namespace CardGeometry

} // namespace Ostrel
