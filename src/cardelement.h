#pragma once

#include "ostrel_export.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <Qt>

#include <memory>

namespace Ostrel {

class CardElementPrivate;

/*!
 * One thing a CardLayout placed on a card: a picture, a text, the barcode or a mark, with
 * the rectangle it occupies in card points (the card is 320 points wide).
 *
 * Elements are cheap to copy: copies share their data, which never changes. A
 * default-constructed element is a Card of no size with no text.
 */
class OSTREL_EXPORT CardElement
{
    Q_GADGET
    Q_PROPERTY(Ostrel::CardElement::Kind kind READ kind CONSTANT)
    Q_PROPERTY(QRectF rect READ rect CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString fieldKey READ fieldKey CONSTANT)

public:
    enum Kind {
        Card, //!< the card itself, filled with its background colour
        Background, //!< the background picture, blurred, behind everything on the card
        Strip, //!< the strip picture, behind the primary fields
        Logo,
        LogoText,
        HeaderLabel,
        HeaderValue,
        PrimaryLabel,
        PrimaryValue,
        TransitGlyph, //!< between a boarding pass's origin and destination
        Thumbnail,
        SecondaryLabel,
        SecondaryValue,
        AuxiliaryLabel,
        AuxiliaryValue,
        Footer, //!< the footer picture above a boarding pass's barcode
        BarcodePlate, //!< the white plate under the barcode and its alternative text
        Barcode,
        AlternativeText,
        VoidedMark, //!< says that the pass is void, in place of its barcode
        BackLabel,
        BackValue,
        AdditionalInfoLabel, //!< the additional info fields, on the back after the back fields
        AdditionalInfoValue,
    };
    Q_ENUM(Kind)

    CardElement();
    CardElement(const CardElement &other);
    CardElement(CardElement &&other) noexcept;
    ~CardElement();
    CardElement &operator=(const CardElement &other);
    CardElement &operator=(CardElement &&other) noexcept;

    Kind kind() const;
    //! Where the element lies, in card points from the card's top left corner.
    QRectF rect() const;
    //! The text as drawn: elided with "…" where it did not fit, a back value's lines
    //! separated by '\n', a transit glyph's transit type ("Air", "Train", ...), the voided
    //! mark's word. Empty for pictures, plates and the barcode.
    QString text() const;
    //! The key of the field a label or value shows; empty for other elements.
    QString fieldKey() const;
    //! The text's horizontal alignment in rect(), as seen on the card: AlignLeft is always
    //! the left, whatever the layout direction.
    Qt::Alignment alignment() const;
    QFont font() const;
    //! The text's colour, or a glyph's or mark's; invalid for pictures.
    QColor color() const;
    //! A picture at the density the layout chose, or the barcode's symbol with one pixel
    //! per module (scaled by whole numbers when drawn); null for texts.
    QImage image() const;

private:
    friend class CardLayoutBuilder;
    explicit CardElement(std::shared_ptr<const CardElementPrivate> data);

    std::shared_ptr<const CardElementPrivate> d;
};

} // namespace Ostrel
