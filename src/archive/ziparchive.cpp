#include "archive/ziparchive_p.h"

#include "archive/crc32_p.h"
#include "logging_p.h"
#include "texthash_p.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QVarLengthArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Ostrel {

namespace {

constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 CentralHeaderSignature = 0x02014b50;
constexpr quint32 EndRecordSignature = 0x06054b50;
constexpr quint32 Zip64EndRecordSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;

constexpr quint64 LocalHeaderSize = 30;
constexpr quint64 CentralHeaderSize = 46;
constexpr quint64 EndRecordSize = 22;
constexpr quint64 Zip64EndRecordSize = 56;
constexpr quint64 Zip64LocatorSize = 20;
constexpr quint64 MaximumCommentSize = 0xFFFF;
constexpr quint64 MaximumDeflateRatio = 1032;

constexpr quint16 EncryptedFlag = 0x0001;
constexpr quint16 Utf8NameFlag = 0x0800;
constexpr quint16 Zip64ExtraField = 0x0001;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;
constexpr quint16 Marker16 = 0xFFFF;
constexpr quint32 Marker32 = 0xFFFFFFFF;
// Above this many records a hash finds entries faster than walking a directory's list.
constexpr quint64 IndexedArchiveSize = 32;

quint16 read16(const char *data)
{
    return qFromLittleEndian<quint16>(data);
}

quint32 read32(const char *data)
{
    return qFromLittleEndian<quint32>(data);
}

quint64 read64(const char *data)
{
    return qFromLittleEndian<quint64>(data);
}

// Whether length bytes from offset end at or before end, without overflowing.
bool fits(quint64 offset, quint64 length, quint64 end)
{
    return offset <= end && length <= end - offset;
}

// Code page 437, bytes 0x80 to 0xFF: what DOS-era writers meant by names without flag bit 11.
// clang-format off
constexpr char16_t Cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// What reading an entry needs from its central directory record.
struct ZipRecord
{
    quint64 localHeaderOffset = 0;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint64 size = 0; // of the whole record: header, name, extra field and comment
    const char *name = nullptr; // the raw bytes, inside the central directory
    quint32 crc = 0;
    quint16 nameLength = 0;
    quint16 method = 0;
    quint16 flags = 0;
    bool damagedZip64Extra = false; // the sizes or the offset cannot be trusted
};

struct ZipEntryKey
{
    const ZipDirectory *directory;
    QStringView name;
};

bool operator==(const ZipEntryKey &a, const ZipEntryKey &b)
{
    return a.directory == b.directory && a.name == b.name;
}

// Large archives index every entry, so the name is hashed as hashText() explains.
size_t qHash(const ZipEntryKey &key, size_t seed)
{
    return hashText(key.name, seed ^ ::qHash(key.directory, 0));
}

// Replaces the sizes and the offset that carry the 0xFFFFFFFF marker by their
// values from the ZIP64 extra field; false when a needed value is missing.
bool applyZip64Extra(ZipRecord &record, const char *extra, quint16 length)
{
    if (record.uncompressedSize != Marker32 && record.compressedSize != Marker32
        && record.localHeaderOffset != Marker32)
        return true;
    while (length >= 4) {
        const quint16 id = read16(extra);
        const quint16 fieldLength = read16(extra + 2);
        if (fieldLength > length - 4)
            return false;
        if (id == Zip64ExtraField) {
            const char *value = extra + 4;
            quint16 left = fieldLength;
            // The field holds only the marked values, always in this order.
            auto take = [&value, &left](quint64 &target) {
                if (target != Marker32)
                    return true;
                if (left < 8)
                    return false;
                target = read64(value);
                value += 8;
                left -= 8;
                return true;
            };
            return take(record.uncompressedSize) && take(record.compressedSize)
                && take(record.localHeaderOffset);
        }
        extra += 4 + fieldLength;
        length -= 4 + fieldLength;
    }
    return false;
}

// Reads the record at header, with available bytes left in the central
// directory; the reason when it is damaged, else null.
const char *readRecord(const char *header, quint64 available, ZipRecord &record)
{
    if (available < CentralHeaderSize)
        return "Truncated central directory";
    if (read32(header) != CentralHeaderSignature)
        return "Damaged central directory";
    record.flags = read16(header + 8);
    record.method = read16(header + 10);
    record.crc = read32(header + 16);
    record.compressedSize = read32(header + 20);
    record.uncompressedSize = read32(header + 24);
    record.nameLength = read16(header + 28);
    const quint16 extraLength = read16(header + 30);
    record.localHeaderOffset = read32(header + 42);
    record.size = CentralHeaderSize + record.nameLength + extraLength + read16(header + 32);
    if (record.size > available)
        return "Truncated central directory";
    record.name = header + CentralHeaderSize;
    // Only this entry's sizes or offset are lost; the record itself stays readable.
    record.damagedZip64Extra
        = !applyZip64Extra(record, record.name + record.nameLength, extraLength);
    return nullptr;
}

// Where the end record says the central directory is.
struct CentralDirectoryLocation
{
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
    quint64 endRecordOffset = 0; // of the ZIP64 end record when there is one
};

// Working state while the tree is built, reused from one record to the next
// so that a name costs no allocation until it becomes an entry.
struct TreeScratch
{
    using Text = QVarLengthArray<QChar, 256>;

    // The decoded name, valid until the next call.
    QStringView decode(QByteArrayView bytes, bool utf8Flag)
    {
        // Widened first, in a loop without branches that the compiler vectorizes: names
        // are ASCII as a rule, and then that is all.
        name.resize(bytes.size());
        auto *out = reinterpret_cast<char16_t *>(name.data());
        uchar highBits = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto code = uchar(bytes[i]);
            highBits |= code;
            out[i] = code;
        }
        if (highBits < 0x80)
            return QStringView(name.constData(), name.size());
        if (utf8Flag || bytes.isValidUtf8()) {
            name.resize(utf8.requiredSpace(bytes.size()));
            const QChar *end = utf8.appendToBuffer(name.data(), bytes);
            return QStringView(name.constData(), end - name.constData());
        }
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto code = uchar(bytes[i]);
            if (code >= 0x80)
                out[i] = Cp437High[code - 0x80];
        }
        return QStringView(name.constData(), name.size());
    }

    // Names are kept literally, so a leading byte order mark stays part of the name.
    QStringDecoder utf8 {QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    Text name;
    // The previous entry's directory: writers keep a directory's entries together,
    // so the next entry most likely goes there too.
    Text recentPath;
    ZipDirectory *recentDirectory = nullptr;
    // Records left out for their names' length or depth, or for the directory budget.
    std::size_t overBoundsCount = 0;
};

// Where a record's local header starts, for finding where the next one does.
struct EntryStart
{
    quint64 offset;
    std::size_t record; // its position in the central directory
    ZipFile *file; // null unless the record became a file of the tree
};
// Packages have a few dozen entries at most: their starts need no allocation.
using EntryStarts = QVarLengthArray<EntryStart, 64>;

// The number of non-empty components of a "/"-separated path.
qsizetype depthOf(QStringView path)
{
    qsizetype depth = 0;
    bool inComponent = false;
    for (const QChar c : path) {
        if (c == u'/')
            inComponent = false;
        else if (!inComponent) {
            inComponent = true;
            ++depth;
        }
    }
    return depth;
}

// The calling thread's raw deflate decoder, reset for a new stream. Setting one up
// allocates and fills 7 KiB of state, which costs about as much as inflating a small
// pass.json; each thread keeps its own, since entries are inflated one at a time.
z_stream *threadInflater()
{
    struct Inflater
    {
        z_stream stream = {};
        bool ready = false;
        ~Inflater()
        {
            if (ready)
                inflateEnd(&stream);
        }
    };
    thread_local Inflater inflater;
    z_stream &stream = inflater.stream;
    if (inflater.ready) {
        if (inflateReset(&stream) != Z_OK)
            return nullptr;
    } else if (inflateInit2(&stream, -MAX_WBITS) == Z_OK) {
        inflater.ready = true;
    } else {
        return nullptr;
    }
    // A reset leaves whatever input and output the last stream did not use.
    stream.next_in = nullptr;
    stream.avail_in = 0;
    stream.next_out = nullptr;
    stream.avail_out = 0;
    return &stream;
}

} // namespace

struct ZipArchivePrivate
{
    explicit ZipArchivePrivate(QIODevice *device)
        : device(device)
    { }
    explicit ZipArchivePrivate(const QByteArray &bytes)
        : memory(ownedBytes(bytes))
        , inMemory(true)
    { }

    bool open();
    bool fail(const char *reason);
    bool readAt(quint64 offset, char *data, quint64 length) const;
    const char *bytesAt(quint64 offset, quint64 length, char *scratch) const;
    const char *memoryAt(quint64 offset, quint64 length) const;
    bool locateCentralDirectory(CentralDirectoryLocation &location);
    bool readZip64EndRecord(quint64 endRecordOffset, CentralDirectoryLocation &location);
    bool readCentralDirectory(const CentralDirectoryLocation &location);
    const char *recordAt(quint64 position, ZipRecord &record) const;
    void setEntryEnds(EntryStarts &starts) const;
    ZipFile *addToTree(const ZipRecord &record, std::size_t recordOffset, TreeScratch &scratch);
    ZipFile *leaveOut(std::size_t recordOffset, TreeScratch &scratch, bool overBounds);
    ZipDirectory *addDirectories(QStringView path, bool &overBudget);
    bool directoryBudgetLeft(qsizetype count) const;
    ZipEntry *find(const ZipDirectory *directory, QStringView name) const;
    ZipDirectory *addDirectory(ZipDirectory *parent, QStringView name);
    QStringView keepName(QStringView name);
    void link(ZipDirectory *parent, ZipEntry *entry);
    const char *readEntry(
        std::size_t recordOffset, quint64 end, qint64 sizeLimit, QByteArray &content) const;
    const char *inflateEntry(
        const ZipRecord &record, quint64 dataOffset, QByteArray &content) const;

    QIODevice *device = nullptr;
    // The whole archive, when it is in memory: given as such, or a buffer's bytes, shared
    // at open() so that they stay as they were for as long as the archive reads them in
    // place.
    QByteArray memory;
    bool inMemory = false;
    quint64 deviceSize = 0;
    // Every local header and its data lie before it.
    quint64 centralDirectoryOffset = 0;
    QByteArray centralDirectory; // in memory, a view into memory
    // Not allocated: every archive has one.
    ZipDirectory root {QStringView(), this};
    bool opened = false;
    std::vector<std::unique_ptr<ZipDirectory>> directories; // those in the root and below
    // The entries' names, in blocks that never move: one allocation for a whole package
    // instead of one for each name.
    std::vector<std::unique_ptr<char16_t[]>> nameBlocks;
    qsizetype nameBlockSize = 0; // no name decodes to more characters than it has bytes
    char16_t *nameCursor = nullptr;
    qsizetype nameBlockLeft = 0;
    std::unique_ptr<ZipFile[]> files; // as many as there are records, of which fileCount are used
    std::size_t fileCount = 0;
    std::size_t directoryBudget = 0; // directories the tree may hold besides the root
    std::vector<std::size_t> unplaced; // positions of the records the tree leaves out
    mutable qint64 inflatedBytes = 0; // see MaximumInflatedBytes
    bool indexed = false; // see IndexedArchiveSize
    QHash<ZipEntryKey, ZipEntry *> index;
    QString errorString;
};

bool ZipArchivePrivate::fail(const char *reason)
{
    errorString = QString::fromLatin1(reason);
    indexed = false;
    index.clear();
    files.reset();
    fileCount = 0;
    unplaced.clear();
    directories.clear();
    nameBlocks.clear();
    nameCursor = nullptr;
    nameBlockLeft = 0;
    root.m_first = root.m_last = nullptr;
    root.m_count = 0;
    opened = false;
    centralDirectory.clear();
    return false;
}

bool ZipArchivePrivate::readAt(quint64 offset, char *data, quint64 length) const
{
    if (!fits(offset, length, deviceSize))
        return false;
    if (inMemory) {
        std::memcpy(data, memory.constData() + offset, std::size_t(length));
        return true;
    }
    // The device is shared: whoever else reads it may have moved it since our last read.
    if (!device->seek(qint64(offset)))
        return false;
    while (length > 0) {
        const qint64 got = device->read(data, qint64(length));
        if (got <= 0)
            return false;
        data += got;
        length -= quint64(got);
    }
    return true;
}

// The bytes at offset where they lie, when the archive is in memory; else null.
const char *ZipArchivePrivate::memoryAt(quint64 offset, quint64 length) const
{
    return inMemory && fits(offset, length, deviceSize) ? memory.constData() + offset : nullptr;
}

// The length bytes at offset: where they lie in memory, else read into scratch; null when
// they cannot be read.
const char *ZipArchivePrivate::bytesAt(quint64 offset, quint64 length, char *scratch) const
{
    if (const char *bytes = memoryAt(offset, length))
        return bytes;
    return !inMemory && readAt(offset, scratch, length) ? scratch : nullptr;
}

bool ZipArchivePrivate::open()
{
    errorString.clear();
    if (!inMemory) {
        if (!device || !device->isReadable())
            return fail("Device is not readable");
        if (device->isSequential())
            return fail("Device is not seekable");
        if (const auto *buffer = qobject_cast<const QBuffer *>(device)) {
            memory = buffer->data();
            inMemory = true;
        }
    }
    deviceSize = inMemory ? quint64(memory.size()) : quint64(std::max<qint64>(device->size(), 0));

    CentralDirectoryLocation location;
    if (!locateCentralDirectory(location))
        return false;
    if (location.offset > location.endRecordOffset)
        return fail("Central directory offset out of range");
    if (!fits(location.offset, location.size, location.endRecordOffset))
        return fail("Central directory size out of range");
    if (location.count > location.size / CentralHeaderSize)
        return fail("Entry count out of range");
    return readCentralDirectory(location);
}

bool ZipArchivePrivate::locateCentralDirectory(CentralDirectoryLocation &location)
{
    if (deviceSize < EndRecordSize)
        return fail("Not a ZIP archive");
    char scratch[EndRecordSize];
    quint64 recordOffset = deviceSize - EndRecordSize;
    const char *record = bytesAt(recordOffset, EndRecordSize, scratch);
    if (!record)
        return fail("Cannot read end record");
    if (read32(record) != EndRecordSignature || read16(record + 20) != 0) {
        // A comment follows the record: search back through the longest one possible.
        const quint64 tailLength = std::min(deviceSize, EndRecordSize + MaximumCommentSize);
        const quint64 tailOffset = deviceSize - tailLength;
        QByteArray tailScratch;
        if (!inMemory)
            tailScratch = QByteArray(qsizetype(tailLength), Qt::Uninitialized);
        const char *tail = bytesAt(tailOffset, tailLength, inMemory ? nullptr : tailScratch.data());
        if (!tail)
            return fail("Cannot read end record");
        quint64 position = tailLength - EndRecordSize + 1;
        const char *candidate = nullptr;
        while (position-- > 0) {
            const char *p = tail + position;
            if (read32(p) == EndRecordSignature
                && read16(p + 20) == tailLength - position - EndRecordSize) {
                candidate = p;
                break;
            }
        }
        if (!candidate)
            return fail("Not a ZIP archive");
        std::memcpy(scratch, candidate, EndRecordSize);
        record = scratch;
        recordOffset = tailOffset + position;
    }

    location.count = read16(record + 10);
    location.size = read32(record + 12);
    location.offset = read32(record + 16);
    location.endRecordOffset = recordOffset;
    if (location.count == Marker16 || location.size == Marker32 || location.offset == Marker32)
        return readZip64EndRecord(recordOffset, location);
    return true;
}

bool ZipArchivePrivate::readZip64EndRecord(
    quint64 endRecordOffset, CentralDirectoryLocation &location)
{
    char locator[Zip64LocatorSize];
    if (endRecordOffset < Zip64LocatorSize
        || !readAt(endRecordOffset - Zip64LocatorSize, locator, Zip64LocatorSize)
        || read32(locator) != Zip64LocatorSignature)
        return fail("Missing ZIP64 end record");
    const quint64 locatorOffset = endRecordOffset - Zip64LocatorSize;
    const quint64 recordOffset = read64(locator + 8);
    if (locatorOffset < Zip64EndRecordSize || recordOffset > locatorOffset - Zip64EndRecordSize)
        return fail("ZIP64 end record out of range");
    char record[Zip64EndRecordSize];
    if (!readAt(recordOffset, record, Zip64EndRecordSize))
        return fail("Cannot read ZIP64 end record");
    if (read32(record) != Zip64EndRecordSignature || read64(record + 4) < Zip64EndRecordSize - 12)
        return fail("Damaged ZIP64 end record");
    location.count = read64(record + 32);
    location.size = read64(record + 40);
    location.offset = read64(record + 48);
    location.endRecordOffset = recordOffset;
    return true;
}

bool ZipArchivePrivate::readCentralDirectory(const CentralDirectoryLocation &location)
{
    if (const char *bytes = memoryAt(location.offset, location.size)) {
        centralDirectory = QByteArray::fromRawData(bytes, qsizetype(location.size));
    } else {
        centralDirectory = QByteArray(qsizetype(location.size), Qt::Uninitialized);
        if (!readAt(location.offset, centralDirectory.data(), location.size))
            return fail("Cannot read central directory");
    }
    centralDirectoryOffset = location.offset;

    opened = true;
    files.reset(new ZipFile[location.count]);
    nameBlockSize = qsizetype(std::clamp<quint64>(location.size, 64, 4096));
    directoryBudget = std::size_t(location.count) + std::size_t(MaximumTreeDepth);
    indexed = location.count > IndexedArchiveSize;
    if (indexed)
        index.reserve(qsizetype(location.count));
    TreeScratch scratch;
    EntryStarts starts;
    starts.reserve(qsizetype(location.count));
    quint64 position = 0;
    for (quint64 i = 0; i < location.count; ++i) {
        ZipRecord record;
        if (const char *failure = recordAt(position, record))
            return fail(failure);
        // An entry whose data lies outside the archive is still listed; only reading it
        // fails, so that one damaged picture does not cost the whole package.
        ZipFile *file = addToTree(record, std::size_t(position), scratch);
        starts.append({record.localHeaderOffset, std::size_t(position), file});
        position += record.size;
    }
    setEntryEnds(starts);
    if (scratch.overBoundsCount > 0)
        qCWarning(Log) << "Ignoring" << scratch.overBoundsCount
                       << "ZIP entries whose names are too long or too deeply nested";
    return true;
}

// Reads the record at position in the central directory; the reason when it is damaged,
// else null.
const char *ZipArchivePrivate::recordAt(quint64 position, ZipRecord &record) const
{
    return readRecord(centralDirectory.constData() + position,
        quint64(centralDirectory.size()) - position, record);
}

// Every record's local header, whether it became an entry or not, ends the bytes of the
// entry before it: entries that share data through their headers' extra fields would
// otherwise inflate the same bytes once each. Of records at one offset the first in
// central-directory order keeps it, as the first entry of a name does.
void ZipArchivePrivate::setEntryEnds(EntryStarts &starts) const
{
    const auto before = [](const EntryStart &a, const EntryStart &b) {
        return a.offset != b.offset ? a.offset < b.offset : a.record > b.record;
    };
    // Writers put the central directory in the order of the data, so this is rarely needed.
    if (!std::is_sorted(starts.begin(), starts.end(), before))
        std::sort(starts.begin(), starts.end(), before);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        if (ZipFile *file = starts[i].file) {
            file->m_end = i + 1 < starts.size()
                ? std::min(starts[i + 1].offset, centralDirectoryOffset)
                : centralDirectoryOffset;
        }
    }
}

// Conflicting names follow two rules, both in central-directory order. The first
// entry of a name in a directory wins: a later file or directory of the same name
// there is left out (a directory entry for a directory already there adds nothing).
// A path that needs a directory where a file already stands is left out as a whole.
// The file it made, if any.
ZipFile *ZipArchivePrivate::addToTree(
    const ZipRecord &record, std::size_t recordOffset, TreeScratch &scratch)
{
    QStringView path = scratch.decode(
        QByteArrayView(record.name, record.nameLength), record.flags & Utf8NameFlag);

    // A trailing "/" marks a directory entry; empty components mean nothing.
    const bool isDirectoryEntry = path.endsWith(u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        return nullptr;
    if (path.size() > MaximumTreeNameLength)
        return leaveOut(recordOffset, scratch, true);

    const auto lastSlash = std::find(path.rbegin(), path.rend(), u'/');
    const QStringView leaf = path.last(lastSlash - path.rbegin());
    ZipDirectory *parent = &root;
    if (lastSlash != path.rend()) {
        if (depthOf(path) > MaximumTreeDepth)
            return leaveOut(recordOffset, scratch, true);
        const QStringView directoryPath = path.first(path.size() - leaf.size() - 1);
        const QStringView recentPath(scratch.recentPath.constData(), scratch.recentPath.size());
        if (!scratch.recentDirectory || directoryPath != recentPath) {
            bool overBudget = false;
            ZipDirectory *directory = addDirectories(directoryPath, overBudget);
            if (!directory)
                return leaveOut(recordOffset, scratch, overBudget);
            scratch.recentPath.clear();
            scratch.recentPath.append(directoryPath.data(), directoryPath.size());
            scratch.recentDirectory = directory;
        }
        parent = scratch.recentDirectory;
    }
    if (const ZipEntry *existing = find(parent, leaf)) {
        if (isDirectoryEntry && existing->isDirectory())
            return nullptr;
        return leaveOut(recordOffset, scratch, false);
    }
    if (isDirectoryEntry) {
        if (!directoryBudgetLeft(1))
            return leaveOut(recordOffset, scratch, true);
        addDirectory(parent, leaf);
        return nullptr;
    }
    ZipFile &file = files[fileCount++];
    file.m_name = keepName(leaf);
    file.m_archive = this;
    file.m_record = recordOffset;
    link(parent, &file);
    return &file;
}

ZipFile *ZipArchivePrivate::leaveOut(
    std::size_t recordOffset, TreeScratch &scratch, bool overBounds)
{
    unplaced.push_back(recordOffset);
    if (overBounds)
        ++scratch.overBoundsCount;
    return nullptr;
}

// The directory at path, made with those of its parents that are missing; null when a
// file stands in the way, or when making them would exceed the directory budget
// (overBudget then says so): nothing is made then.
ZipDirectory *ZipArchivePrivate::addDirectories(QStringView path, bool &overBudget)
{
    ZipDirectory *parent = &root;
    const auto components = qTokenize(path, u'/', Qt::SkipEmptyParts);
    qsizetype existingCount = 0;
    for (auto it = components.begin(); it != components.end(); ++it, ++existingCount) {
        ZipEntry *existing = find(parent, *it);
        if (existing && existing->isDirectory()) {
            parent = static_cast<ZipDirectory *>(existing);
            continue;
        }
        if (existing)
            return nullptr;
        if (!directoryBudgetLeft(depthOf(path) - existingCount)) {
            overBudget = true;
            return nullptr;
        }
        for (; it != components.end(); ++it)
            parent = addDirectory(parent, *it);
        break;
    }
    return parent;
}

// The directories of the tree stay within the number of records, plus enough for one
// path of the deepest kind: real packages hold a few, each with files in it.
bool ZipArchivePrivate::directoryBudgetLeft(qsizetype count) const
{
    return std::size_t(count) <= directoryBudget - directories.size();
}

ZipDirectory *ZipArchivePrivate::addDirectory(ZipDirectory *parent, QStringView name)
{
    directories.push_back(std::unique_ptr<ZipDirectory>(new ZipDirectory(keepName(name), this)));
    ZipDirectory *directory = directories.back().get();
    link(parent, directory);
    return directory;
}

// A copy of name that lives as long as the archive.
QStringView ZipArchivePrivate::keepName(QStringView name)
{
    if (name.size() > nameBlockLeft) {
        const qsizetype size = std::max(nameBlockSize, name.size());
        nameBlocks.push_back(std::unique_ptr<char16_t[]>(new char16_t[std::size_t(size)]));
        nameCursor = nameBlocks.back().get();
        nameBlockLeft = size;
    }
    char16_t *kept = std::copy(name.utf16(), name.utf16() + name.size(), nameCursor) - name.size();
    nameCursor += name.size();
    nameBlockLeft -= name.size();
    return QStringView(kept, name.size());
}

void ZipArchivePrivate::link(ZipDirectory *parent, ZipEntry *entry)
{
    if (parent->m_last)
        parent->m_last->m_next = entry;
    else
        parent->m_first = entry;
    parent->m_last = entry;
    ++parent->m_count;
    // The key views the entry's own name, which lives as long as the entry.
    if (indexed)
        index.insert(ZipEntryKey {parent, entry->name()}, entry);
}

ZipEntry *ZipArchivePrivate::find(const ZipDirectory *directory, QStringView name) const
{
    if (indexed)
        return index.value(ZipEntryKey {directory, name});
    for (ZipEntry *entry = directory->m_first; entry; entry = entry->m_next) {
        const QStringView candidate = entry->name();
        if (candidate.size() == name.size()
            && std::memcmp(
                   candidate.constData(), name.data(), std::size_t(name.size()) * sizeof(QChar))
                == 0)
            return entry;
    }
    return nullptr;
}

// Fills content with the entry's whole, verified data; the reason when it cannot.
const char *ZipArchivePrivate::readEntry(
    std::size_t recordOffset, quint64 end, qint64 sizeLimit, QByteArray &content) const
{
    ZipRecord record;
    if (const char *failure = recordAt(recordOffset, record))
        return failure;
    if (record.damagedZip64Extra)
        return "Damaged ZIP64 extra field";
    if (record.flags & EncryptedFlag)
        return "Encrypted entry";
    if (record.method != MethodStored && record.method != MethodDeflated)
        return "Unsupported compression method";
    if (record.uncompressedSize > quint64(std::clamp<qint64>(sizeLimit, 0, MaximumZipEntrySize)))
        return "Entry exceeds size limit";
    // Deflate expands at most 1032-fold, so a larger declared size is a lie; refusing it
    // here spares allocating the declared size for a stream that cannot fill it.
    if (record.method == MethodDeflated && record.uncompressedSize > 1024
        && (record.uncompressedSize - 1024) / MaximumDeflateRatio > record.compressedSize)
        return "Uncompressed size mismatch";
    if (record.method == MethodStored && record.compressedSize != record.uncompressedSize)
        return "Uncompressed size mismatch";

    // The local header, its copy of the name and the data lie before the central directory.
    const quint64 headerSize = LocalHeaderSize + record.nameLength;
    if (!fits(record.localHeaderOffset, headerSize, centralDirectoryOffset))
        return "Entry data out of range";
    QVarLengthArray<char, 256> scratch(inMemory ? 0 : qsizetype(headerSize));
    const char *header = bytesAt(record.localHeaderOffset, headerSize, scratch.data());
    if (!header || read32(header) != LocalHeaderSignature)
        return "Missing local header";
    // Sizes and CRC are not compared: with flag bit 3 the local header may hold zeros.
    if (read16(header + 8) != record.method || read16(header + 26) != record.nameLength
        || std::memcmp(header + LocalHeaderSize, record.name, record.nameLength) != 0)
        return "Local header mismatch";
    const quint64 dataOffset = record.localHeaderOffset + headerSize + read16(header + 28);
    if (!fits(dataOffset, record.compressedSize, centralDirectoryOffset))
        return "Entry data out of range";
    if (!fits(dataOffset, record.compressedSize, end))
        return "Entry overlaps another entry";
    if (record.method == MethodDeflated) {
        if (record.uncompressedSize > quint64(MaximumInflatedBytes - inflatedBytes))
            return "Archive inflation budget spent";
        inflatedBytes += qint64(record.uncompressedSize);
    }

    content = QByteArray(qsizetype(record.uncompressedSize), Qt::Uninitialized);
    if (record.method == MethodDeflated) {
        if (const char *failure = inflateEntry(record, dataOffset, content))
            return failure;
    } else if (!readAt(dataOffset, content.data(), record.compressedSize)) {
        return "Cannot read entry data";
    }
    if (updateCrc32(0, content.constData(), content.size()) != record.crc)
        return "CRC mismatch";
    return nullptr;
}

const char *ZipArchivePrivate::inflateEntry(
    const ZipRecord &record, quint64 dataOffset, QByteArray &content) const
{
    z_stream *const inflater = threadInflater();
    if (!inflater)
        return "Cannot start decompression";
    z_stream &stream = *inflater;

    // zlib refuses a null output pointer even when there is no room to write.
    Bytef noOutput = 0;
    stream.next_out = content.isEmpty() ? &noOutput : reinterpret_cast<Bytef *>(content.data());
    stream.avail_out = uInt(content.size());
    // Data in memory is inflated where it lies, in a single call as a rule: zlib then
    // copies nothing into a window of its own. Other devices are read in chunks.
    const char *inMemory = memoryAt(dataOffset, record.compressedSize);
    char chunk[16384];
    const quint64 step = inMemory ? quint64(1) << 30 : sizeof chunk;
    quint64 offset = dataOffset;
    quint64 remaining = record.compressedSize;
    for (;;) {
        if (stream.avail_in == 0) {
            if (remaining == 0)
                return "Corrupt compressed data";
            const quint64 length = std::min(remaining, step);
            const char *input = inMemory ? inMemory + (offset - dataOffset) : chunk;
            if (!inMemory && !readAt(offset, chunk, length))
                return "Cannot read entry data";
            offset += length;
            remaining -= length;
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
            stream.avail_in = uInt(length);
        }
        const int result = inflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            break;
        // No room left and the stream goes on: with input still to come, it holds more than
        // the declared size; with all of it used, it is cut short.
        if (result == Z_BUF_ERROR && stream.avail_out == 0
            && (stream.avail_in != 0 || remaining != 0))
            return "Uncompressed size mismatch";
        if (result != Z_OK)
            return "Corrupt compressed data";
    }
    if (stream.avail_out != 0)
        return "Uncompressed size mismatch";
    if (remaining != 0 || stream.avail_in != 0)
        return "Compressed size mismatch";
    return nullptr;
}

ZipEntry::ZipEntry(QStringView name, bool isDirectory)
    : m_name(name)
    , m_isDirectory(isDirectory)
{ }

const ZipDirectory *ZipEntry::toDirectory() const
{
    return m_isDirectory ? static_cast<const ZipDirectory *>(this) : nullptr;
}

const ZipFile *ZipEntry::toFile() const
{
    return m_isDirectory ? nullptr : static_cast<const ZipFile *>(this);
}

ZipDirectory::ZipDirectory(QStringView name, const ZipArchivePrivate *archive)
    : ZipEntry(name, true)
    , m_archive(archive)
{ }

ZipDirectory::~ZipDirectory() = default;

const ZipEntry *ZipDirectory::entry(const QString &name) const
{
    return m_archive->find(this, name);
}

const ZipFile *ZipDirectory::file(const QString &name) const
{
    const ZipEntry *found = entry(name);
    return found ? found->toFile() : nullptr;
}

QStringList ZipDirectory::entries() const
{
    QStringList names;
    names.reserve(m_count);
    for (const ZipEntry *entry = m_first; entry; entry = entry->m_next)
        names.append(entry->name().toString());
    return names;
}

ZipFile::ZipFile()
    : ZipEntry(QStringView(), false)
{ }

ZipFile::~ZipFile() = default;

bool ZipFile::readContent(QByteArray &content, QString *errorString, qint64 sizeLimit) const
{
    if (const char *failure = m_archive->readEntry(m_record, m_end, sizeLimit, content)) {
        if (errorString)
            *errorString = QString::fromLatin1(failure);
        content = QByteArray();
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> ZipFile::createDevice(QString *errorString, qint64 sizeLimit) const
{
    QByteArray content;
    if (!readContent(content, errorString, sizeLimit))
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

qint64 ZipFile::declaredSize() const
{
    ZipRecord record;
    if (m_archive->recordAt(m_record, record) || record.damagedZip64Extra)
        return 0;
    return qint64(std::min<quint64>(record.uncompressedSize, std::numeric_limits<qint64>::max()));
}

QByteArray readToEnd(QIODevice &device)
{
    auto *buffer = qobject_cast<QBuffer *>(&device);
    if (!buffer || !buffer->isReadable() || buffer->pos() != 0 || buffer->isTransactionStarted())
        return device.readAll();
    buffer->seek(buffer->size());
    return buffer->data();
}

QByteArray ownedBytes(const QByteArray &data)
{
    // Raw data has no allocation behind it, and so no capacity; for an empty array a
    // copy costs nothing either.
    return data.capacity() > 0 ? data : QByteArray(data.constData(), data.size());
}

ZipArchive::ZipArchive(QIODevice *device)
    : d(std::make_unique<ZipArchivePrivate>(device))
{ }

ZipArchive::ZipArchive(const QByteArray &bytes)
    : d(std::make_unique<ZipArchivePrivate>(bytes))
{ }

ZipArchive::~ZipArchive() = default;

bool ZipArchive::open(QIODevice::OpenMode mode)
{
    if ((mode & QIODevice::ReadWrite) != QIODevice::ReadOnly) {
        d->errorString = QStringLiteral("Only read-only access is supported");
        return false;
    }
    return rootDirectory() || d->open();
}

QString ZipArchive::errorString() const
{
    return d->errorString;
}

const ZipDirectory *ZipArchive::rootDirectory() const
{
    return d->opened ? &d->root : nullptr;
}

QStringList ZipArchive::unplacedEntries() const
{
    QStringList names;
    names.reserve(qsizetype(d->unplaced.size()));
    TreeScratch scratch;
    for (const std::size_t position : d->unplaced) {
        ZipRecord record;
        // Read once already at open, so it cannot fail now.
        d->recordAt(position, record);
        names.append(
            scratch
                .decode(QByteArrayView(record.name, record.nameLength), record.flags & Utf8NameFlag)
                .toString());
    }
    return names;
}

qint64 ZipArchive::inflatedBytes() const
{
    return d->inflatedBytes;
}

} // namespace Ostrel
