#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>

#include <memory>

class QJsonObject;

namespace Ostrel {

class BarcodePrivate;
class Pass;

/*!
 * One barcode a pass asks to show: symbology, payload, payload encoding and a
 * text for people who cannot scan it.
 *
 * Copies share their data. A barcode reads its pass's message catalogue and
 * must not be used after that pass is destroyed.
 */
class OSTREL_EXPORT Barcode
{
    Q_GADGET
    Q_PROPERTY(QString alternativeText READ alternativeText CONSTANT)
    Q_PROPERTY(Ostrel::Barcode::Format format READ format CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString messageEncoding READ messageEncoding CONSTANT)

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

private:
    std::shared_ptr<const BarcodePrivate> d;
};

} // namespace Ostrel
