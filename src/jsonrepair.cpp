#include "jsonrepair_p.h"

#include "textdecoding_p.h"
#include "textscan_p.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace Ostrel {

namespace {

// What a regular expression's \s matches: JSON rejects the vertical tab and form feed among
// them, so around a removed comma they have to go as well.
template<typename Char>
bool isWhiteSpace(Char c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

template<typename Text>
qsizetype skipWhiteSpace(Text text, qsizetype from)
{
    while (from < text.size() && isWhiteSpace(text[from]))
        ++from;
    return from;
}

// The repair on UTF-16 text or on UTF-8 bytes: every character it looks at is ASCII, which
// in UTF-8 never stands for part of another character.
template<typename Result, typename Text>
Result removeStrayCommas(Text text)
{
    // Outside strings only quotes and commas matter, inside them only quotes and
    // backslashes: skipping straight to the next one costs far less than a step for
    // each character.
    Result repaired;
    repaired.reserve(text.size());
    // Text before copiedUpTo has been moved to repaired, less the commas removed.
    qsizetype copiedUpTo = 0;
    const auto begin = text.begin();
    const auto end = text.end();
    auto it = begin;
    while ((it = findEither(it, end, '"', ',')) != end) {
        if (*it == u'"') {
            for (++it; (it = findEither(it, end, '"', '\\')) != end && *it != u'"';) {
                // The backslash hides the next character.
                if (++it == end)
                    break;
                ++it;
            }
            if (it != end)
                ++it;
            continue;
        }
        const qsizetype comma = it - begin;
        const qsizetype next = skipWhiteSpace(text, comma + 1);
        if (next < text.size() && (text[next] == u'}' || text[next] == u']')) {
            // Only white space outside any string can directly precede the comma.
            qsizetype tokenEnd = comma;
            while (tokenEnd > copiedUpTo && isWhiteSpace(text[tokenEnd - 1]))
                --tokenEnd;
            repaired += text.sliced(copiedUpTo, tokenEnd - copiedUpTo);
            copiedUpTo = next;
        }
        // White space needs no handling; go on with what follows it.
        it = begin + next;
    }
    repaired += text.sliced(copiedUpTo);
    return repaired;
}

} // namespace

QByteArray repairJson(const QByteArray &document)
{
    // Most documents are UTF-8 that decoding would give back unchanged: they are repaired
    // as they are, without decoding and encoding them again.
    if (isPlainUtf8(document))
        return removeStrayCommas<QByteArray>(QByteArrayView(document));
    const QString decoded = decodeUnicodeText(document);
    return removeStrayCommas<QString>(QStringView(decoded)).toUtf8();
}

QJsonDocument parsePassJson(
    const QByteArray &document, QJsonParseError &firstError, QJsonParseError &repairError)
{
    repairError = QJsonParseError {0, QJsonParseError::NoError};
    QJsonDocument parsed = QJsonDocument::fromJson(document, &firstError);
    if (firstError.error != QJsonParseError::NoError)
        parsed = QJsonDocument::fromJson(repairJson(document), &repairError);
    return parsed;
}

} // namespace Ostrel
