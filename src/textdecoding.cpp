#include "textdecoding_p.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace Ostrel {

namespace {

// Enough text to see the byte order in, without scanning a whole large document.
constexpr qsizetype byteOrderPrefix = 4096;
// The fewest NULs that make text UTF-16: the shortest table pair, '"a"="b";', has eight.
constexpr qsizetype minimumUtf16Nuls = 4;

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
    // NULs at the very end, such as a C string's terminator, say nothing of the byte order.
    qsizetype length = bytes.size();
    while (length > 0 && bytes.at(length - 1) == '\0')
        --length;
    const qsizetype end = std::min(length, byteOrderPrefix);
    // Most text has no NUL at all, which memchr() tells without looking at each byte.
    const char *const begin = bytes.constData();
    for (const char *nul = begin;
         (nul = static_cast<const char *>(std::memchr(nul, '\0', std::size_t(begin + end - nul))));
         ++nul) {
        if ((nul - begin) % 2 == 0)
            ++evenNuls;
        else
            ++oddNuls;
    }
    // A stray NUL is no byte order either: UTF-16 needs NULs in at least one code unit of
    // eight, which even the quotes and equals signs of a table in a non-Latin script give.
    const qsizetype mostNuls = std::max(evenNuls, oddNuls);
    if (mostNuls < minimumUtf16Nuls || mostNuls * 16 < end)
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

bool isPlainUtf8(const QByteArray &bytes)
{
    return detectEncoding(bytes) == QStringConverter::Utf8 && !bytes.startsWith("\xEF\xBB\xBF")
        && QByteArrayView(bytes).isValidUtf8();
}

} // namespace Ostrel
