// Test helper: writes ZIP archives in memory, well-formed or deliberately broken.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class ZipWriter
{
public:
    // Other numbers (12, 99, ...) are written as given, with the data stored raw.
    enum Method : uint16_t { Stored = 0, Deflated = 8 };

    struct Entry
    {
        QByteArray name; // stored as given, "dir/" for a directory entry
        QByteArray data; // uncompressed content
        // Written as the entry's data in place of data's compressed form, as given (a
        // prepared deflate stream, such as a bomb); crc and uncompressedSize then say
        // what it inflates to.
        std::optional<QByteArray> payload;
        Method method = Deflated;
        // Flag bit 3: the local header holds zero for CRC and compressed size, and all
        // three values follow the data.
        bool dataDescriptor = false;
        // Overrides for broken archives; each replaces the computed value in
        // both the local and the central header unless a local-only one is set.
        std::optional<uint32_t> crc;
        std::optional<uint32_t> uncompressedSize;
        std::optional<uint32_t> compressedSize;
        std::optional<QByteArray> localName; // a different name in the local header
        std::optional<uint16_t> localMethod;
        std::optional<uint32_t> localUncompressedSize; // e.g. 0 where a writer leaves it out
        std::optional<uint32_t> localHeaderOffset; // where the central header says the entry is
        // Declared in the local header with no bytes written for it, so that the entry's data
        // offset skips whatever the writer puts next (entries sharing one copy of data).
        std::optional<uint16_t> localExtraLength;
        uint16_t flags = 0; // extra general-purpose flag bits (1 = encrypted)
        bool utf8Name = true; // flag bit 11; without it readers guess the name's encoding
        // Sizes and offset only in a ZIP64 extra field, 0xFFFFFFFF in the central header.
        bool zip64Extra = false;
    };

    // Adds a file entry; returns its index for later tweaks through entry().
    int add(const QByteArray &name, const QByteArray &data, Method method = Deflated);
    int addDirectory(const QByteArray &name); // name without the trailing "/"
    Entry &entry(int index) { return m_entries[index]; }

    // End-of-central-directory tweaks for broken archives. With zip64 they go
    // into the ZIP64 end record, and the classic one holds only 0xFFFF... markers.
    std::optional<uint16_t> entryCount;
    std::optional<uint32_t> centralDirectoryOffset;
    std::optional<uint32_t> centralDirectorySize;
    QByteArray comment;
    bool zip64 = false; // write ZIP64 end records (and locator) as well

    QByteArray bytes() const;

    // A well-formed archive in one call: pairs of (name, content).
    static QByteArray archive(const QList<QPair<QByteArray, QByteArray>> &files);

    // Raw deflate of data, as stored in an entry; or, Flushed, without the final block
    // and with no reference to earlier data, so that it can continue any stream.
    enum class Ending { Finished, Flushed };
    static QByteArray deflated(const QByteArray &data, Ending ending = Ending::Finished);

private:
    QList<Entry> m_entries;
};
