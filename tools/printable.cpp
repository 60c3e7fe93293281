#include "printable.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

namespace Ostrel::Tools {

namespace {

// The characters that reorder or break a terminal's line as they stand: the controls, and
// the directional marks, embeddings, overrides and isolates, and the line and paragraph
// separators, with which a text can show as something else.
bool isUnsafe(char16_t code)
{
    return (code < 0x20 && code != u'\t') || (code >= 0x7f && code < 0xa0) || code == 0x061c
        || code == 0x200e || code == 0x200f || (code >= 0x2028 && code <= 0x202e)
        || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString escapeControls(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isUnsafe(code))
            escaped += QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString printable(const QString &text, int indent)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(lineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString escaped = escapeControls(lines[i]);
        if (i > 0 && !escaped.isEmpty())
            escaped.prepend(QString(indent, u' '));
        lines[i] = escaped;
    }
    return lines.join(u'\n');
}

void printError(QTextStream &err, const QString &subject, const QString &reason)
{
    err << QCoreApplication::applicationName() << ": " << escapeControls(subject) << ": "
        << escapeControls(reason) << Qt::endl;
}

} // namespace Ostrel::Tools
