// Test helper: keys, certificates and CMS signatures made with OpenSSL at test time, for
// the signature check's chains, signed pass packages and the certificates of test servers.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <utility>

namespace TestPki {

using Key = std::shared_ptr<EVP_PKEY>;
using Certificate = std::shared_ptr<X509>;

// Fixture building has no way back from an OpenSSL failure: these stop the test loudly.
template<typename T>
T *checked(T *result, const char *what)
{
    if (!result)
        qFatal("OpenSSL failed to %s", what);
    return result;
}
void checked(int result, const char *what);

QDateTime utc(int year, int month, int day, int hour = 0);

// When the signed packages below say they were signed, unless told otherwise.
extern const QDateTime signedAt;

// (NID, value) pairs of a distinguished name, in order.
using NameEntries = QList<std::pair<int, QByteArray>>;

// A key and the certificate for it.
struct Party
{
    Key key;
    Certificate certificate;
};

struct CertificateRequest
{
    NameEntries subject;
    QDateTime validFrom = utc(2000, 1, 1);
    QDateTime validUntil = utc(2040, 1, 1);
    bool authority = false;
    std::optional<QByteArray> passTypeExtension;
    // Overrides the issuer's subject in the certificate, for a leaf claiming someone else's CA.
    std::optional<NameEntries> issuerName;
    // More extensions in OpenSSL's configuration syntax, such as
    // {NID_subject_alt_name, "IP:127.0.0.1"}.
    QList<std::pair<int, QByteArray>> extensions;
    const EVP_MD *digest = EVP_sha256();
};

// Issued by issuer, or self-signed when issuer is null; every key is a new P-256 key.
Party issue(const CertificateRequest &request, const Party *issuer);
// A certificate authority of that common name, for issue().
CertificateRequest authority(const QByteArray &commonName);

// A TLS server's certificate for 127.0.0.1 and localhost, valid from a day ago to a day
// from now.
Party tlsServer(const Party &authority);

QByteArray pem(const Certificate &certificate);
QByteArray der(const Certificate &certificate);
// The private key in unencrypted PEM (PKCS #8).
QByteArray pem(const Key &key);

// The pass type and team of the Pass Type ID certificates below, unless told otherwise.
extern const QByteArray passTypeIdentifier;
extern const QByteArray teamIdentifier;

struct LeafRequest
{
    QByteArray uid = passTypeIdentifier;
    QByteArray team = teamIdentifier;
    std::optional<QByteArray> passTypeExtension = passTypeIdentifier;
    QDateTime validFrom = utc(2020, 1, 1);
    QDateTime validUntil = utc(2040, 1, 1);
    std::optional<NameEntries> issuerName;
    const EVP_MD *digest = EVP_sha256();
};

// A Pass Type ID certificate as the format's owner issues them: UID and pass type extension
// naming the pass type, OU the team.
Party passTypeCertificate(const LeafRequest &request, const Party &issuer);

struct Signing
{
    std::optional<QDateTime> signingTime = signedAt; // none: no signed attributes at all
    QList<Certificate> carried; // besides the signer's own certificate
    bool carriesSigner = true;
    bool bySubjectKeyIdentifier = false;
    bool attached = false;
    const EVP_MD *digest = EVP_sha256();
};

// The DER encoding of cms, which it frees.
QByteArray encoded(CMS_ContentInfo *cms);
// A CMS signature over content, detached unless signing says otherwise.
QByteArray sign(const QByteArray &content, const Party &signer, const Signing &signing);

using Files = QList<QPair<QByteArray, QByteArray>>;

// manifest.json listing each file with its SHA-1 hash.
QByteArray manifestOf(const Files &files, bool upperCase = false);
// The files with manifest.json and, when given, signature added.
QByteArray packageOf(Files files, const QByteArray &manifest, std::optional<QByteArray> signature);
// The files as a package signed over their own manifest.
QByteArray signedPackage(const Files &files, const Party &signer, const Signing &signing);

} // namespace TestPki
