/*
 * Gives read-only access to the data behind one placed element, which CardLayoutBuilder fills in
 * first and then hands over through the private constructor.
 */
#include "cardelement.h"

#include "cardlayout_p.h"
#include "valuedata_p.h"

#include <utility>

namespace Ostrel {

OSTREL_DEFINE_VALUE_MEMBERS(CardElement)

CardElement::CardElement(std::shared_ptr<const CardElementPrivate> data)
    : d(std::move(data))
{ }

CardElement::Kind CardElement::kind() const
{
    return d->kind;
}

QRectF CardElement::rect() const
{
    // Already mirrored when the layout runs right to left, so drawing must not flip it again.
    return d->rect;
}

QString CardElement::text() const
{
    return d->text;
}

QString CardElement::fieldKey() const
{
    return d->fieldKey;
}

Qt::Alignment CardElement::alignment() const
{
    return d->alignment;
}

QFont CardElement::font() const
{
    return d->font;
}

QColor CardElement::color() const
{
    return d->color;
}

QImage CardElement::image() const
{
    return d->image;
}

} // namespace Ostrel
