#include "cardtext_p.h"

#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <numeric>

namespace Ostrel {

namespace {

bool isBreakOrControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

// One line of a layout's text, without the line separator or the spaces that end it.
QString lineText(const QString &text, const QTextLine &line)
{
    qsizetype end = line.textStart() + line.textLength();
    while (end > line.textStart()
        && (text.at(end - 1) == QChar::LineSeparator || text.at(end - 1).isSpace()))
        --end;
    return text.mid(line.textStart(), end - line.textStart());
}

// Whether c is drawn the same whatever its neighbours: no shaping, no combining, no bidi.
bool needsNoShaping(char16_t c)
{
    if (c < 0x20)
        return false;
    if (c < 0x0590) // Latin, IPA, Greek, Cyrillic, Armenian
        return !(c >= 0x0300 && c < 0x0370) && !(c >= 0x0483 && c < 0x048a)
            && !(c >= 0x7f && c < 0xa0) && c != 0xad;
    // General punctuation and currency signs, but for the invisible and directional ones.
    return c >= 0x2010 && c < 0x20d0 && !(c >= 0x2028 && c < 0x2030)
        && !(c >= 0x2060 && c < 0x2070);
}

} // namespace

QFont cardFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Unhinted glyphs keep their advances at every scale, so that a text measured here
    // fits the same rectangle at any device pixel ratio.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextMeasure::TextMeasure(const QFont &font, const QRawFont &reference)
    : m_font(font)
    , m_reference(reference)
    , m_scale(reference.isValid() && reference.pixelSize() > 0
              ? qreal(font.pixelSize()) / reference.pixelSize()
              : 0)
{ }

const QFontMetricsF &TextMeasure::metrics() const
{
    if (!m_metrics)
        m_metrics.emplace(m_font);
    return *m_metrics;
}

qreal TextMeasure::height() const
{
    if (m_scale <= 0)
        return metrics().height();
    return (m_reference.ascent() + m_reference.descent()) * m_scale;
}

qreal TextMeasure::lineSpacing() const
{
    if (m_scale <= 0)
        return metrics().lineSpacing();
    return (m_reference.ascent() + m_reference.descent() + m_reference.leading()) * m_scale;
}

TextMeasure::Advances TextMeasure::advances(const QString &text, bool plain) const
{
    Advances result;
    if (m_scale <= 0 || font().pixelSize() <= 0)
        return result;
    for (const QChar c : text) {
        if (!needsNoShaping(c.unicode()))
            return result;
    }
    const QList<quint32> glyphs = m_reference.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0))
        return result;
    const QList<QPointF> kerned
        = m_reference.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    result.kerned.reserve(kerned.size());
    for (const QPointF &advance : kerned)
        result.kerned.append(advance.x() * m_scale);
    if (plain) {
        const QList<QPointF> unkerned = m_reference.advancesForGlyphIndexes(glyphs);
        result.plain.reserve(unkerned.size());
        for (const QPointF &advance : unkerned)
            result.plain.append(advance.x() * m_scale);
    }
    return result;
}

qreal TextMeasure::width(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    const Advances glyphs = advances(text, false);
    if (glyphs.kerned.isEmpty())
        return metrics().horizontalAdvance(text);
    return std::accumulate(glyphs.kerned.cbegin(), glyphs.kerned.cend(), qreal(0));
}

QString TextMeasure::elided(const QString &text, qreal width) const
{
    const Advances glyphs = advances(text, true);
    if (glyphs.kerned.isEmpty())
        return elidedText(text, metrics(), width);
    qreal total = std::accumulate(glyphs.kerned.cbegin(), glyphs.kerned.cend(), qreal(0));
    // The estimate exceeds the exact width by a fraction of a percent: near the limit, the
    // exact width decides.
    if (total <= width || (total <= width * 1.01 + 1 && metrics().horizontalAdvance(text) <= width))
        return text;
    // Cut where the ellipsis still fits after the rest. The last glyph kept loses its
    // kerning with the next, which may widen it: it counts with the wider of its advances.
    const qreal room = width - metrics().horizontalAdvance(Ellipsis) - 0.5;
    qsizetype kept = glyphs.kerned.size();
    qreal prefix = total;
    while (kept > 0) {
        prefix -= glyphs.kerned.at(--kept);
        if (kept > 0
            && prefix - glyphs.kerned.at(kept - 1)
                    + std::max(glyphs.kerned.at(kept - 1), glyphs.plain.at(kept - 1))
                <= room)
            break;
    }
    if (kept == 0 && room < 0)
        return QString();
    while (kept > 0 && text.at(kept - 1).isSpace())
        --kept;
    return text.left(kept) + Ellipsis;
}

QString singleLineText(QStringView text, qsizetype maximumLength)
{
    QStringView kept = text.left(maximumLength);
    // A character is not split in two at the cut.
    if (kept.size() < text.size() && !kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    QString line = kept.toString();
    for (QChar &c : line) {
        if (isBreakOrControl(c.unicode()))
            c = u' ';
    }
    return line;
}

QString plainTextOfMarkup(const QString &markup, qsizetype maximumLength)
{
    return QTextDocumentFragment::fromHtml(markup.left(maximumLength)).toPlainText();
}

QString elidedText(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    return metrics.horizontalAdvance(elided) <= width ? elided : QString();
}

WrappedText wrappedText(const QString &text, const QFont &font, qreal width, int maximumLines)
{
    WrappedText wrapped;
    if (maximumLines <= 0) {
        wrapped.truncated = !text.isEmpty();
        return wrapped;
    }
    // The layout breaks lines at U+2028 only; every other break and control becomes one.
    QString prepared = text;
    prepared.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : prepared) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
        else if (c != QChar::LineSeparator && isBreakOrControl(c.unicode()))
            c = u' ';
    }

    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (wrapped.lines.size() == maximumLines) {
            wrapped.truncated = true;
            break;
        }
        wrapped.lines.append(lineText(prepared, line));
    }
    layout.endLayout();

    if (wrapped.truncated) {
        QString &last = wrapped.lines.last();
        last = elidedText(last + Ellipsis, QFontMetricsF(font), width);
        if (last.isEmpty())
            last = Ellipsis;
    }
    return wrapped;
}

} // namespace Ostrel
