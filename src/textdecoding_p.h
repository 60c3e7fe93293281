// Internal to Ostrel, not API: how the library turns the bytes of a text file into a string.
#pragma once

#include <QByteArray>
#include <QString>

namespace Ostrel {

// Decodes text of unknown Unicode encoding: a UTF-8 mark gives UTF-8, an FE FF
// mark big-endian and an FF FE mark little-endian UTF-16; without a mark, NUL
// bytes at even offsets mean big-endian and at odd offsets little-endian UTF-16;
// anything else is UTF-8. A byte-order mark is not part of the result.
QString decodeUnicodeText(const QByteArray &bytes);

// Whether decodeUnicodeText() reads bytes as UTF-8 and encoding the result as UTF-8 again
// gives the same bytes: valid UTF-8 without a mark.
bool isPlainUtf8(const QByteArray &bytes);

} // namespace Ostrel
