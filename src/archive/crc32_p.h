// Internal to Ostrel, not API: the CRC-32 that ZIP entries carry.
#pragma once

#include <QtGlobal>

namespace Ostrel {

// Continues the CRC-32 (the ZIP and gzip polynomial) crc over size bytes at data, as
// zlib's crc32() does: start with 0, feed the result of one call into the next.
quint32 updateCrc32(quint32 crc, const char *data, qsizetype size);

} // namespace Ostrel
