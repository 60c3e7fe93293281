#include "textdecoding_p.h"

#include <QStringDecoder>

#include <algorithm>

namespace Ostrel {

namespace {

// Enough text to see the byte order in, without scanning a whole large document.
constexpr qsizetype byteOrderPrefix = 4096;

QStringConverter::Encoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringConverter::Utf8;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;

    // UTF-16 of mostly ASCII text has a NUL in every high byte, which comes first in big-endian.
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    const qsizetype end = std::min(bytes.size(), byteOrderPrefix);
    for (qsizetype i = 0; i < end; ++i) {
        if (bytes.at(i) != '\0')
            continue;
        if (i % 2 == 0)
            ++evenNuls;
        else
            ++oddNuls;
    }
    // A stray NUL, such as a C string's terminator after UTF-8 text, is no byte order:
    // UTF-16 needs NULs in at least one code unit of eight, which even the quotes and
    // equals signs of a table in a non-Latin script give.
    const qsizetype mostNuls = std::max(evenNuls, oddNuls);
    if (mostNuls == 0 || mostNuls * 16 < end)
        return QStringConverter::Utf8;
    // A tie goes to big-endian, the byte order string tables have always been read in.
    return oddNuls > evenNuls ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

} // namespace

QString decodeUnicodeText(const QByteArray &bytes)
{
    const QStringConverter::Encoding encoding = detectEncoding(bytes);
    if (encoding == QStringConverter::Utf8)
        return QString::fromUtf8(bytes);
    // With default flags the decoder drops a leading mark and holds back an odd last byte.
    QStringDecoder decoder(encoding);
    return decoder.decode(bytes);
}

} // namespace Ostrel
