// Test helper: reads barcodes from grabbed windows with zxing-cpp's reader.
#pragma once

#include <barcode.h>

#include <QImage>
#include <QString>

// The message zxing-cpp finds in image, looking for format alone; "nothing read" when
// it finds none.
QString readSymbol(const QImage &image, Ostrel::Barcode::Format format);

// The pixels of image neither black nor white: none in a symbol drawn without smoothing.
int grayPixels(const QImage &image);
