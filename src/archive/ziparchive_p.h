// Internal to Ostrel, not API: the ZIP reader behind every package and bundle.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ostrel {

class ZipDirectory;
class ZipFile;
struct ZipArchivePrivate;

// An entry's uncompressed size above this is never read: no real pass
// package comes near it, and it bounds what a crafted entry can allocate.
constexpr qint64 MaximumZipEntrySize = 64 * 1024 * 1024;
// What one archive inflates in its lifetime, charged before each read of a deflated entry
// with its declared size, so that failed reads count too. Real packages need a few MiB,
// however often their pictures are read again.
constexpr qint64 MaximumInflatedBytes = 512 * 1024 * 1024;
// Names longer than this many characters, or of more components than this (the file's own
// included), are listed in unplacedEntries() instead of the tree: each component of a
// name can cost a directory node, so that a small archive could otherwise build a huge tree.
constexpr qsizetype MaximumTreeNameLength = 4096;
constexpr qsizetype MaximumTreeDepth = 32;

// A node of the directory tree built from the entry names.
class ZipEntry
{
public:
    ZipEntry(const ZipEntry &) = delete;
    ZipEntry &operator=(const ZipEntry &) = delete;

    // The last component of the entry's path ("pass.strings" for "de.lproj/pass.strings"),
    // valid for as long as the archive.
    QStringView name() const { return m_name; }
    bool isDirectory() const { return m_isDirectory; }
    // Null when the entry is a file.
    const ZipDirectory *toDirectory() const;
    // Null when the entry is a directory.
    const ZipFile *toFile() const;

protected:
    ZipEntry(QStringView name, bool isDirectory);
    ~ZipEntry() = default;

private:
    friend class ZipDirectory;
    friend struct ZipArchivePrivate;
    QStringView m_name; // kept by the archive, see ZipArchivePrivate::keepName()
    bool m_isDirectory;
    // Siblings form a list in central-directory order; the archive owns the nodes.
    ZipEntry *m_next = nullptr;
};

class ZipDirectory : public ZipEntry
{
public:
    ~ZipDirectory();

    // The entry of exactly this name directly in this directory, or null.
    const ZipEntry *entry(const QString &name) const;
    // The file entry of exactly this name, or null when there is none or it is a directory.
    const ZipFile *file(const QString &name) const;
    // Names of all entries directly in this directory, in central-directory order.
    QStringList entries() const;

private:
    friend struct ZipArchivePrivate;
    ZipDirectory(QStringView name, const ZipArchivePrivate *archive);

    const ZipArchivePrivate *m_archive; // finds entries, through a hash in large archives
    ZipEntry *m_first = nullptr;
    ZipEntry *m_last = nullptr;
    qsizetype m_count = 0;
};

class ZipFile : public ZipEntry
{
public:
    ~ZipFile();

    // A new device, open for reading, over the entry's whole uncompressed and
    // verified content; null when the entry cannot be read (unsupported method,
    // encryption, over the size cap, damaged data, wrong CRC or size, bytes shared with
    // another entry, the archive's MaximumInflatedBytes spent). When it is null and
    // errorString is given, it receives the reason.
    // sizeLimit lowers the cap for callers that know their entries are small.
    std::unique_ptr<QIODevice> createDevice(
        QString *errorString = nullptr, qint64 sizeLimit = MaximumZipEntrySize) const;
    // The same content without a device: false, with content null, when the entry cannot
    // be read.
    bool readContent(QByteArray &content, QString *errorString = nullptr,
        qint64 sizeLimit = MaximumZipEntrySize) const;
    // The uncompressed size the central directory states, which createDevice() weighs
    // against its cap before reading anything; 0 when the record's sizes are damaged.
    qint64 declaredSize() const;

private:
    friend struct ZipArchivePrivate;
    // The archive allocates its file nodes in one block and then fills them in.
    ZipFile();

    const ZipArchivePrivate *m_archive = nullptr;
    std::size_t m_record = 0; // where its record starts in the central directory
    // Where the next entry's local header, or the central directory, starts: the entry's
    // header and data must end there, so that no byte serves two readable entries.
    quint64 m_end = 0;
};

// Reads a ZIP archive through a device that the caller keeps open and owns, or held in
// memory.
class ZipArchive
{
public:
    // A QBuffer's bytes are shared at open() and read in place from then on.
    explicit ZipArchive(QIODevice *device);
    // Shares bytes (a copy of those it does not own, see ownedBytes()) and reads them in
    // place.
    explicit ZipArchive(const QByteArray &bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Reads the central directory; only QIODevice::ReadOnly is supported.
    bool open(QIODevice::OpenMode mode);
    // Why open() failed.
    QString errorString() const;
    // Never null once open() has succeeded.
    const ZipDirectory *rootDirectory() const;
    // The full names, as decoded and in central-directory order, of the records that the
    // tree leaves out: a later file or directory of a name already there (a directory entry
    // for a directory already there merges with it), a path through a file
    // ("icon.png/evil.png"), and names over MaximumTreeNameLength or MaximumTreeDepth or
    // needing more directories than the archive has records (plus MaximumTreeDepth).
    // Other ZIP readers may show any of them. Empty before open() has succeeded.
    QStringList unplacedEntries() const;
    // What reads of deflated entries have been charged so far, see MaximumInflatedBytes.
    qint64 inflatedBytes() const;

private:
    std::unique_ptr<ZipArchivePrivate> d;
};

// Everything left to read on device, like QIODevice::readAll(). A QBuffer that nothing
// has been read from yet, as a read device of a ZipFile is, hands over its bytes shared
// instead of copied; so a buffer over someone else's raw data hands over that data.
QByteArray readToEnd(QIODevice &device);

// data, shared when it owns its bytes, else (QByteArray::fromRawData()) a copy: an archive
// over a buffer reads it in place for as long as it lives, so it must not borrow bytes
// that their owner may free first.
QByteArray ownedBytes(const QByteArray &data);

} // namespace Ostrel
