#include "pngchunks_p.h"

#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace Ostrel {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureSize = 8;
// Length and type before the data, CRC after it.
constexpr qsizetype ChunkOverhead = 12;
constexpr qsizetype HeaderDataSize = 13;
constexpr quint32 MaximumChunkLength = 0x7FFFFFFF;

// The ancillary chunks that change how the pixels are read or shown; the decoder
// honours them only before the image data, and only once.
constexpr QByteArrayView pixelChunks[] = {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "pHYs"};

quint32 bigEndian32(const char *bytes)
{
    return qFromBigEndian<quint32>(bytes);
}

bool isCritical(QByteArrayView type)
{
    // Bit 5 of the first letter is clear, an upper-case letter, in a critical chunk.
    return (quint8(type[0]) & 0x20) == 0;
}

} // namespace

PngPixelChunks pngPixelChunks(QByteArrayView file)
{
    const qsizetype headerEnd = SignatureSize + ChunkOverhead + HeaderDataSize;
    if (file.size() < headerEnd || file.first(SignatureSize) != QByteArrayView(signature)
        || bigEndian32(file.data() + SignatureSize) != HeaderDataSize
        || file.sliced(SignatureSize + 4, 4) != QByteArrayView("IHDR"))
        return PngPixelChunks();
    PngPixelChunks result;
    result.width = bigEndian32(file.data() + SignatureSize + 8);
    result.height = bigEndian32(file.data() + SignatureSize + 12);
    if (result.width == 0 || result.height == 0)
        return PngPixelChunks();

    result.bytes.reserve(headerEnd);
    result.bytes.append(file.first(headerEnd));
    bool seen[std::size(pixelChunks)] = {};
    bool imageDataSeen = false;
    qsizetype offset = headerEnd;
    while (file.size() - offset >= 8) {
        const quint32 length = bigEndian32(file.data() + offset);
        const QByteArrayView type = file.sliced(offset + 4, 4);
        if (length > MaximumChunkLength
            || file.size() - offset < ChunkOverhead + qsizetype(length)) {
            // The decoder would allocate the length an ancillary chunk claims before it
            // found the data missing; it refuses a broken critical chunk by itself.
            if (isCritical(type))
                result.bytes.append(file.sliced(offset));
            return result;
        }
        const QByteArrayView chunk = file.sliced(offset, ChunkOverhead + qsizetype(length));
        offset += chunk.size();
        bool keep = isCritical(type);
        if (!keep && !imageDataSeen) {
            const auto *known = std::find(std::begin(pixelChunks), std::end(pixelChunks), type);
            if (known != std::end(pixelChunks)) {
                bool &once = seen[known - std::begin(pixelChunks)];
                keep = !once;
                once = true;
            }
        }
        if (keep)
            result.bytes.append(chunk);
        if (type == QByteArrayView("IDAT"))
            imageDataSeen = true;
        else if (type == QByteArrayView("IEND"))
            return result;
    }
    // A few bytes too short for a chunk header: the decoder finds them as cut off as before.
    result.bytes.append(file.sliced(offset));
    return result;
}

} // namespace Ostrel
