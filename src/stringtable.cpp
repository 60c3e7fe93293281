#include "stringtable_p.h"

#include "textscan_p.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Ostrel {

namespace {

// Position of the next double quote at or after from that no backslash escapes, or -1.
// escaped, when given, tells whether a backslash came before it.
qsizetype findQuote(QStringView text, qsizetype from, bool *escaped = nullptr)
{
    // An index loop stepping one or two characters makes each step wait for the
    // character before it; skipping straight to the next quote or backslash does not.
    for (auto it = text.begin() + std::min(from, text.size()); it != text.end(); ++it) {
        it = findEither(it, text.end(), u'"', u'\\');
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

void scanStringTable(const QString &text, Messages &messages)
{
    // The pairs are found first and inserted after, into a hash reserved for exactly
    // them: growing it step by step cost as much as scanning a large table, and reserving
    // from the text's length alone overshoots tables with long values, whose hash then
    // costs more to fill, walk and free.
    struct Pair
    {
        qsizetype keyOpen;
        qsizetype keyClose;
        qsizetype valueOpen;
        qsizetype valueClose;
        bool escaped;
    };
    QVarLengthArray<Pair, 64> pairs;
    qsizetype position = 0;
    for (;;) {
        const qsizetype keyOpen = findQuote(text, position);
        if (keyOpen < 0)
            break;
        const qsizetype keyClose = findQuote(text, keyOpen + 1);
        if (keyClose < 0 || keyClose == keyOpen + 1)
            break;
        const qsizetype valueOpen = findQuote(text, keyClose + 1);
        if (valueOpen < 0)
            break;
        bool escaped = false;
        const qsizetype valueClose = findQuote(text, valueOpen + 1, &escaped);
        if (valueClose < 0)
            break;
        pairs.append(Pair {keyOpen, keyClose, valueOpen, valueClose, escaped});
        position = valueClose + 1;
    }
    messages.reserve(messages.size() + pairs.size());
    for (const Pair &pair : std::as_const(pairs)) {
        const QStringView value
            = QStringView(text).sliced(pair.valueOpen + 1, pair.valueClose - pair.valueOpen - 1);
        messages.insert(MessageKey {view(text, pair.keyOpen + 1, pair.keyClose)},
            pair.escaped ? unescapeValue(value)
                : value.size() > MaximumViewedValueLength
                ? value.toString()
                : view(text, pair.valueOpen + 1, pair.valueClose));
    }
}

} // namespace Ostrel
