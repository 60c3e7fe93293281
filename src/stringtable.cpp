#include "stringtable_p.h"

#include <algorithm>

namespace Ostrel {

namespace {

// Position of the next double quote at or after from that no backslash escapes, or -1.
// escaped, when given, tells whether a backslash came before it.
qsizetype findQuote(QStringView text, qsizetype from, bool *escaped = nullptr)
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
        if (escaped)
            *escaped = true;
        // The backslash hides the next character.
        if (++it == text.end())
            break;
    }
    return -1;
}

QString unescapeValue(QStringView value)
{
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

QString view(const QString &text, qsizetype from, qsizetype to)
{
    return QString::fromRawData(text.constData() + from, to - from);
}

} // namespace

void scanStringTable(const QString &text, QHash<QString, QString> &messages)
{
    // Growing the hash step by step cost as much as scanning. A pair rarely takes fewer
    // than 16 characters, and a denser table only grows the hash as it goes; QHash
    // allocates the nodes of a bucket group when they are used, so guessing high is cheap.
    messages.reserve(messages.size() + text.size() / 16);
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
        bool escaped = false;
        const qsizetype valueClose = findQuote(text, valueOpen + 1, &escaped);
        if (valueClose < 0)
            return;
        messages.insert(view(text, keyOpen + 1, keyClose),
            escaped
                ? unescapeValue(QStringView(text).sliced(valueOpen + 1, valueClose - valueOpen - 1))
                : view(text, valueOpen + 1, valueClose));
        position = valueClose + 1;
    }
}

} // namespace Ostrel
