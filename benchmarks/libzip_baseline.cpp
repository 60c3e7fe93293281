/*
 * Does the floor's work through libzip: it opens the archive from memory or by file name, looks
 * both members up by name and parses pass.json. Both entry points only differ in how they open the
 * archive; readAndDiscard then reads from it and frees it. An archive that does not open gives an
 * empty result.
 */
#include "libzip_baseline.h"

#include <QFile>
#include <QJsonDocument>

#include <zip.h>

namespace {

QByteArray readMember(zip_t *archive, const char *name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known before the read, as it sets the length of the buffer.
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return QByteArray();
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return QByteArray();
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, content.data(), stat.size);
    // libzip compares the CRC when a read reaches the end of the entry, not before.
    char pastTheEnd;
    const bool complete = read == zip_int64_t(stat.size) && zip_fread(file, &pastTheEnd, 1) == 0;
    zip_fclose(file);
    return complete ? content : QByteArray();
}

// Reads what the floor reads, then frees the archive (and the source it took over).
FloorResult readAndDiscard(zip_t *archive, const Package &package)
{
    FloorResult result;
    result.passObject = QJsonDocument::fromJson(readMember(archive, "pass.json")).object();
    if (!package.stringsName.isEmpty())
        result.strings = readMember(archive, package.stringsName.constData());
    zip_discard(archive);
    return result;
}

} // namespace

FloorResult libzipFromData(const Package &package)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the bytes with the package, which must therefore outlive the
    // archive; readAndDiscard frees that before returning.
    zip_source_t *source = zip_source_buffer_create(
        package.bytes.constData(), zip_uint64_t(package.bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    // A failed open does not take the source over, so it is still ours to free.
    if (!archive) {
        if (source)
            zip_source_free(source);
        return FloorResult();
    }
    return readAndDiscard(archive, package);
}

FloorResult libzipFromFile(const QString &fileName, const Package &package)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    return archive ? readAndDiscard(archive, package) : FloorResult();
}
