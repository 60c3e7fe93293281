#pragma once

#include "ostrel_export.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace Ostrel {

class NfcPayloadPrivate;
struct ValueFactory;

/*!
 * What a pass hands an NFC terminal ("nfc"): the message and the public key it is
 * encrypted for.
 *
 * The message may be what admits the holder, so show it no more readily than a barcode's.
 * Copies share their data; a default-constructed or moved-from payload has no content.
 */
class OSTREL_EXPORT NfcPayload
{
    Q_GADGET
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString encryptionPublicKey READ encryptionPublicKey CONSTANT)
    Q_PROPERTY(bool requiresAuthentication READ requiresAuthentication CONSTANT)

public:
    NfcPayload();
    NfcPayload(const NfcPayload &other);
    //! Leaves other an empty payload, as if default-constructed.
    NfcPayload(NfcPayload &&other) noexcept;
    ~NfcPayload();
    NfcPayload &operator=(const NfcPayload &other);
    //! Leaves other an empty payload, as if default-constructed.
    NfcPayload &operator=(NfcPayload &&other) noexcept;

    //! "message" as stored; empty when missing.
    QString message() const;
    //! "encryptionPublicKey" as stored (Base64 text); empty when missing.
    QString encryptionPublicKey() const;
    //! Whether the holder must authenticate for each use; false unless "requiresAuthentication"
    //! is true.
    bool requiresAuthentication() const;

private:
    friend struct ValueFactory;
    std::shared_ptr<const NfcPayloadPrivate> d;
};

} // namespace Ostrel
