#include "pass.h"
#include "verification.h"
#include "zipwriter.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTest>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <optional>
#include <utility>

using namespace Ostrel;

namespace {

template<auto release>
struct Deleter
{
    template<typename T>
    void operator()(T *object) const
    {
        release(object);
    }
};

using Key = std::shared_ptr<EVP_PKEY>;
using Certificate = std::shared_ptr<X509>;

// Fixture building has no way back from an OpenSSL failure; stop loudly.
template<typename T>
T *checked(T *result, const char *what)
{
    if (!result)
        qFatal("OpenSSL failed to %s", what);
    return result;
}

void checked(int result, const char *what)
{
    if (result <= 0)
        qFatal("OpenSSL failed to %s", what);
}

QDateTime utc(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// What the table's chains are checked against as "now", and when their passes were signed.
const QDateTime now = utc(2030, 1, 1);
const QDateTime signedAt = utc(2020, 6, 1, 12);

using NameEntries = QList<std::pair<int, QByteArray>>;

std::unique_ptr<X509_NAME, Deleter<X509_NAME_free>> makeName(const NameEntries &entries)
{
    std::unique_ptr<X509_NAME, Deleter<X509_NAME_free>> name(
        checked(X509_NAME_new(), "create a name"));
    for (const auto &[nid, value] : entries) {
        checked(X509_NAME_add_entry_by_NID(name.get(), nid, MBSTRING_UTF8,
                    reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()),
                    -1, 0),
            "add a name entry");
    }
    return name;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension
        = checked(X509V3_EXT_conf_nid(nullptr, &context, nid, value), "make an extension");
    checked(X509_add_ext(certificate, extension, -1), "add an extension");
    X509_EXTENSION_free(extension);
}

// Apple's pass type extension, holding a UTF8String.
void addPassTypeExtension(X509 *certificate, const QByteArray &passTypeIdentifier)
{
    ASN1_UTF8STRING *text = checked(ASN1_UTF8STRING_new(), "create a string");
    checked(ASN1_STRING_set(text, passTypeIdentifier.constData(), int(passTypeIdentifier.size())),
        "set a string");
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
    const EVP_MD *digest = EVP_sha256();
};

// Issued by issuer, or self-signed when issuer is null.
Party issue(const CertificateRequest &request, const Party *issuer)
{
    Party party;
    party.key = Key(checked(EVP_EC_gen("P-256"), "make a key"), EVP_PKEY_free);
    party.certificate = Certificate(checked(X509_new(), "create a certificate"), X509_free);
    X509 *certificate = party.certificate.get();
    static long serial = 1;
    checked(X509_set_version(certificate, 2), "set the version");
    checked(ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++), "set the serial");
    const auto subject = makeName(request.subject);
    checked(X509_set_subject_name(certificate, subject.get()), "set the subject");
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
    addExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
    if (request.passTypeExtension)
        addPassTypeExtension(certificate, *request.passTypeExtension);
    checked(X509_sign(certificate, issuer ? issuer->key.get() : party.key.get(), request.digest),
        "sign a certificate");
    return party;
}

QByteArray pem(const Certificate &certificate)
{
    BIO *bio = checked(BIO_new(BIO_s_mem()), "create a BIO");
    checked(PEM_write_bio_X509(bio, certificate.get()), "write PEM");
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    const QByteArray text(data, int(length));
    BIO_free(bio);
    return text;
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

const QByteArray passTypeIdentifier = "pass.org.example.ticket";
const QByteArray teamIdentifier = "TEAM123456";

struct LeafSpec
{
    QByteArray uid = passTypeIdentifier;
    QByteArray team = teamIdentifier;
    std::optional<QByteArray> passTypeExtension = passTypeIdentifier;
    QDateTime validFrom = utc(2020, 1, 1);
    QDateTime validUntil = utc(2040, 1, 1);
    std::optional<NameEntries> issuerName;
    const EVP_MD *digest = EVP_sha256();
};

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
QByteArray encoded(CMS_ContentInfo *cms)
{
    unsigned char *data = nullptr;
    const int length = i2d_CMS_ContentInfo(cms, &data);
    checked(length, "encode CMS");
    const QByteArray bytes(reinterpret_cast<const char *>(data), length);
    OPENSSL_free(data);
    CMS_ContentInfo_free(cms);
    return bytes;
}

QByteArray sign(const QByteArray &content, const Party &signer, const Signing &signing)
{
    unsigned flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    if (!signing.attached)
        flags |= CMS_DETACHED;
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
    sk_X509_free(carried);
    CMS_SignerInfo *signerInfo = checked(
        CMS_add1_signer(cms, signer.certificate.get(), signer.key.get(), signing.digest, flags),
        "add a signer");
    if (signing.signingTime) {
        ASN1_TIME *time = checked(
            ASN1_TIME_set(nullptr, signing.signingTime->toSecsSinceEpoch()), "make a time");
        checked(
            CMS_signed_add1_attr_by_NID(signerInfo, NID_pkcs9_signingTime, time->type, time, -1),
            "add the signing time");
        ASN1_TIME_free(time);
    }
    BIO *input = checked(BIO_new_mem_buf(content.constData(), int(content.size())), "create a BIO");
    checked(CMS_final(cms, input, nullptr, flags), "finish the signature");
    BIO_free(input);
    return encoded(cms);
}

using Files = QList<QPair<QByteArray, QByteArray>>;

QByteArray passJson(const QByteArray &description = "Ticket")
{
    return R"({"formatVersion": 1, "passTypeIdentifier": ")" + passTypeIdentifier
        + R"(", "teamIdentifier": ")" + teamIdentifier + R"(", "serialNumber": "1",
        "organizationName": "Example", "description": ")"
        + description + R"(", "eventTicket": {}})";
}

Files packageFiles()
{
    return {{"pass.json", passJson()}, {"icon.png", "not really a picture"},
        {"de.lproj/pass.strings", R"("Ticket" = "Karte";)"}};
}

QByteArray manifestOf(const Files &files, bool upperCase = false)
{
    QJsonObject hashes;
    for (const auto &[name, content] : files) {
        const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex();
        hashes.insert(
            QString::fromUtf8(name), QString::fromLatin1(upperCase ? hash.toUpper() : hash));
    }
    return QJsonDocument(hashes).toJson();
}

QByteArray packageOf(Files files, const QByteArray &manifest, std::optional<QByteArray> signature)
{
    files.append({"manifest.json", manifest});
    if (signature)
        files.append({"signature", *signature});
    return ZipWriter::archive(files);
}

// The certificates every test package chains through, made once.
struct Pki
{
    Party root;
    Party intermediate;
    Party foreignRoot;
    Party foreignIntermediate;

    Party leaf(const LeafSpec &request = LeafSpec(), const Party *issuer = nullptr) const
    {
        CertificateRequest certificate;
        certificate.subject
            = {{NID_userId, request.uid}, {NID_commonName, "Pass Type ID: " + request.uid},
                {NID_organizationalUnitName, request.team},
                {NID_organizationName, "Example Tickets"}, {NID_countryName, "DE"}};
        certificate.validFrom = request.validFrom;
        certificate.validUntil = request.validUntil;
        certificate.passTypeExtension = request.passTypeExtension;
        certificate.issuerName = request.issuerName;
        certificate.digest = request.digest;
        return issue(certificate, issuer ? issuer : &intermediate);
    }

    // The package of packageFiles(), signed over its own manifest.
    QByteArray package(const Party &signer, const Signing &signing) const
    {
        const QByteArray manifest = manifestOf(packageFiles());
        return packageOf(packageFiles(), manifest, sign(manifest, signer, signing));
    }
    QByteArray package(const Party &signer) const
    {
        Signing signing;
        signing.carried = {intermediate.certificate};
        return package(signer, signing);
    }
};

Pki makePki()
{
    auto authority = [](const QByteArray &commonName) {
        CertificateRequest request;
        request.subject = {{NID_commonName, commonName}, {NID_organizationName, "Test"}};
        request.authority = true;
        return request;
    };
    Pki pki;
    pki.root = issue(authority("Test Root"), nullptr);
    pki.intermediate = issue(authority("Test Intermediate"), &pki.root);
    pki.foreignRoot = issue(authority("Foreign Root"), nullptr);
    pki.foreignIntermediate = issue(authority("Foreign Intermediate"), &pki.foreignRoot);
    return pki;
}

const QString leafName = QStringLiteral("\"Pass Type ID: pass.org.example.ticket\"");

QString notValidAtSigningTime(const QString &problem)
{
    return QLatin1String("the signer's certificate chain is not valid at signing time: ") + problem;
}

} // namespace

class VerificationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statuses_data();
    void statuses();
    void anyBytes_data();
    void anyBytes();
    void anchors_data();
    void anchors();
    void signerDetails();
    void loadedPass();
    void openSslErrorQueueLeftAlone();
    void metaObject();

private:
    VerificationOptions testOptions() const;

    Pki m_pki;
};

VerificationOptions VerificationTest::testOptions() const
{
    VerificationOptions options;
    options.extraAnchors = {pem(m_pki.root.certificate)};
    options.now = now;
    return options;
}

void VerificationTest::initTestCase()
{
    m_pki = makePki();
}

void VerificationTest::statuses_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<Verification::Status>("status");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<bool>("chainValidNow");

    const Pki &pki = m_pki;
    const Party leaf = pki.leaf();
    Signing signing;
    signing.carried = {pki.intermediate.certificate};
    const QByteArray manifest = manifestOf(packageFiles());
    const QByteArray signature = sign(manifest, leaf, signing);

    QTest::newRow("valid") << pki.package(leaf) << Verification::Valid << QStringList() << true;
    {
        LeafSpec request;
        request.digest = EVP_sha1();
        Signing sha1 = signing;
        sha1.digest = EVP_sha1();
        QTest::newRow("SHA-1 digest and certificate signature")
            << pki.package(pki.leaf(request), sha1) << Verification::Valid << QStringList() << true;
    }
    {
        Signing byKey = signing;
        byKey.bySubjectKeyIdentifier = true;
        QTest::newRow("signer named by subject key identifier")
            << pki.package(leaf, byKey) << Verification::Valid << QStringList() << true;
    }
    {
        const QByteArray upperCase = manifestOf(packageFiles(), true);
        QTest::newRow("upper-case hex in the manifest")
            << packageOf(packageFiles(), upperCase, sign(upperCase, leaf, signing))
            << Verification::Valid << QStringList() << true;
    }
    {
        Signing attached = signing;
        attached.attached = true;
        QTest::newRow("manifest.json also inside the signature")
            << packageOf(packageFiles(), manifest, sign(manifest, leaf, attached))
            << Verification::Valid
            << QStringList {QStringLiteral("the signature carries its own copy of manifest.json")}
            << true;
    }
    {
        Signing noTime = signing;
        noTime.signingTime.reset();
        QTest::newRow("no signing time: the chain is checked now")
            << pki.package(leaf, noTime) << Verification::Valid
            << QStringList {QStringLiteral("the signature states no signing time, so the chain "
                                           "was checked at the current time")}
            << true;
    }

    Files changed = packageFiles();
    changed[0].second = passJson("Changed ticket");
    QTest::newRow("a file changed")
        << packageOf(changed, manifest, signature) << Verification::Tampered
        << QStringList {QStringLiteral("pass.json changed since signing")} << true;
    Files changedStrings = packageFiles();
    changedStrings[2].second = R"("Ticket" = "Fahrkarte";)";
    QTest::newRow("a file in a language folder changed")
        << packageOf(changedStrings, manifest, signature) << Verification::Tampered
        << QStringList {QStringLiteral("de.lproj/pass.strings changed since signing")} << true;
    QTest::newRow("a file not in the manifest")
        << packageOf(packageFiles() + Files {{"thumbnail@2x.png", "extra"}}, manifest, signature)
        << Verification::Tampered
        << QStringList {QStringLiteral("thumbnail@2x.png is not in the manifest")} << true;
    QTest::newRow("a listed file missing")
        << packageOf(packageFiles().mid(0, 1) + packageFiles().mid(2), manifest, signature)
        << Verification::Tampered << QStringList {QStringLiteral("icon.png is listed but missing")}
        << true;
    QTest::newRow("macOS metadata is reported, not tampering")
        << packageOf(packageFiles() + Files {{"__MACOSX/._pass.json", "fork"}}, manifest, signature)
        << Verification::Valid
        << QStringList {QStringLiteral(
               "__MACOSX/._pass.json is not in the manifest (macOS metadata, ignored)")}
        << true;

    {
        const QByteArray otherManifest = manifestOf(changed);
        QTest::newRow("a signature over another manifest")
            << packageOf(packageFiles(), manifest, sign(otherManifest, leaf, signing))
            << Verification::InvalidSignature
            << QStringList {QStringLiteral("manifest.json changed since signing")} << true;
    }
    {
        // The DER ends inside the signature value.
        QByteArray damaged = signature;
        damaged[damaged.size() - 1] = char(damaged.back() ^ 0x01);
        QTest::newRow("a damaged signature value")
            << packageOf(packageFiles(), manifest, damaged) << Verification::InvalidSignature
            << QStringList {QStringLiteral("the signature does not match the signer's certificate")}
            << true;
    }

    {
        // SHA-256's OID, first listed among the signed data's digests, made unknown; the
        // signer's own entry, which the signed attributes verify with, stays intact.
        const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
        QByteArray unknownDigest = signature;
        unknownDigest[unknownDigest.indexOf(sha256) + sha256.size() - 1] = '\x7f';
        QTest::newRow("an unknown digest in the signed data")
            << packageOf(packageFiles(), manifest, unknownDigest) << Verification::InvalidSignature
            << QStringList {QStringLiteral("manifest.json changed since signing")} << true;
    }

    {
        Signing foreign;
        foreign.carried = {pki.foreignIntermediate.certificate, pki.foreignRoot.certificate};
        QTest::newRow("a foreign root, carried in the signature")
            << pki.package(pki.leaf(LeafSpec(), &pki.foreignIntermediate), foreign)
            << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                   QStringLiteral("\"Foreign Root\" is a root that is not trusted"))}
            << false;
    }
    {
        LeafSpec expiredNow;
        expiredNow.validUntil = utc(2021, 1, 1);
        QTest::newRow("a leaf expired now but valid at signing time")
            << pki.package(pki.leaf(expiredNow)) << Verification::Valid << QStringList() << false;
        LeafSpec early;
        early.validFrom = utc(2021, 1, 1);
        QTest::newRow("a leaf not yet valid at signing time")
            << pki.package(pki.leaf(early)) << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                   leafName + QLatin1String(" is valid only from 2021-01-01 00:00:00 UTC"))}
            << true;
        LeafSpec late;
        late.validFrom = utc(2018, 1, 1);
        late.validUntil = utc(2019, 1, 1);
        QTest::newRow("a leaf expired at signing time")
            << pki.package(pki.leaf(late)) << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                   leafName + QLatin1String(" is valid only until 2019-01-01 00:00:00 UTC"))}
            << false;
    }
    {
        Signing bare;
        bare.carriesSigner = false;
        QTest::newRow("a signature that carries no certificates")
            << pki.package(leaf, bare) << Verification::UntrustedSigner
            << QStringList {QStringLiteral("the signature carries no certificate of its signer")}
            << false;
        Signing leafOnly;
        QTest::newRow("a signature without the intermediate")
            << pki.package(leaf, leafOnly) << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(leafName
                   + QLatin1String(" was issued by \"Test Intermediate\", which is neither "
                                   "trusted nor known"))}
            << false;
    }

    {
        LeafSpec uid;
        uid.uid = "pass.org.example.other";
        QTest::newRow("UID names another pass type")
            << pki.package(pki.leaf(uid)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral(
                   "the signer certificate's UID \"pass.org.example.other\" does not match "
                   "pass.json's passTypeIdentifier \"pass.org.example.ticket\"")}
            << true;
        LeafSpec team;
        team.team = "OTHERTEAM1";
        QTest::newRow("OU names another team")
            << pki.package(pki.leaf(team)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral("the signer certificate's OU \"OTHERTEAM1\" does not "
                                           "match pass.json's teamIdentifier \"TEAM123456\"")}
            << true;
        LeafSpec extension;
        extension.passTypeExtension = "Le Rendez Vous";
        QTest::newRow("extension names another pass type")
            << pki.package(pki.leaf(extension)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral(
                   "the signer certificate's pass type extension \"Le Rendez Vous\" does not "
                   "match pass.json's passTypeIdentifier \"pass.org.example.ticket\"")}
            << true;
        LeafSpec noExtension;
        noExtension.passTypeExtension.reset();
        QTest::newRow("no pass type extension")
            << pki.package(pki.leaf(noExtension)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral(
                   "the signer certificate's pass type extension (missing) does not match "
                   "pass.json's passTypeIdentifier \"pass.org.example.ticket\"")}
            << true;
    }

    QTest::newRow("no signature") << packageOf(packageFiles(), manifest, std::nullopt)
                                  << Verification::Unsigned
                                  << QStringList {QStringLiteral("the package has no signature")}
                                  << false;
    QTest::newRow("garbage signature")
        << packageOf(packageFiles(), manifest, QByteArray("\x30\x82\x01\x00 garbage"))
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("signature is not a CMS signed-data structure")} << false;
    {
        Signing foreign;
        foreign.carried = {pki.foreignIntermediate.certificate};
        QTest::newRow("changed and untrusted: findings in the order of the statuses")
            << packageOf(changed, manifest,
                   sign(manifest, pki.leaf(LeafSpec(), &pki.foreignIntermediate), foreign))
            << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                                QStringLiteral("\"Foreign Intermediate\" was issued by \"Foreign "
                                               "Root\", which is neither trusted nor known")),
                   QStringLiteral("pass.json changed since signing")}
            << false;
    }
}

void VerificationTest::statuses()
{
    QFETCH(QByteArray, package);
    QFETCH(Verification::Status, status);
    QFETCH(QStringList, findings);
    QFETCH(bool, chainValidNow);

    const Verification verification = Verification::verify(package, testOptions());
    QCOMPARE(verification.findings(), findings);
    QCOMPARE(verification.status(), status);
    QCOMPARE(verification.isChainValidNow(), chainValidNow);
}

void VerificationTest::anyBytes_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<Verification::Status>("status");
    QTest::addColumn<QStringList>("findings");

    const Party leaf = m_pki.leaf();
    Signing signing;
    signing.carried = {m_pki.intermediate.certificate};
    const QByteArray manifest = manifestOf(packageFiles());
    const QByteArray signature = sign(manifest, leaf, signing);

    QTest::newRow("no bytes") << QByteArray() << Verification::Malformed
                              << QStringList {QStringLiteral(
                                     "the package cannot be opened: Not a ZIP archive")};
    QTest::newRow("not a ZIP archive")
        << QByteArray("PK\x03\x04 and then nothing") << Verification::Malformed
        << QStringList {QStringLiteral("the package cannot be opened: Not a ZIP archive")};
    QTest::newRow("no manifest and no signature")
        << ZipWriter::archive(packageFiles()) << Verification::Unsigned
        << QStringList {QStringLiteral("the package has no signature"),
               QStringLiteral("manifest.json is missing")};
    QTest::newRow("a signature but no manifest")
        << ZipWriter::archive(packageFiles() + Files {{"signature", signature}})
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("the signature cannot be checked without manifest.json"),
               QStringLiteral("manifest.json is missing")};
    QTest::newRow("manifest that is an array")
        << packageOf(packageFiles(), "[]", sign("[]", leaf, signing)) << Verification::Malformed
        << QStringList {QStringLiteral("manifest.json is not a JSON object")};
    QTest::newRow("manifest that is no JSON")
        << packageOf(packageFiles(), "{\"pass.json\": ", sign("{\"pass.json\": ", leaf, signing))
        << Verification::Malformed
        << QStringList {QStringLiteral("manifest.json is not a JSON object")};
    {
        QJsonObject hashes = QJsonDocument::fromJson(manifest).object();
        hashes.insert(QStringLiteral("icon.png"), 42);
        hashes.insert(QStringLiteral("pass.json"),
            hashes.value(QLatin1String("pass.json")).toString().left(39));
        const QByteArray badHashes = QJsonDocument(hashes).toJson();
        QTest::newRow("hashes that are no SHA-1")
            << packageOf(packageFiles(), badHashes, sign(badHashes, leaf, signing))
            << Verification::Malformed
            << QStringList {QStringLiteral("manifest.json gives no SHA-1 hash for icon.png"),
                   QStringLiteral("manifest.json gives no SHA-1 hash for pass.json")};
    }
    {
        const Files noPass = packageFiles().mid(1);
        const QByteArray noPassManifest = manifestOf(noPass);
        QTest::newRow("no pass.json")
            << packageOf(noPass, noPassManifest, sign(noPassManifest, leaf, signing))
            << Verification::Malformed << QStringList {QStringLiteral("pass.json is missing")};
        Files arrayPass = packageFiles();
        arrayPass[0].second = "[1, 2,]";
        const QByteArray arrayManifest = manifestOf(arrayPass);
        QTest::newRow("pass.json that is no JSON object")
            << packageOf(arrayPass, arrayManifest, sign(arrayManifest, leaf, signing))
            << Verification::Malformed
            << QStringList {QStringLiteral("pass.json is not a JSON object")};
    }
    {
        ZipWriter writer;
        for (const auto &[name, content] : packageFiles())
            writer.add(name, content);
        writer.add("manifest.json", manifest);
        writer.add("signature", signature);
        writer.entry(0).crc = 0x12345678;
        QTest::newRow("an entry with a wrong CRC")
            << writer.bytes() << Verification::Malformed
            << QStringList {QStringLiteral("pass.json cannot be read (CRC mismatch)")};
    }
    QTest::newRow("a signature of 10 MiB")
        << packageOf(packageFiles(), manifest, QByteArray(10 * 1024 * 1024, '\x30'))
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("signature is too large to be one (10485760 bytes)")};
    QTest::newRow("a truncated signature")
        << packageOf(packageFiles(), manifest, signature.left(signature.size() / 2))
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("signature is not a CMS signed-data structure")};
    {
        BIO *content = checked(BIO_new_mem_buf("x", 1), "create a BIO");
        CMS_ContentInfo *data = checked(CMS_data_create(content, CMS_BINARY), "make CMS data");
        BIO_free(content);
        QTest::newRow("CMS data that is not signed")
            << packageOf(packageFiles(), manifest, encoded(data)) << Verification::InvalidSignature
            << QStringList {QStringLiteral("signature is not a CMS signed-data structure")};
    }
    {
        // One name nests twenty thousand directories.
        QByteArray deep;
        for (int level = 0; level < 20000; ++level)
            deep += "d/";
        deep += "file";
        QTest::newRow("a deeply nested file")
            << packageOf(packageFiles() + Files {{deep, "x"}}, manifest, signature)
            << Verification::Tampered
            << QStringList {QString::fromLatin1(deep) + QLatin1String(" is not in the manifest")};
    }
}

void VerificationTest::anyBytes()
{
    QFETCH(QByteArray, package);
    QFETCH(Verification::Status, status);
    QFETCH(QStringList, findings);

    const Verification verification = Verification::verify(package, testOptions());
    QCOMPARE(verification.findings(), findings);
    QCOMPARE(verification.status(), status);
}

void VerificationTest::anchors_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QList<QByteArray>>("extraAnchors");
    QTest::addColumn<bool>("replaceBuiltInAnchors");
    QTest::addColumn<QStringList>("findings");

    const QByteArray package = m_pki.package(m_pki.leaf());
    const QString untrustedIntermediate = notValidAtSigningTime(QStringLiteral(
        "\"Test Intermediate\" was issued by \"Test Root\", which is neither trusted nor known"));

    QTest::newRow("test root in PEM")
        << package << QList<QByteArray> {pem(m_pki.root.certificate)} << true << QStringList();
    QTest::newRow("test root in DER")
        << package << QList<QByteArray> {der(m_pki.root.certificate)} << false << QStringList();
    QTest::newRow("two anchors in one PEM")
        << package
        << QList<QByteArray> {pem(m_pki.foreignRoot.certificate) + pem(m_pki.root.certificate)}
        << true << QStringList();
    QTest::newRow("an intermediate as the anchor")
        << package << QList<QByteArray> {pem(m_pki.intermediate.certificate)} << true
        << QStringList();
    QTest::newRow("Apple's roots only")
        << package << QList<QByteArray>() << false << QStringList {untrustedIntermediate};
    QTest::newRow("no anchors at all")
        << package << QList<QByteArray>() << true << QStringList {untrustedIntermediate};
    QTest::newRow("an anchor that is no certificate")
        << package << QList<QByteArray> {"-----BEGIN CERTIFICATE-----\nAAAA\n", "junk"} << true
        << QStringList {untrustedIntermediate,
               QStringLiteral("trust anchor 1 holds no certificate"),
               QStringLiteral("trust anchor 2 holds no certificate")};

    // A leaf naming Apple's G6 intermediate (an elliptic-curve key, like the test keys) as its
    // issuer, but signed by a test key: the built-in intermediate and root complete the chain,
    // and only the leaf's own signature fails. Without Apple's roots the chain stops at G6.
    LeafSpec claimsApple;
    claimsApple.issuerName = NameEntries {
        {NID_commonName, "Apple Worldwide Developer Relations Certification Authority"},
        {NID_organizationalUnitName, "G6"}, {NID_organizationName, "Apple Inc."},
        {NID_countryName, "US"}};
    Signing in2024;
    in2024.signingTime = utc(2024, 6, 1);
    const QByteArray claimsApplePackage = m_pki.package(m_pki.leaf(claimsApple), in2024);
    QTest::newRow("a leaf claiming Apple's G6 intermediate")
        << claimsApplePackage << QList<QByteArray>() << false
        << QStringList {
               notValidAtSigningTime(leafName + QLatin1String(": certificate signature failure"))};
    QTest::newRow("a leaf claiming Apple's G6 intermediate, Apple's roots replaced")
        << claimsApplePackage << QList<QByteArray> {pem(m_pki.root.certificate)} << true
        << QStringList {notValidAtSigningTime(QStringLiteral(
               "\"Apple Worldwide Developer Relations Certification Authority\" was issued by "
               "\"Apple Root CA - G3\", which is neither trusted nor known"))};
}

void VerificationTest::anchors()
{
    QFETCH(QByteArray, package);
    QFETCH(QList<QByteArray>, extraAnchors);
    QFETCH(bool, replaceBuiltInAnchors);
    QFETCH(QStringList, findings);

    VerificationOptions options;
    options.extraAnchors = extraAnchors;
    options.replaceBuiltInAnchors = replaceBuiltInAnchors;
    options.now = now;
    const Verification verification = Verification::verify(package, options);
    QCOMPARE(verification.findings(), findings);
    QCOMPARE(verification.status(),
        findings.isEmpty() ? Verification::Valid : Verification::UntrustedSigner);
}

void VerificationTest::signerDetails()
{
    const Verification verification
        = Verification::verify(m_pki.package(m_pki.leaf()), testOptions());
    QCOMPARE(verification.status(), Verification::Valid);
    QCOMPARE(verification.passTypeIdentifier(), QString::fromLatin1(passTypeIdentifier));
    QCOMPARE(verification.teamIdentifier(), QString::fromLatin1(teamIdentifier));
    QCOMPARE(verification.organizationName(), QStringLiteral("Example Tickets"));
    QCOMPARE(verification.signingTime(), signedAt);
    QCOMPARE(verification.signingTime().timeSpec(), Qt::UTC);

    // An unsigned package has no signer to describe.
    const Verification unsigned_ = Verification::verify(ZipWriter::archive(packageFiles()));
    QVERIFY(unsigned_.passTypeIdentifier().isEmpty());
    QVERIFY(unsigned_.organizationName().isEmpty());
    QVERIFY(!unsigned_.signingTime().isValid());
    QVERIFY(!unsigned_.isChainValidNow());
}

void VerificationTest::loadedPass()
{
    Files changed = packageFiles();
    changed[0].second = passJson("Changed ticket");
    const QByteArray manifest = manifestOf(packageFiles());
    Signing signing;
    signing.carried = {m_pki.intermediate.certificate};
    const QByteArray package = packageOf(changed, manifest, sign(manifest, m_pki.leaf(), signing));

    const std::unique_ptr<Pass> pass(Pass::fromData(package));
    QVERIFY(pass);
    const Verification verification = Verification::verify(*pass, testOptions());
    QCOMPARE(verification.status(), Verification::Tampered);
    QCOMPARE(verification.findings(), Verification::verify(package, testOptions()).findings());
}

void VerificationTest::openSslErrorQueueLeftAlone()
{
    // An application's own pending error survives, and none of ours is left behind.
    ERR_clear_error();
    ERR_raise(ERR_LIB_USER, 42);
    const unsigned long pending = ERR_peek_error();
    const QByteArray manifest = manifestOf(packageFiles());
    Verification::verify(packageOf(packageFiles(), manifest, QByteArray("garbage")));
    Verification::verify(m_pki.package(m_pki.leaf()));
    QCOMPARE(ERR_get_error(), pending);
    QCOMPARE(ERR_get_error(), 0ul);
}

void VerificationTest::metaObject()
{
    const QMetaObject &meta = Verification::staticMetaObject;
    QCOMPARE(meta.className(), "Ostrel::Verification");
    QStringList names;
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QMetaProperty property = meta.property(index);
        QVERIFY(property.isConstant());
        QVERIFY(!property.isWritable());
        names.append(QString::fromLatin1(property.name()));
    }
    QCOMPARE(names,
        QStringList({QStringLiteral("status"), QStringLiteral("passTypeIdentifier"),
            QStringLiteral("teamIdentifier"), QStringLiteral("organizationName"),
            QStringLiteral("signingTime"), QStringLiteral("isChainValidNow"),
            QStringLiteral("findings")}));
    const QMetaEnum status = QMetaEnum::fromType<Verification::Status>();
    QCOMPARE(status.valueToKey(Verification::IdentityMismatch), "IdentityMismatch");
    QCOMPARE(status.keyCount(), 7);

    const Verification none;
    QCOMPARE(none.status(), Verification::Malformed);
    QVERIFY(none.findings().isEmpty());
    const QVariant value
        = QVariant::fromValue(Verification::verify(m_pki.package(m_pki.leaf()), testOptions()));
    QCOMPARE(meta.property(meta.indexOfProperty("status")).readOnGadget(value.constData()).toInt(),
        int(Verification::Valid));
}

QTEST_GUILESS_MAIN(VerificationTest)

#include "tst_verification.moc"
