#pragma once

#include "ostrelquick_export.h"

#include <barcode.h>

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Ostrel {

class PassBarcodePrivate;

/*!
 * Draws one barcode of a pass, such as document.pass.barcodes[0], crisply at any size.
 *
 * The symbol, quiet zone included, takes the largest whole number of device pixels per
 * module that fits the item (less the line of alternative text, when shown) at the
 * window's device pixel ratio, and is centred in it, dark on white; it is never
 * smoothed. Nothing is drawn where not even one device pixel per module fits, or when
 * the barcode cannot be drawn (see Barcode::symbolError()). The implicit size gives two
 * pixels to a module.
 */
class OSTRELQUICK_EXPORT PassBarcode : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Ostrel::Barcode barcode READ barcode WRITE setBarcode RESET resetBarcode NOTIFY
            barcodeChanged)
    Q_PROPERTY(bool alternativeTextVisible READ isAlternativeTextVisible WRITE
            setAlternativeTextVisible NOTIFY alternativeTextVisibleChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(int moduleSize READ moduleSize NOTIFY moduleSizeChanged)

public:
    explicit PassBarcode(QQuickItem *parent = nullptr);
    ~PassBarcode() override;

    //! The barcode shown; none by default. Set to undefined, it shows none again.
    Barcode barcode() const;
    void setBarcode(const Barcode &barcode);
    void resetBarcode();

    //! Whether the barcode's alternative text, when it has one, is shown below the
    //! symbol, in one line; true by default.
    bool isAlternativeTextVisible() const;
    void setAlternativeTextVisible(bool visible);

    //! The colour of the alternative text; black by default.
    QColor textColor() const;
    void setTextColor(const QColor &color);

    //! The device pixels a module takes now; 0 when nothing is drawn.
    int moduleSize() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void barcodeChanged();
    void alternativeTextVisibleChanged();
    void textColorChanged();
    void moduleSizeChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    std::unique_ptr<PassBarcodePrivate> d;
};

} // namespace Ostrel
