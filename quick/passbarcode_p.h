// Internal to Ostrel, not API: the private data of a PassBarcode.
#pragma once

#include "passbarcode.h"

#include <barcode.h>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

namespace Ostrel {

class PassBarcodePrivate
{
public:
    explicit PassBarcodePrivate(PassBarcode *q)
        : q(q)
    { }

    // Places the symbol and the text for the item's size and device pixel ratio, on the
    // user interface thread; paint() only draws what this placed.
    void layOut();
    // The implicit size follows the symbol and the text shown, and the layout with it.
    void updateImplicitSize();
    QString shownText() const
    {
        return alternativeTextVisible ? barcode.alternativeText() : QString();
    }

    PassBarcode *const q;
    Barcode barcode;
    QSize modules;
    bool alternativeTextVisible = true;
    QColor textColor = Qt::black;

    int moduleSize = 0;
    qreal devicePixelRatio = 1;
    QRectF symbolRect;
    QRectF textRect;
    // The symbol at the last module size drawn; made on the render thread, while the
    // user interface thread waits.
    QImage symbol;
};

} // namespace Ostrel
