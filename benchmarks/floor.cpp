/*
 * Expands a package's pass.json and chosen strings table at the spans already recorded for them,
 * and parses the JSON. The bytes come from memory, from two positioned reads or from one read of
 * the whole file. Every route then goes through expandMember and parse, so the routes differ only
 * in how they read.
 */
#include "floor.h"

#include <QFile>
#include <QJsonDocument>

#include <zlib.h>

namespace {

// One call into a buffer of the known size: zlib then needs no window of its own.
// Nothing at all for a member that the package does not have.
QByteArray expandMember(const char *data, const MemberSpan &span)
{
    if (span.offset == 0)
        return QByteArray();
    if (span.stored)
        return QByteArray(data, span.size);
    QByteArray out(span.size, Qt::Uninitialized);
    z_stream stream = {};
    // Negative window bits select raw deflate: a ZIP member carries no zlib header, and inflate
    // would reject it if it expected one.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(span.compressedSize);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // A stream that is cut short or needs more room than span.size does not reach Z_STREAM_END,
    // and so gives an empty array.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

FloorResult parse(const QByteArray &passJson, QByteArray strings)
{
    // Invalid JSON makes a null document, whose object() is empty; a failed parse shows in no
    // other way.
    return FloorResult {QJsonDocument::fromJson(passJson).object(), std::move(strings)};
}

QByteArray readSpan(QFile &file, const MemberSpan &span)
{
    if (span.offset == 0)
        return QByteArray();
    QByteArray compressed(span.compressedSize, Qt::Uninitialized);
    if (!file.seek(span.offset)
        || file.read(compressed.data(), span.compressedSize) != span.compressedSize)
        return QByteArray();
    return compressed;
}

// The floor's work on the whole package held at bytes.
FloorResult floorOfBytes(const char *bytes, const Package &package)
{
    // For a missing member the pointer is just bytes, and expandMember returns before using it.
    return parse(expandMember(bytes + package.passJson.offset, package.passJson),
        expandMember(bytes + package.strings.offset, package.strings));
}

} // namespace

FloorResult floorFromData(const Package &package)
{
    return floorOfBytes(package.bytes.constData(), package);
}

FloorResult floorFromFile(const QString &fileName, const Package &package)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FloorResult();
    const QByteArray passJson = readSpan(file, package.passJson);
    const QByteArray strings = readSpan(file, package.strings);
    return parse(expandMember(passJson.constData(), package.passJson),
        expandMember(strings.constData(), package.strings));
}

FloorResult floorReadingWholeFile(const QString &fileName, const Package &package)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FloorResult();
    QByteArray bytes(file.size(), Qt::Uninitialized);
    if (file.read(bytes.data(), bytes.size()) != bytes.size())
        return FloorResult();
    return floorOfBytes(bytes.constData(), package);
}
