/*
 * Turns the entries gathered by add() into ZIP bytes. bytes() walks them once: local header and
 * data go to out, while the matching central directory record grows in central, to be appended
 * after the last entry and followed by the end records. Overridable fields fall back to their
 * computed values, so a test can break one number and leave the rest consistent. Nothing is
 * written until bytes() runs, and it changes no state, so tweaks made through entry() count up to
 * that call.
 */
#include "zipwriter.h"

#include <zlib.h>

namespace {

constexpr uint16_t Utf8NameFlag = 0x0800;
constexpr uint16_t DataDescriptorFlag = 0x0008;
constexpr uint16_t VersionNeeded = 20;
constexpr uint16_t VersionNeededZip64 = 45;
// 1980-01-01 00:00, the earliest DOS date: fixtures stay byte-identical.
constexpr uint16_t DosTime = 0;
constexpr uint16_t DosDate = (1 << 5) | 1;
constexpr uint32_t Marker32 = 0xFFFFFFFF;
constexpr uint16_t Marker16 = 0xFFFF;

// ZIP numbers are little-endian: 0x0014 becomes the bytes 14 00. put32() and put64() build on this
// order.
void put16(QByteArray &out, uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void put32(QByteArray &out, uint32_t value)
{
    put16(out, uint16_t(value & 0xFFFF));
    put16(out, uint16_t(value >> 16));
}

void put64(QByteArray &out, uint64_t value)
{
    put32(out, uint32_t(value & 0xFFFFFFFF));
    put32(out, uint32_t(value >> 32));
}

} // namespace

int ZipWriter::add(const QByteArray &name, const QByteArray &data, Method method)
{
    Entry entry;
    entry.name = name;
    entry.data = data;
    entry.method = method;
    m_entries.append(entry);
    // A reference taken from entry() may dangle after another add(), since the list can
    // reallocate; the index stays right.
    return int(m_entries.size() - 1);
}

int ZipWriter::addDirectory(const QByteArray &name)
{
    return add(name + '/', QByteArray(), Stored);
}

QByteArray ZipWriter::deflated(const QByteArray &data, Ending ending)
{
    z_stream stream = {};
    // Window bits of -15 ask for raw deflate without zlib's header and checksum, the form ZIP
    // stores.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // The bound is for a finished stream; a flush adds an empty stored block.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size())) + 16), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // Z_FULL_FLUSH ends on a byte boundary and clears the history but writes no final block.
    // Finishing must report Z_STREAM_END in this single call; another result yields an empty
    // array.
    const bool finish = ending == Ending::Finished;
    const int result = deflate(&stream, finish ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == (finish ? Z_STREAM_END : Z_OK) ? out : QByteArray();
}

QByteArray ZipWriter::bytes() const
{
    QByteArray out;
    QByteArray central;
    for (const Entry &entry : m_entries) {
        const QByteArray payload = entry.payload ? *entry.payload
            : entry.method == Deflated           ? deflated(entry.data)
                                                 : entry.data;
        const uint32_t crc = entry.crc.value_or(uint32_t(crc32(
            0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size()))));
        const uint32_t uncompressedSize
            = entry.uncompressedSize.value_or(uint32_t(entry.data.size()));
        const uint32_t compressedSize = entry.compressedSize.value_or(uint32_t(payload.size()));
        // Taken before this entry's header is written, when out ends exactly where the header will
        // start.
        const uint32_t offset = entry.localHeaderOffset.value_or(uint32_t(out.size()));
        const uint16_t flags = entry.flags | (entry.utf8Name ? Utf8NameFlag : 0)
            | (entry.dataDescriptor ? DataDescriptorFlag : 0);
        const uint16_t version = entry.zip64Extra ? VersionNeededZip64 : VersionNeeded;

        const QByteArray localName = entry.localName.value_or(entry.name);
        put32(out, 0x04034b50);
        put16(out, version);
        put16(out, flags);
        put16(out, entry.localMethod.value_or(entry.method));
        put16(out, DosTime);
        put16(out, DosDate);
        // Only the local header is blanked: the central record gets the CRC in both cases, and the
        // uncompressed size stays here too.
        put32(out, entry.dataDescriptor ? 0 : crc);
        put32(out, entry.dataDescriptor ? 0 : compressedSize);
        put32(out, entry.localUncompressedSize.value_or(uncompressedSize));
        put16(out, uint16_t(localName.size()));
        put16(out, entry.localExtraLength.value_or(0));
        out += localName;
        out += payload;
        if (entry.dataDescriptor) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, compressedSize);
            put32(out, uncompressedSize);
        }

        QByteArray extra;
        // 24 bytes are three 64-bit values, in the order that the format fixes: uncompressed size,
        // compressed size, offset. The local header has no such field and keeps its 32-bit sizes.
        if (entry.zip64Extra) {
            put16(extra, 0x0001);
            put16(extra, 24);
            put64(extra, uncompressedSize);
            put64(extra, compressedSize);
            put64(extra, offset);
        }
        put32(central, 0x02014b50);
        put16(central, version);
        put16(central, version);
        put16(central, flags);
        put16(central, entry.method);
        put16(central, DosTime);
        put16(central, DosDate);
        put32(central, crc);
        put32(central, entry.zip64Extra ? Marker32 : compressedSize);
        put32(central, entry.zip64Extra ? Marker32 : uncompressedSize);
        put16(central, uint16_t(entry.name.size()));
        put16(central, uint16_t(extra.size()));
        put16(central, 0); // comment length
        put16(central, 0); // disk number
        put16(central, 0); // internal attributes
        put32(central, entry.name.endsWith('/') ? 0x10 : 0); // MS-DOS directory attribute
        put32(central, entry.zip64Extra ? Marker32 : offset);
        central += entry.name;
        central += extra;
    }

    const uint32_t count = entryCount.value_or(uint16_t(m_entries.size()));
    const uint32_t centralSize = centralDirectorySize.value_or(uint32_t(central.size()));
    // Read before central is appended, while out ends where the directory begins.
    const uint32_t centralOffset = centralDirectoryOffset.value_or(uint32_t(out.size()));
    out += central;

    if (zip64) {
        // The locator below points back here, so the position is kept before the record is
        // written.
        const uint64_t recordOffset = uint64_t(out.size());
        put32(out, 0x06064b50);
        // The 44 bytes are two 2-byte, two 4-byte and four 8-byte fields: 4 + 8 + 32.
        put64(out, 44); // size of the rest of the record
        put16(out, VersionNeededZip64);
        put16(out, VersionNeededZip64);
        put32(out, 0); // this disk
        put32(out, 0); // disk of the central directory
        put64(out, count);
        put64(out, count);
        put64(out, centralSize);
        put64(out, centralOffset);

        put32(out, 0x07064b50);
        put32(out, 0); // disk of the ZIP64 end record
        put64(out, recordOffset);
        put32(out, 1); // number of disks
    }

    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // disk of the central directory
    // The markers send a reader to the ZIP64 record for the numbers themselves.
    put16(out, zip64 ? Marker16 : uint16_t(count));
    put16(out, zip64 ? Marker16 : uint16_t(count));
    put32(out, zip64 ? Marker32 : centralSize);
    put32(out, zip64 ? Marker32 : centralOffset);
    put16(out, uint16_t(comment.size()));
    out += comment;
    return out;
}

QByteArray ZipWriter::archive(const QList<QPair<QByteArray, QByteArray>> &files)
{
    ZipWriter writer;
    for (const auto &file : files)
        writer.add(file.first, file.second);
    return writer.bytes();
}
