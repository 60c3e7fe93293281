// Internal to Ostrel, not API: barcode symbols as matrices of modules, and their images.
#pragma once

#include "barcode.h"
#include "charsetencoding_p.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace Ostrel {

// A symbol's modules, quiet zone included, row by row, one byte each: 1 dark, 0 light. A
// linear symbol keeps only its one row, which every row of the symbol repeats. A symbol that
// cannot be drawn has no modules, an empty size and a sentence saying why in error.
struct BarcodeSymbol
{
    std::vector<unsigned char> modules;
    QSize size;
    bool linear = false;
    QString error;
};

// The symbol of the format that carries the message's bytes; see Barcode for the quiet
// zones, the error correction and the symbols that cannot be drawn.
BarcodeSymbol encodeSymbol(Barcode::Format format, const EncodedMessage &message);

// The symbol with each module moduleSize x moduleSize pixels, in Format_Grayscale8, dark 0
// and light 255. Null, with the reason in error, for a symbol that cannot be drawn, a
// moduleSize below 1 and an image of more than maxSymbolImagePixels.
QImage symbolImage(const BarcodeSymbol &symbol, int moduleSize, QString *error);

// What Barcode::toImage() returns; logs one warning when the image is null, or when the
// symbol carries UTF-8 in place of the encoding the barcode names.
QImage drawBarcode(
    Barcode::Format format, const QString &message, const QString &encodingName, int moduleSize);

// 8192 x 8192: more than any screen or printer needs, and 64 MiB at most.
constexpr qint64 maxSymbolImagePixels = qint64(1) << 26;

} // namespace Ostrel
