#include "jsonrepair_p.h"

#include "textdecoding_p.h"

#include <QString>
#include <QStringView>

namespace Ostrel {

namespace {

// What a regular expression's \s matches: JSON rejects the vertical tab and form feed among
// them, so around a removed comma they have to go as well.
bool isWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

qsizetype skipWhiteSpace(QStringView text, qsizetype from)
{
    while (from < text.size() && isWhiteSpace(text[from]))
        ++from;
    return from;
}

} // namespace

QByteArray repairJson(const QByteArray &document)
{
    const QString decoded = decodeUnicodeText(document);
    const QStringView text(decoded);
    QString repaired;
    repaired.reserve(text.size());
    // Text before copiedUpTo has been moved to repaired, less the commas removed.
    qsizetype copiedUpTo = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u',') {
            const qsizetype next = skipWhiteSpace(text, i + 1);
            if (next < text.size() && (text[next] == u'}' || text[next] == u']')) {
                // Only white space outside any string can directly precede the comma.
                qsizetype tokenEnd = i;
                while (tokenEnd > copiedUpTo && isWhiteSpace(text[tokenEnd - 1]))
                    --tokenEnd;
                repaired += text.sliced(copiedUpTo, tokenEnd - copiedUpTo);
                copiedUpTo = next;
            }
            // White space needs no handling; go on with what follows it.
            i = next - 1;
        }
    }
    repaired += text.sliced(copiedUpTo);
    return repaired.toUtf8();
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
