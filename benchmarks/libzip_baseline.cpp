#include "libzip_baseline.h"

#include <QJsonDocument>

#include <zip.h>

namespace {

QByteArray readMember(zip_t *archive, const char *name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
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

} // namespace

FloorResult libzipFromData(const Package &package)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(
        package.bytes.constData(), zip_uint64_t(package.bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return FloorResult();
    }
    FloorResult result;
    result.passObject = QJsonDocument::fromJson(readMember(archive, "pass.json")).object();
    result.strings = readMember(archive, "de.lproj/pass.strings");
    // Frees the source too, which the archive took over.
    zip_discard(archive);
    return result;
}
