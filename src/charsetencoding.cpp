#include "charsetencoding_p.h"

#include "logging_p.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Ostrel {

namespace {

// IANA's names have at most 40 characters; anything longer names nothing, and an ICU
// converter would have to look it up first.
constexpr qsizetype maxEncodingNameLength = 64;

// A name from the pass, as a warning shows it.
QString shownName(const QString &name)
{
    QString shown;
    for (const QChar c : name) {
        if (c.isPrint())
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return u'"' + shown + u'"';
}

bool isUsableName(const QByteArray &name)
{
    if (name.size() > maxEncodingNameLength || name.contains('\0'))
        return false;
    // Qt's "Locale" converter follows the machine that shows the pass, not the pass.
    return QStringConverter::encodingForName(name.constData()) != QStringConverter::System;
}

// Converts texts to one encoding. Each conversion has converters of its own: Qt 6.4 cannot
// reset an ICU converter for the next text.
class Charset
{
public:
    explicit Charset(const QByteArray &name)
        : m_name(name)
        , m_qtOwn(QStringConverter::encodingForName(name.constData()).has_value())
    {
        QStringEncoder encoder(m_name.constData());
        const QByteArray sentinel = encoder.encode(QStringView(u"A"));
        m_asciiSentinel = sentinel == "A";
    }

    // Whether the encoding represents text, in bytes. Qt's own converters say so by their
    // error flag; ICU's converters also substitute some characters silently (those beyond
    // the BMP for Shift_JIS), which only decoding the bytes again shows.
    bool represents(QStringView text, QByteArray *bytes) const
    {
        QStringEncoder encoder(m_name.constData());
        // Qt 6.4 never lets an ICU converter finish its text, so a stateful encoding
        // (ISO-2022-JP, HZ, UTF-7) would leave out its closing shift. An "A" after the text
        // makes the converter return to ASCII, whose "A" then comes off; a stateless
        // encoding ends the same either way.
        if (m_asciiSentinel && !m_qtOwn) {
            const QString ended = text.toString() + u'A';
            *bytes = encoder.encode(ended);
            if (bytes->endsWith('A'))
                bytes->chop(1);
        } else {
            *bytes = encoder.encode(text);
        }
        if (encoder.hasError())
            return false;
        if (m_qtOwn)
            return true;
        QStringDecoder decoder(m_name.constData());
        const QString decoded = decoder.decode(*bytes);
        return !decoder.hasError() && decoded == text;
    }

private:
    const QByteArray m_name;
    const bool m_qtOwn;
    bool m_asciiSentinel = false;
};

bool isLoneSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
}

// text with each lone surrogate, which no encoding represents, as U+FFFD.
QString withoutLoneSurrogates(const QString &text, bool *replaced)
{
    QString result = text;
    *replaced = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLoneSurrogate(text, i)) {
            result[i] = QChar::ReplacementCharacter;
            *replaced = true;
        }
    }
    return result;
}

// Where text may be cut in two: not between the halves of a surrogate pair.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype length)
{
    qsizetype end = std::min(text.size(), from + length);
    if (end < text.size() && end > from && text[end - 1].isHighSurrogate())
        --end;
    return end;
}

// The first character of text that charset cannot represent; 0 for none. Pieces of a few
// thousand characters are tried first, so that a long message costs a converter for each
// piece and for each character of one piece, not one for each of its characters.
char32_t firstUnrepresentable(QStringView text, const Charset &charset)
{
    constexpr qsizetype PieceLength = 4096;
    QByteArray bytes;
    for (qsizetype piece = 0; piece < text.size();) {
        const qsizetype pieceLast = pieceEnd(text, piece, PieceLength);
        if (charset.represents(text.mid(piece, pieceLast - piece), &bytes)) {
            piece = pieceLast;
            continue;
        }
        for (qsizetype i = piece; i < pieceLast;) {
            if (isLoneSurrogate(text, i))
                return text.at(i).unicode();
            const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
            const QStringView character = text.mid(i, length);
            if (!charset.represents(character, &bytes))
                return character.toUcs4().value(0);
            i += length;
        }
        piece = pieceLast;
    }
    return 0;
}

// Qt's "UTF-16" and "UTF-32" write the machine's byte order; unmarked, both mean big-endian.
QByteArray converterName(const QByteArray &name)
{
    switch (QStringConverter::encodingForName(name.constData()).value_or(QStringConverter::Latin1)) {
    case QStringConverter::Utf16:
        return QByteArrayLiteral("UTF-16BE");
    case QStringConverter::Utf32:
        return QByteArrayLiteral("UTF-32BE");
    default:
        return name;
    }
}

} // namespace

QString describeCharacter(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0'));
    QString described = code.toUpper();
    if (QChar::isPrint(character) && !QChar::isSpace(character))
        described += QLatin1String(" (") + QString::fromUcs4(&character, 1) + u')';
    return described;
}

EncodedMessage encodeMessage(const QString &message, const QString &encodingName)
{
    EncodedMessage result;
    result.text = message;
    const QByteArray name
        = encodingName.isEmpty() ? QByteArrayLiteral("ISO-8859-1") : encodingName.toUtf8();
    const QString shown = encodingName.isEmpty() ? QStringLiteral("ISO-8859-1 (the default)")
                                                 : shownName(encodingName);
    bool replaced = false;
    const QString text = withoutLoneSurrogates(message, &replaced);
    if (!isUsableName(name) || !QStringEncoder(name.constData()).isValid()) {
        result.warning = QStringLiteral(
            "The barcode message encoding %1 is unknown, so the symbol carries UTF-8.")
                             .arg(shown);
    } else if (QStringConverter::encodingForName(name.constData()) == QStringConverter::Utf8) {
        result.bytes = text.toUtf8();
        if (replaced) {
            result.warning = QStringLiteral("The barcode message holds a lone surrogate, "
                                            "which UTF-8 cannot represent: it became U+FFFD.");
        }
        return result;
    } else if (Charset charset(converterName(name)); charset.represents(text, &result.bytes)) {
        if (replaced) {
            result.warning = QStringLiteral("The barcode message holds a lone surrogate, "
                                            "which %1 cannot represent: it became U+FFFD.")
                                 .arg(shown);
        }
        return result;
    } else {
        result.warning = QStringLiteral(
            "The barcode message encoding %1 cannot represent %2, so the symbol carries UTF-8.")
                             .arg(shown, describeCharacter(firstUnrepresentable(message, charset)));
    }
    if (replaced)
        result.warning += QLatin1String(" A lone surrogate in it became U+FFFD.");
    result.bytes = text.toUtf8();
    result.markedUtf8 = std::any_of(
        result.bytes.cbegin(), result.bytes.cend(), [](char byte) { return uchar(byte) >= 0x80; });
    return result;
}

QByteArray messageBytes(const QString &message, const QString &encodingName)
{
    const EncodedMessage encoded = encodeMessage(message, encodingName);
    if (!encoded.warning.isEmpty())
        qCWarning(Log).noquote() << encoded.warning;
    return encoded.bytes;
}

} // namespace Ostrel
