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

// Whether the encoding called name represents text, in bytes. Qt's own converters say so by
// their error flag; ICU's converters also substitute some characters silently (those
// beyond the BMP for Shift_JIS), which only decoding the bytes again shows.
bool represents(const QByteArray &name, QStringView text, QByteArray *bytes)
{
    QStringEncoder encoder(name.constData());
    *bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    if (QStringConverter::encodingForName(name.constData()))
        return true;
    QStringDecoder decoder(name.constData());
    const QString decoded = decoder.decode(*bytes);
    return !decoder.hasError() && decoded == text;
}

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

// The first character of text that the encoding called name cannot represent; 0 for none.
char32_t firstUnrepresentable(const QString &text, const QByteArray &name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        if (isLoneSurrogate(text, i))
            return text.at(i).unicode();
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        if (!represents(name, character, &bytes))
            return character.toUcs4().value(0);
        i += length;
    }
    return 0;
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
    } else if (!replaced && represents(name, message, &result.bytes)) {
        return result;
    } else {
        result.warning = QStringLiteral(
            "The barcode message encoding %1 cannot represent %2, so the symbol carries UTF-8.")
                             .arg(shown, describeCharacter(firstUnrepresentable(message, name)));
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
