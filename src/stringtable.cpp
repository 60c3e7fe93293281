#include "stringtable_p.h"

#include <algorithm>

namespace Ostrel {

namespace {

// Position of the next double quote at or after from that no backslash escapes, or -1.
qsizetype findQuote(QStringView text, qsizetype from)
{
    // An index loop stepping one or two characters makes each step wait for the
    // character before it; skipping straight to the next quote or backslash does not.
    const auto special = [](QChar c) { return c == u'"' || c == u'\\'; };
    for (auto it = text.begin() + std::min(from, text.size()); it != text.end(); ++it) {
        it = std::find_if(it, text.end(), special);
        if (it == text.end())
            break;
        if (*it == u'"')
            return it - text.begin();
        // The backslash hides the next character.
        if (++it == text.end())
            break;
    }
    return -1;
}

QString unescapeValue(QStringView value)
{
    // Most values hold no escape at all: one copy instead of a character-by-character build.
    if (!value.contains(u'\\'))
        return value.toString();
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar escaped = value[++i];
        if (escaped == u'\\')
            result += u'\\';
        else if (escaped == u'n')
            result += u'\n';
        else if (escaped == u'r')
            result += u'\r';
        else
            result += value.sliced(i - 1, 2);
    }
    return result;
}

} // namespace

void scanStringTable(QStringView text, QHash<QString, QString> &messages)
{
    qsizetype position = 0;
    for (;;) {
        const qsizetype keyOpen = findQuote(text, position);
        if (keyOpen < 0)
            return;
        const qsizetype keyClose = findQuote(text, keyOpen + 1);
        if (keyClose < 0 || keyClose == keyOpen + 1)
            return;
        const qsizetype valueOpen = findQuote(text, keyClose + 1);
        if (valueOpen < 0)
            return;
        const qsizetype valueClose = findQuote(text, valueOpen + 1);
        if (valueClose < 0)
            return;
        messages.insert(text.sliced(keyOpen + 1, keyClose - keyOpen - 1).toString(),
            unescapeValue(text.sliced(valueOpen + 1, valueClose - valueOpen - 1)));
        position = valueClose + 1;
    }
}

} // namespace Ostrel
