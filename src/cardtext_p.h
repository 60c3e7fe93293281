// Internal to Ostrel, not API: how the card's texts are made to fit their places.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace Ostrel {

// What ends a text that was cut.
constexpr QChar Ellipsis(0x2026);

// The face of the card's texts, at no particular size: DejaVu Sans where it is installed,
// else whatever sans-serif family the system has, unhinted.
QFont cardFont();

// text on one line: line breaks, tabs and other control characters become spaces, and
// only the first maximumLength characters are kept, more than any line of the card shows.
QString singleLineText(QStringView text, qsizetype maximumLength);

// The plain text of markup: what a reader sees of "<b>18:30</b>" or of a link, the
// link's own text. Only the first maximumLength characters of markup are read.
QString plainTextOfMarkup(const QString &markup, qsizetype maximumLength);

// text as it fits in width: whole, or cut with "…" at its end; empty when not even
// the ellipsis fits.
QString elidedText(const QString &text, const QFontMetricsF &metrics, qreal width);

// Widths of texts in one font. Shaping a text to measure it costs microseconds; texts of
// the scripts that need no shaping (Latin, Greek, Cyrillic and their punctuation) are
// measured from their glyphs' kerned advances in a reference font of the same face,
// scaled: a width that is never less than the exact one by more than rounding, so that
// a text said to fit does. Other texts are shaped.
class TextMeasure
{
public:
    // reference: the font's face at any size, as QRawFont::fromFont() gives it.
    TextMeasure(const QFont &font, const QRawFont &reference);

    const QFont &font() const { return m_font; }
    // Made when first asked for: the font's engine costs a lookup that most texts never need.
    const QFontMetricsF &metrics() const;
    // A line's height (ascent and descent) and the distance from one line to the next.
    qreal height() const;
    qreal lineSpacing() const;
    qreal width(const QString &text) const;
    // text as it fits in width: whole, or cut with "…" at its end; empty when not even
    // the ellipsis fits.
    QString elided(const QString &text, qreal width) const;

private:
    // The advance of each glyph of text, scaled to the font, with the kerning with the next
    // glyph and, when plain, without too; empty when text needs shaping.
    struct Advances
    {
        QList<qreal> kerned;
        QList<qreal> plain;
    };
    Advances advances(const QString &text, bool plain) const;

    QFont m_font;
    mutable std::optional<QFontMetricsF> m_metrics;
    QRawFont m_reference;
    qreal m_scale;
};

struct WrappedText
{
    QStringList lines;
    // Whether lines were left out; the last line then ends with "…".
    bool truncated = false;
};

// text broken into lines of at most width, at word boundaries where it can be and
// anywhere in a word too long for a line; its own line breaks are kept. At most
// maximumLines lines.
WrappedText wrappedText(const QString &text, const QFont &font, qreal width, int maximumLines);

} // namespace Ostrel
