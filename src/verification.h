#pragma once

#include "ostrel_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ostrel {

class Pass;
class VerificationPrivate;

//! Whom Verification::verify() trusts, and when "now" is.
struct VerificationOptions
{
    //! More trust anchors (a test CA, an enterprise CA, a signer's own certificate), each
    //! one certificate in DER or any number in PEM. An anchor need not be self-signed. An
    //! anchor of the caller's vouches for every certificate it issued, through any
    //! intermediates; a chain up to one of Apple's roots must still pass one of the built-in
    //! Worldwide Developer Relations intermediates, even when that root is given here.
    QList<QByteArray> extraAnchors;
    //! Trust extraAnchors only, not Apple's two roots. The built-in intermediates still
    //! help to build chains.
    bool replaceBuiltInAnchors = false;
    //! The time the chain is also checked at; the current time when invalid.
    QDateTime now;
};

/*!
 * Whether a pass package is signed by the holder of a Pass Type ID certificate and
 * unchanged since, with every problem found in plain words.
 *
 * verify() never refuses a package and never fails: any bytes give a result. It checks
 * that every file but manifest.json and signature is listed in manifest.json with its
 * SHA-1 hash and that every listed file exists; that signature is a CMS signature over
 * manifest.json by a certificate that chains, at the signing time the signature states,
 * through one of Apple's Worldwide Developer Relations intermediates built into the library
 * to one of Apple's two roots (or to an anchor the caller adds); and that the certificate's
 * pass type identifier and team match pass.json. Certificates the signature carries only
 * help to build the chain: one that Apple's root issued for another purpose does not stand
 * in for a Worldwide Developer Relations intermediate.
 *
 * The work is bounded: pass.json and manifest.json are read up to the size loading
 * reads (a larger one is Malformed), and all files together up to a budget charged with
 * their declared sizes before reading.
 *
 * The signing time is chosen by the signer, not attested by a time-stamping service.
 * Revocation is not checked, and nothing is fetched from the network: a certificate
 * revoked after signing still verifies.
 *
 * Copies share their data.
 */
class OSTREL_EXPORT Verification
{
    Q_GADGET
    Q_PROPERTY(Ostrel::Verification::Status status READ status CONSTANT)
    Q_PROPERTY(QString passTypeIdentifier READ passTypeIdentifier CONSTANT)
    Q_PROPERTY(QString teamIdentifier READ teamIdentifier CONSTANT)
    Q_PROPERTY(QString organizationName READ organizationName CONSTANT)
    Q_PROPERTY(QDateTime signingTime READ signingTime CONSTANT)
    Q_PROPERTY(bool isChainValidNow READ isChainValidNow CONSTANT)
    Q_PROPERTY(QStringList findings READ findings CONSTANT)

public:
    //! Of several problems, the status names the first in the order Malformed, Unsigned,
    //! InvalidSignature, UntrustedSigner, IdentityMismatch, Tampered.
    enum Status {
        //! Signed by a trusted Pass Type ID certificate for this pass, and unchanged.
        Valid,
        //! The package has no signature file.
        Unsigned,
        //! A file differs from its hash in manifest.json, is missing from it, or is
        //! listed but absent.
        Tampered,
        //! The signature is unreadable or does not verify over manifest.json.
        InvalidSignature,
        //! The signer's certificate is absent, does not chain to a trusted root at signing
        //! time, or reaches one of Apple's roots without passing a Worldwide Developer
        //! Relations intermediate.
        UntrustedSigner,
        //! The certificate is for another pass type or team than pass.json names.
        IdentityMismatch,
        //! The bytes are no ZIP archive, or pass.json or manifest.json cannot be read.
        Malformed,
    };
    Q_ENUM(Status)

    //! A result for no package: Malformed, with no findings.
    Verification();
    Verification(const Verification &other);
    Verification(Verification &&other) noexcept;
    Verification &operator=(const Verification &other);
    Verification &operator=(Verification &&other) noexcept;
    ~Verification();

    //! Checks the package in package.
    static Verification verify(
        const QByteArray &package, const VerificationOptions &options = VerificationOptions());
    //! Checks the package pass was loaded from.
    static Verification verify(
        const Pass &pass, const VerificationOptions &options = VerificationOptions());

    Status status() const;

    //! What the signer's certificate states: its subject's UID, OU and O. Empty when the
    //! signature names no certificate, and to be trusted only when status() is Valid.
    QString passTypeIdentifier() const;
    QString teamIdentifier() const;
    QString organizationName() const;

    //! The signing time the signature states, in UTC; invalid when it states none.
    QDateTime signingTime() const;
    //! Whether the signer's certificate chain is valid at VerificationOptions::now as
    //! well; Pass Type ID certificates last about a year, so most packages' are not.
    bool isChainValidNow() const;

    //! Every problem found, and entries ignored on purpose (macOS metadata), in plain
    //! words such as "pass.json changed since signing"; empty for a flawless package.
    //! The most severe come first; past the first 100 the rest are only counted, in a last
    //! "and N more findings", and status() still weighs them.
    QStringList findings() const;

private:
    explicit Verification(std::shared_ptr<const VerificationPrivate> data);

    std::shared_ptr<const VerificationPrivate> d;
};

} // namespace Ostrel
