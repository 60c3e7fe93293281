/*
 * Builds certificates, CMS signatures and signed packages in memory with OpenSSL. issue() makes
 * every certificate, and authority(), tlsServer() and passTypeCertificate() only fill in or pass
 * on requests for it. The resulting Party then signs other certificates or, through sign(), a
 * manifest, which packageOf() zips with the files. Each OpenSSL result goes through checked(),
 * which ends the test on failure, so no function here has a cleanup path for errors.
 */
#include "testpki.h"

#include "zipwriter.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace TestPki {

namespace {

// Makes a deleter type out of an OpenSSL free function, so that a unique_ptr needs no function
// pointer of its own.
template<auto release>
struct Deleter
{
    template<typename T>
    void operator()(T *object) const
    {
        release(object);
    }
};

std::unique_ptr<X509_NAME, Deleter<X509_NAME_free>> makeName(const NameEntries &entries)
{
    std::unique_ptr<X509_NAME, Deleter<X509_NAME_free>> name(
        checked(X509_NAME_new(), "create a name"));
    for (const auto &[nid, value] : entries) {
        // The -1 and 0 append each entry as a component of its own, which keeps the order of the
        // list.
        checked(X509_NAME_add_entry_by_NID(name.get(), nid, MBSTRING_UTF8,
                    reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()),
                    -1, 0),
            "add a name entry");
    }
    return name;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    // The context tells OpenSSL which certificates a value refers to: "hash" is computed from the
    // subject's public key, so the key must be set before this is called.
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension
        = checked(X509V3_EXT_conf_nid(nullptr, &context, nid, value), "make an extension");
    checked(X509_add_ext(certificate, extension, -1), "add an extension");
    // X509_add_ext() stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// Apple's pass type extension, holding a UTF8String.
void addPassTypeExtension(X509 *certificate, const QByteArray &passTypeIdentifier)
{
    ASN1_UTF8STRING *text = checked(ASN1_UTF8STRING_new(), "create a string");
    checked(ASN1_STRING_set(text, passTypeIdentifier.constData(), int(passTypeIdentifier.size())),
        "set a string");
    // An extension's value is an octet string that wraps the DER of the actual value. For
    // "pass.org.example.ticket", 23 characters, that is 25 bytes: tag, length and text. With der
    // null, the encoder allocates the buffer, hence the OPENSSL_free() below.
    unsigned char *der = nullptr;
    const int length = i2d_ASN1_UTF8STRING(text, &der);
    checked(length, "encode a string");
    ASN1_OCTET_STRING *octets = checked(ASN1_OCTET_STRING_new(), "create an octet string");
    checked(ASN1_OCTET_STRING_set(octets, der, length), "set an octet string");
    ASN1_OBJECT *oid = checked(OBJ_txt2obj("1.2.840.113635.100.6.1.16", 1), "make an OID");
    X509_EXTENSION *extension = checked(
        X509_EXTENSION_create_by_OBJ(nullptr, oid, 0, octets), "make the pass type extension");
    checked(X509_add_ext(certificate, extension, -1), "add the pass type extension");
    X509_EXTENSION_free(extension);
    ASN1_OBJECT_free(oid);
    ASN1_OCTET_STRING_free(octets);
    OPENSSL_free(der);
    ASN1_UTF8STRING_free(text);
}

// What a memory BIO holds, after which it is freed.
QByteArray drained(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // Copies the text, because the data belongs to the BIO and goes with it.
    const QByteArray text(data, int(length));
    BIO_free(bio);
    return text;
}

} // namespace

void checked(int result, const char *what)
{
    // OpenSSL reports failure as 0 or a negative number and success as 1, a length or a count, so
    // this one test fits them all, encoded lengths included.
    if (result <= 0)
        qFatal("OpenSSL failed to %s", what);
}

QDateTime utc(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// Lies within the default validity of a LeafRequest, which starts on 1 January 2020, so a default
// signature falls in its certificate's lifetime.
const QDateTime signedAt = utc(2020, 6, 1, 12);
const QByteArray passTypeIdentifier = "pass.org.example.ticket";
const QByteArray teamIdentifier = "TEAM123456";

Party issue(const CertificateRequest &request, const Party *issuer)
{
    Party party;
    party.key = Key(checked(EVP_EC_gen("P-256"), "make a key"), EVP_PKEY_free);
    party.certificate = Certificate(checked(X509_new(), "create a certificate"), X509_free);
    X509 *certificate = party.certificate.get();
    // Counts up over all calls, so two certificates from one issuer never share a serial number in
    // a run.
    static long serial = 1;
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    checked(X509_set_version(certificate, 2), "set the version");
    checked(ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++), "set the serial");
    const auto subject = makeName(request.subject);
    checked(X509_set_subject_name(certificate, subject.get()), "set the subject");
    // Only the name changes here. The signature below is still made with the real issuer's key, so
    // the certificate names one authority and is signed by another.
    if (request.issuerName)
        checked(X509_set_issuer_name(certificate, makeName(*request.issuerName).get()),
            "set the issuer");
    else
        checked(X509_set_issuer_name(certificate,
                    issuer ? X509_get_subject_name(issuer->certificate.get()) : subject.get()),
            "set the issuer");
    checked(ASN1_TIME_set(X509_getm_notBefore(certificate), request.validFrom.toSecsSinceEpoch())
            != nullptr,
        "set the start of validity");
    checked(ASN1_TIME_set(X509_getm_notAfter(certificate), request.validUntil.toSecsSinceEpoch())
            != nullptr,
        "set the end of validity");
    checked(X509_set_pubkey(certificate, party.key.get()), "set the key");
    X509 *issuerCertificate = issuer ? issuer->certificate.get() : certificate;
    addExtension(certificate, issuerCertificate, NID_basic_constraints,
        request.authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    // Every certificate gets a key identifier; sign() depends on it when the signer is to be named
    // by that instead of by issuer and serial number.
    addExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
    for (const auto &[nid, value] : request.extensions)
        addExtension(certificate, issuerCertificate, nid, value.constData());
    if (request.passTypeExtension)
        addPassTypeExtension(certificate, *request.passTypeExtension);
    // Has to come last, since the signature covers all the fields and extensions set above.
    // Without an issuer the party's own new key signs.
    checked(X509_sign(certificate, issuer ? issuer->key.get() : party.key.get(), request.digest),
        "sign a certificate");
    return party;
}

CertificateRequest authority(const QByteArray &commonName)
{
    // Keeps the default validity of 2000 to 2040, which encloses that of a default leaf. The
    // request can be issued with a null issuer as a root, or under another authority as an
    // intermediate.
    CertificateRequest request;
    request.subject = {{NID_commonName, commonName}, {NID_organizationName, "Test"}};
    request.authority = true;
    return request;
}

Party tlsServer(const Party &authority)
{
    CertificateRequest request;
    request.subject = {{NID_commonName, "127.0.0.1"}};
    // Relative to the clock, unlike the fixed dates elsewhere, because a TLS client checks the
    // certificate against the current time.
    request.validFrom = QDateTime::currentDateTimeUtc().addDays(-1);
    request.validUntil = QDateTime::currentDateTimeUtc().addDays(1);
    request.extensions
        = {{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}, {NID_ext_key_usage, "serverAuth"}};
    return issue(request, &authority);
}

QByteArray pem(const Certificate &certificate)
{
    BIO *bio = checked(BIO_new(BIO_s_mem()), "create a BIO");
    checked(PEM_write_bio_X509(bio, certificate.get()), "write PEM");
    return drained(bio);
}

QByteArray der(const Certificate &certificate)
{
    unsigned char *data = nullptr;
    const int length = i2d_X509(certificate.get(), &data);
    checked(length, "write DER");
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    OPENSSL_free(data);
    return bytes;
}

QByteArray pem(const Key &key)
{
    BIO *bio = checked(BIO_new(BIO_s_mem()), "create a BIO");
    checked(PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr),
        "write a key");
    return drained(bio);
}

Party passTypeCertificate(const LeafRequest &request, const Party &issuer)
{
    CertificateRequest certificate;
    certificate.subject
        = {{NID_userId, request.uid}, {NID_commonName, "Pass Type ID: " + request.uid},
            {NID_organizationalUnitName, request.team}, {NID_organizationName, "Example Tickets"},
            {NID_countryName, "DE"}};
    certificate.validFrom = request.validFrom;
    certificate.validUntil = request.validUntil;
    // Kept apart from the UID, so a test can make the two disagree or leave the extension out with
    // an empty optional.
    certificate.passTypeExtension = request.passTypeExtension;
    certificate.issuerName = request.issuerName;
    certificate.digest = request.digest;
    return issue(certificate, &issuer);
}

QByteArray encoded(CMS_ContentInfo *cms)
{
    unsigned char *data = nullptr;
    const int length = i2d_CMS_ContentInfo(cms, &data);
    checked(length, "encode CMS");
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    OPENSSL_free(data);
    // The caller's pointer is dead after this, so encoded() must be the last use of a CMS
    // structure.
    CMS_ContentInfo_free(cms);
    return bytes;
}

QByteArray sign(const QByteArray &content, const Party &signer, const Signing &signing)
{
    // CMS_BINARY keeps line endings as they are, so that the signature covers the exact bytes.
    // CMS_PARTIAL leaves the structure open for a signer and a signing time until CMS_final().
    unsigned flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    if (!signing.attached)
        flags |= CMS_DETACHED;
    // Leaves out the signer's certificate only; those in carried still go in.
    if (!signing.carriesSigner)
        flags |= CMS_NOCERTS;
    if (signing.bySubjectKeyIdentifier)
        flags |= CMS_USE_KEYID;
    if (!signing.signingTime)
        flags |= CMS_NOATTR;
    STACK_OF(X509) *carried = checked(sk_X509_new_null(), "create a stack");
    for (const Certificate &certificate : signing.carried)
        checked(sk_X509_push(carried, certificate.get()), "push a certificate");
    CMS_ContentInfo *cms = checked(CMS_sign(nullptr, nullptr, carried, nullptr, flags), "sign");
    // Frees the stack but not the certificates on it, which the shared pointers in signing.carried
    // own.
    sk_X509_free(carried);
    CMS_SignerInfo *signerInfo = checked(
        CMS_add1_signer(cms, signer.certificate.get(), signer.key.get(), signing.digest, flags),
        "add a signer");
    // Must happen before CMS_final(), which signs the attributes. The length of -1 says that time
    // is an ASN.1 object, not raw bytes, and the attribute gets a copy of it.
    if (signing.signingTime) {
        ASN1_TIME *time = checked(
            ASN1_TIME_set(nullptr, signing.signingTime->toSecsSinceEpoch()), "make a time");
        checked(
            CMS_signed_add1_attr_by_NID(signerInfo, NID_pkcs9_signingTime, time->type, time, -1),
            "add the signing time");
        ASN1_TIME_free(time);
    }
    // The BIO reads content in place without copying it, so it is freed only once CMS_final() has
    // read it all.
    BIO *input = checked(BIO_new_mem_buf(content.constData(), int(content.size())), "create a BIO");
    checked(CMS_final(cms, input, nullptr, flags), "finish the signature");
    BIO_free(input);
    return encoded(cms);
}

QByteArray manifestOf(const Files &files, bool upperCase)
{
    QJsonObject hashes;
    // A name that occurs twice is listed once, with the hash of its last content, because insert()
    // replaces.
    for (const auto &[name, content] : files) {
        const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex();
        hashes.insert(
            QString::fromUtf8(name), QString::fromLatin1(upperCase ? hash.toUpper() : hash));
    }
    return QJsonDocument(hashes).toJson();
}

QByteArray packageOf(Files files, const QByteArray &manifest, std::optional<QByteArray> signature)
{
    // The list is passed by value, so the caller's stays as it was. Manifest and signature are
    // packed as given, without a check against the files, which lets a test combine ones that do
    // not match.
    files.append({"manifest.json", manifest});
    if (signature)
        files.append({"signature", *signature});
    return ZipWriter::archive(files);
}

QByteArray signedPackage(const Files &files, const Party &signer, const Signing &signing)
{
    // Built once and used twice: the signature holds only for exactly the bytes that are packed.
    const QByteArray manifest = manifestOf(files);
    return packageOf(files, manifest, sign(manifest, signer, signing));
}

} // namespace TestPki
