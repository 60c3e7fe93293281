// Internal to Ostrel, not API: the bytes that a barcode's message becomes in its "messageEncoding".
#pragma once

#include <QByteArray>
#include <QString>

namespace Ostrel {

struct EncodedMessage
{
    // The message that the bytes encode.
    QString text;
    QByteArray bytes;
    // Set when the bytes are UTF-8 in place of the encoding the barcode names and hold more
    // than ASCII, which every encoding of a barcode writes alike: a symbology with ECI
    // designators then says that they are UTF-8.
    bool markedUtf8 = false;
    // Why the bytes are not the message in the encoding the barcode names, as a sentence;
    // empty when they are.
    QString warning;
};

// The message in the IANA character set called encodingName (any name or alias that Qt's
// converters know, case and punctuation aside), or in ISO-8859-1, the barcode formats'
// default, when encodingName is empty. An unknown name or a character the set cannot
// represent gives UTF-8 instead, with a warning; a lone surrogate, which no encoding can
// represent, becomes U+FFFD, with a warning.
EncodedMessage encodeMessage(const QString &message, const QString &encodingName);

// The bytes of encodeMessage(), after logging its warning, if any.
QByteArray messageBytes(const QString &message, const QString &encodingName);

// A character for a sentence that a log or a terminal shows: "U+00E9 (é)", or only
// "U+001B" for a character that prints as nothing or as something else.
QString describeCharacter(char32_t character);

} // namespace Ostrel
