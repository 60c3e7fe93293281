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

// A node of the directory tree built from the entry names.
class ZipEntry
{
public:
    ZipEntry(const ZipEntry &) = delete;
    ZipEntry &operator=(const ZipEntry &) = delete;

    // The last component of the entry's path ("pass.strings" for "de.lproj/pass.strings").
    const QString &name() const { return m_name; }
    bool isDirectory() const { return m_isDirectory; }
    // Null when the entry is a file.
    const ZipDirectory *toDirectory() const;
    // Null when the entry is a directory.
    const ZipFile *toFile() const;

protected:
    ZipEntry(const QString &name, bool isDirectory);
    ~ZipEntry() = default;

private:
    friend class ZipDirectory;
    friend struct ZipArchivePrivate;
    QString m_name;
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
    ZipDirectory(const QString &name, const ZipArchivePrivate *archive);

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
    // encryption, over the size cap, damaged data, wrong CRC or size). When it is
    // null and errorString is given, it receives the reason.
    // sizeLimit lowers the cap for callers that know their entries are small.
    std::unique_ptr<QIODevice> createDevice(
        QString *errorString = nullptr, qint64 sizeLimit = MaximumZipEntrySize) const;

private:
    friend struct ZipArchivePrivate;
    // The archive allocates its file nodes in one block and then fills them in.
    ZipFile();

    const ZipArchivePrivate *m_archive = nullptr;
    std::size_t m_record = 0; // where its record starts in the central directory
};

// Reads a ZIP archive through a device that the caller keeps open and owns.
class ZipArchive
{
public:
    explicit ZipArchive(QIODevice *device);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Reads the central directory; only QIODevice::ReadOnly is supported.
    bool open(QIODevice::OpenMode mode);
    // Why open() failed.
    QString errorString() const;
    // Never null once open() has succeeded.
    const ZipDirectory *rootDirectory() const;

private:
    std::unique_ptr<ZipArchivePrivate> d;
};

// Everything left to read on device, like QIODevice::readAll(). A QBuffer that nothing
// has been read from yet, as a read device of a ZipFile is, hands over its bytes shared
// instead of copied; so a buffer over someone else's raw data hands over that data.
QByteArray readToEnd(QIODevice &device);

} // namespace Ostrel
