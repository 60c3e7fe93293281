// Internal to Ostrel, not API: what of a PNG file the picture decoder is given.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace Ostrel {

// A PNG file cut down to the chunks that make its pixels, with the size its header states.
struct PngPixelChunks
{
    // Empty when the data is not a PNG file.
    QByteArray bytes;
    quint32 width = 0;
    quint32 height = 0;
};

// Keeps the signature and the IHDR chunk, which must come first with a width and a height
// above 0; then every critical chunk (PLTE, IDAT, IEND, and unknown ones, which the decoder
// refuses) and, before the first IDAT, the first tRNS, gAMA, cHRM, sRGB, iCCP and pHYs
// chunk: transparency, the colour space the image carries and its resolution. Text, time,
// Exif and other chunks that leave the pixels alone are dropped, so the decoder never
// inflates or copies them; nothing after IEND is kept. A chunk that claims more than
// 2^31 - 1 bytes or runs past the end ends the file: when it is critical, the rest is
// kept as it is, for the decoder to meet the same damage as in the whole file; when it
// is ancillary, it is dropped, since the decoder would allocate the size it claims
// before finding the data missing. Each chunk costs a few comparisons and the copy of
// what is kept.
PngPixelChunks pngPixelChunks(QByteArrayView file);

} // namespace Ostrel
