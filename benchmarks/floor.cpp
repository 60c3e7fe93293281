#include "floor.h"

#include <QFile>
#include <QJsonDocument>

#include <zlib.h>

namespace {

// One call into a buffer of the known size: zlib then needs no window of its own.
QByteArray inflateMember(const char *compressed, const MemberSpan &span)
{
    QByteArray out(span.size, Qt::Uninitialized);
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed));
    stream.avail_in = uInt(span.compressedSize);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

FloorResult parse(const QByteArray &passJson, QByteArray strings)
{
    return FloorResult {QJsonDocument::fromJson(passJson).object(), std::move(strings)};
}

QByteArray readSpan(QFile &file, const MemberSpan &span)
{
    QByteArray compressed(span.compressedSize, Qt::Uninitialized);
    if (!file.seek(span.offset)
        || file.read(compressed.data(), span.compressedSize) != span.compressedSize)
        return QByteArray();
    return compressed;
}

} // namespace

FloorResult floorFromData(const Package &package)
{
    const char *bytes = package.bytes.constData();
    return parse(inflateMember(bytes + package.passJson.offset, package.passJson),
        inflateMember(bytes + package.strings.offset, package.strings));
}

FloorResult floorFromFile(const QString &fileName, const Package &package)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FloorResult();
    const QByteArray passJson = readSpan(file, package.passJson);
    const QByteArray strings = readSpan(file, package.strings);
    return parse(inflateMember(passJson.constData(), package.passJson),
        inflateMember(strings.constData(), package.strings));
}
