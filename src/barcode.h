#pragma once

#include "ostrel_export.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <memory>

class QJsonObject;

namespace Ostrel {

class BarcodePrivate;
class Pass;

/*!
 * One barcode a pass asks to show: symbology, payload, payload encoding and a
 * text for people who cannot scan it; and the symbol itself, drawn.
 *
 * The symbol carries encodedMessage() and has the quiet zone its standard asks for (in
 * modules: QR 4; PDF417 2; Aztec 2, where its standard asks for none; Code 128, Code 39,
 * Codabar and Interleaved 2 of 5 10 at each end; EAN-13 11 left and 7 right). QR codes use
 * error correction level M, or L when the message fits only at L; PDF417 symbols the level
 * ISO/IEC 15438 recommends for the message's length (2 for a boarding pass's 60 characters), or
 * lower ones when it does not fit, with rows 4 modules high; Aztec symbols 33 % error correction,
 * or 25 % when the message fits only so. Linear symbols have bars a quarter as high as the symbol
 * is wide, EAN-13 its nominal 69 modules. Code 39 uses its full ASCII form for a message beyond its
 * 43 characters; Codabar frames a message without start and stop characters (A to D) with A; EAN-13
 * adds the check digit to 12 digits.
 *
 * Copies share their data. A barcode shares its pass's message catalogue, so it
 * still reads after the pass is destroyed.
 */
class OSTREL_EXPORT Barcode
{
    Q_GADGET
    Q_PROPERTY(QString alternativeText READ alternativeText CONSTANT)
    Q_PROPERTY(Ostrel::Barcode::Format format READ format CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString messageEncoding READ messageEncoding CONSTANT)
    Q_PROPERTY(QByteArray encodedMessage READ encodedMessage CONSTANT)
    Q_PROPERTY(QString symbolError READ symbolError CONSTANT)

public:
    enum Format {
        Invalid,
        QR,
        PDF417,
        Aztec,
        Code128,
        Code39,
        Codabar,
        EAN13,
        I2of5,
    };
    Q_ENUM(Format)

    //! A barcode with no pass and no content.
    Barcode();
    //! Wraps a copy of obj; pass, which may be null, translates the alternative text.
    Barcode(const QJsonObject &obj, const Pass *pass);
    ~Barcode();

    //! Invalid unless "format" is exactly one of the known format keywords.
    Format format() const;
    //! The payload as stored; empty when missing.
    QString message() const;
    //! The payload's encoding name as stored; empty when missing, with no default.
    QString messageEncoding() const;
    //! The translated "altText"; empty when missing or when the barcode has no pass.
    QString alternativeText() const;

    //! The bytes the symbol carries: message() in the IANA character set that
    //! messageEncoding() names (case and punctuation aside, with the usual aliases such as
    //! "latin1", "ISO8859-1", "utf8", "cp1252" or "sjis"), ISO-8859-1 when it names none;
    //! the symbol holds them as they are, with no ECI designator. An unknown name, or a
    //! character the set cannot represent, gives UTF-8 instead, with a warning; QR and PDF417
    //! symbols then mark bytes beyond ASCII with the ECI designator of UTF-8. A lone
    //! surrogate becomes U+FFFD, with a warning. Empty for an empty message.
    QByteArray encodedMessage() const;
    //! The symbol's size in modules, quiet zone included; a PDF417 symbol's height is
    //! counted in module widths. Empty when the symbol cannot be drawn. Logs nothing.
    Q_INVOKABLE QSize symbolSize() const;
    //! Why the symbol cannot be drawn, as a sentence: the format is Invalid, the message is
    //! empty, or the symbology cannot carry it (a character outside its set, a wrong length
    //! or check digit, more than the largest symbol holds). Empty when it can be drawn.
    //! Logs nothing.
    QString symbolError() const;
    //! The symbol as an image of Format_Grayscale8, quiet zone included, each module
    //! moduleSize x moduleSize pixels, dark modules 0 and light ones 255; scale it by whole
    //! numbers only, without smoothing. Null, with one warning saying why, when the symbol
    //! cannot be drawn, moduleSize is below 1, or the image would have more than 8192 x 8192
    //! pixels. Each call draws the symbol anew.
    Q_INVOKABLE QImage toImage(int moduleSize = 1) const;

private:
    std::shared_ptr<const BarcodePrivate> d;
};

} // namespace Ostrel
