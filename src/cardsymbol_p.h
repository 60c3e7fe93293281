// Internal to Ostrel, not API: the barcode symbols that cards show, drawn once and shared.
#pragma once

#include <QImage>

namespace Ostrel {

class Barcode;

// The barcode's symbol with one pixel per module, quiet zone included (Format_Grayscale8,
// dark 0, light 255); null when it cannot be drawn. Each symbol is drawn once: a card laid
// out again, or another card of the same barcode, finds it in a small cache.
QImage cardSymbol(const Barcode &barcode);

} // namespace Ostrel
