#include "verification.h"

#include "archive/ziparchive_p.h"
#include "jsonrepair_p.h"
#include "pass.h"
#include "pass_p.h"
#include "verification_p.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLatin1String>
#include <QSet>
#include <QStringTokenizer>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <iterator>
#include <optional>
#include <utility>

// Q_INIT_RESOURCE must stand outside any namespace. Registering by hand keeps the
// certificates in a static copy of the library, whose linker would drop them otherwise.
static void registerCertificateResources()
{
    Q_INIT_RESOURCE(ostrel_certificates);
}

namespace Ostrel {

namespace {

// Real signatures hold three certificates and stay under 10 KiB.
constexpr qint64 MaximumSignatureSize = 1024 * 1024;

constexpr QLatin1String manifestName("manifest.json");
constexpr QLatin1String signatureName("signature");
constexpr QLatin1String passName("pass.json");

template<auto release>
struct OpenSslDeleter
{
    template<typename T>
    void operator()(T *object) const
    {
        release(object);
    }
};

void freeCertificates(STACK_OF(X509) * certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}

using Asn1Object = std::unique_ptr<ASN1_OBJECT, OpenSslDeleter<ASN1_OBJECT_free>>;
using Asn1Type = std::unique_ptr<ASN1_TYPE, OpenSslDeleter<ASN1_TYPE_free>>;
using Bio = std::unique_ptr<BIO, OpenSslDeleter<BIO_free_all>>;
using Certificates = std::unique_ptr<STACK_OF(X509), OpenSslDeleter<freeCertificates>>;
using Cms = std::unique_ptr<CMS_ContentInfo, OpenSslDeleter<CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, OpenSslDeleter<X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, OpenSslDeleter<X509_STORE_CTX_free>>;

// Leaves the thread's OpenSSL error queue as it was, for applications that use OpenSSL too.
class ErrorQueueGuard
{
public:
    ErrorQueueGuard() { ERR_set_mark(); }
    ~ErrorQueueGuard() { ERR_pop_to_mark(); }
    ErrorQueueGuard(const ErrorQueueGuard &) = delete;
    ErrorQueueGuard &operator=(const ErrorQueueGuard &) = delete;
};

// Of several problems the status names the first in this order.
constexpr Verification::Status precedence[] = {
    Verification::Malformed,
    Verification::Unsigned,
    Verification::InvalidSignature,
    Verification::UntrustedSigner,
    Verification::IdentityMismatch,
    Verification::Tampered,
};

// Findings come out in the order of the statuses they raise, so that the first one
// explains the status; notes come last. Only the first MaximumFindings of that order are
// kept, and the status counts the rest as well.
class Report
{
public:
    void add(Verification::Status status, const QString &finding)
    {
        const auto rank = std::find(std::begin(precedence), std::end(precedence), status);
        m_raised |= 1u << status;
        keep(std::size_t(rank - std::begin(precedence)), finding);
    }
    // A finding that leaves the status alone.
    void note(const QString &finding) { keep(std::size(precedence), finding); }

    Verification::Status status() const
    {
        for (const Verification::Status status : precedence) {
            if (m_raised & (1u << status))
                return status;
        }
        return Verification::Valid;
    }

    QStringList findings() const
    {
        QStringList findings;
        findings.reserve(m_kept + 1);
        for (const QStringList &ranked : m_findings)
            findings += ranked;
        if (m_dropped == 1)
            findings.append(QStringLiteral("and 1 more finding"));
        else if (m_dropped > 1)
            findings.append(QStringLiteral("and %1 more findings").arg(m_dropped));
        return findings;
    }

private:
    // A new finding comes after every kept one of its rank or a more severe one, so when
    // the list is full it displaces the last kept one of the least severe rank below it.
    void keep(std::size_t rank, const QString &finding)
    {
        if (m_kept == MaximumFindings) {
            std::size_t last = std::size(m_findings) - 1;
            while (last > rank && m_findings[last].isEmpty())
                --last;
            ++m_dropped;
            if (last == rank)
                return;
            m_findings[last].removeLast();
            --m_kept;
        }
        m_findings[rank].append(finding);
        ++m_kept;
    }

    unsigned m_raised = 0;
    // By rank: the statuses' in precedence, then the notes'.
    QStringList m_findings[std::size(precedence) + 1];
    qsizetype m_kept = 0;
    qsizetype m_dropped = 0;
};

// Every file of the package by its path, read within one budget of bytes.
class PackageFiles
{
public:
    explicit PackageFiles(const ZipDirectory *root)
    {
        // Breadth first, and each path built only for a directory that holds files:
        // a crafted archive can hold a directory for each of its entries.
        struct Directory
        {
            const ZipDirectory *directory;
            qsizetype parent;
        };
        QList<Directory> directories {{root, -1}};
        for (qsizetype index = 0; index < directories.size(); ++index) {
            const ZipDirectory *directory = directories.at(index).directory;
            std::optional<QString> prefix;
            for (const QString &name : directory->entries()) {
                const ZipEntry *entry = directory->entry(name);
                if (const ZipDirectory *subdirectory = entry->toDirectory()) {
                    directories.append({subdirectory, index});
                    continue;
                }
                if (!prefix) {
                    QStringList components;
                    for (qsizetype up = index; up > 0; up = directories.at(up).parent)
                        components.prepend(directories.at(up).directory->name().toString());
                    prefix = components.isEmpty() ? QString() : components.join(u'/') + u'/';
                }
                const QString path = *prefix + name;
                m_paths.append(path);
                m_files.insert(path, entry->toFile());
            }
        }
    }

    bool contains(const QString &path) const { return m_files.contains(path); }
    // In the order of the archive's directories, breadth first.
    const QStringList &paths() const { return m_paths; }

    // The size the archive declares for a file that exists.
    qint64 declaredSize(const QString &path) const { return m_files.value(path)->declaredSize(); }

    // The bytes of a file that exists; nothing, with a Malformed finding the first time,
    // when it is larger than sizeLimit, cannot be read or the budget is spent. The budget
    // is charged before reading, as a read that fails may have inflated all of it. A file
    // read with keep is read once: later reads hand out the same bytes.
    std::optional<QByteArray> read(const QString &path, Report &report,
        qint64 sizeLimit = MaximumZipEntrySize, bool keep = false)
    {
        if (const auto kept = m_kept.constFind(path); kept != m_kept.cend())
            return *kept;
        if (m_budget < 0 || m_unreadable.contains(path))
            return std::nullopt;
        const ZipFile *file = m_files.value(path);
        const qint64 size = file->declaredSize();
        if (size > sizeLimit) {
            m_unreadable.insert(path);
            report.add(Verification::Malformed,
                QStringLiteral("%1 is too large to be read (%2 bytes; at most %3)")
                    .arg(path)
                    .arg(size)
                    .arg(sizeLimit));
            return std::nullopt;
        }
        m_budget -= size;
        if (m_budget < 0) {
            report.add(
                Verification::Malformed, QStringLiteral("the package is too large to check"));
            return std::nullopt;
        }
        QByteArray bytes;
        QString error;
        if (!file->readContent(bytes, &error, sizeLimit)) {
            m_unreadable.insert(path);
            report.add(
                Verification::Malformed, path + QLatin1String(" cannot be read (") + error + u')');
            return std::nullopt;
        }
        if (keep)
            m_kept.insert(path, bytes);
        return bytes;
    }

private:
    QHash<QString, const ZipFile *> m_files;
    QStringList m_paths;
    QSet<QString> m_unreadable;
    QHash<QString, QByteArray> m_kept;
    qint64 m_budget = MaximumCheckedBytes;
};

bool isSignatureFile(const QString &path)
{
    return path == manifestName || path == signatureName;
}

bool isSha1Hex(const QString &text)
{
    if (text.size() != 40)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// Tampering, except in the resource forks that macOS zip tools add under __MACOSX/,
// which no reader opens and which are only reported.
void addFileFinding(Report &report, const QString &path, QLatin1String problem)
{
    if (path.startsWith(QLatin1String("__MACOSX/")))
        report.note(path + problem + QLatin1String(" (macOS metadata, ignored)"));
    else
        report.add(Verification::Tampered, path + problem);
}

void checkManifest(PackageFiles &files, const QByteArray &manifest, Report &report)
{
    const QJsonDocument document = QJsonDocument::fromJson(manifest);
    if (!document.isObject()) {
        report.add(Verification::Malformed, QStringLiteral("manifest.json is not a JSON object"));
        return;
    }
    const QJsonObject hashes = document.object();
    for (auto it = hashes.begin(); it != hashes.end(); ++it) {
        const QString path = it.key();
        // Neither can be covered by the manifest, so a listing of them means nothing.
        if (isSignatureFile(path))
            continue;
        const QString hash = it.value().toString();
        if (!isSha1Hex(hash)) {
            report.add(Verification::Malformed,
                QLatin1String("manifest.json gives no SHA-1 hash for ") + path);
        } else if (!files.contains(path)) {
            addFileFinding(report, path, QLatin1String(" is listed but missing"));
        } else if (const std::optional<QByteArray> content = files.read(path, report)) {
            if (QCryptographicHash::hash(*content, QCryptographicHash::Sha1).toHex()
                != hash.toLatin1().toLower())
                addFileFinding(report, path, QLatin1String(" changed since signing"));
        }
    }
    for (const QString &path : files.paths()) {
        if (!isSignatureFile(path) && !hashes.contains(path))
            addFileFinding(report, path, QLatin1String(" is not in the manifest"));
    }
}

// What keeps an entry of the archive out of its tree, and so out of every check above.
QLatin1String unplacedProblem(const ZipDirectory *root, const QString &path)
{
    const ZipEntry *entry = root;
    for (const QStringView component : qTokenize(path, u'/', Qt::SkipEmptyParts)) {
        const ZipDirectory *directory = entry->toDirectory();
        if (!directory)
            return QLatin1String(" is hidden by another entry");
        entry = directory->entry(component.toString());
        if (!entry)
            return QLatin1String(" has a name too long or too deep to check");
    }
    return QLatin1String(" appears more than once in the archive");
}

// Other ZIP readers may show an entry that the tree leaves out in place of, or besides,
// the one checked, so each of them is tampering.
void checkUnplacedEntries(const ZipArchive &archive, Report &report)
{
    for (const QString &path : archive.unplacedEntries())
        addFileFinding(report, path, unplacedProblem(archive.rootDirectory(), path));
}

// pass.json as loading reads it, syntax repairs included.
std::optional<QJsonObject> readPassObject(PackageFiles &files, Report &report)
{
    if (!files.contains(passName)) {
        report.add(Verification::Malformed, QStringLiteral("pass.json is missing"));
        return std::nullopt;
    }
    // At loading's own cap; the manifest check hashes it too.
    const std::optional<QByteArray> bytes = files.read(passName, report, MaximumTextFileSize, true);
    if (!bytes)
        return std::nullopt;
    QJsonParseError firstError;
    QJsonParseError repairError;
    const QJsonDocument document = parsePassJson(*bytes, firstError, repairError);
    if (!document.isObject()) {
        report.add(Verification::Malformed, QStringLiteral("pass.json is not a JSON object"));
        return std::nullopt;
    }
    return document.object();
}

Bio memoryBio(const QByteArray &data)
{
    if (data.size() > INT_MAX)
        return Bio();
    return Bio(BIO_new_mem_buf(data.constData(), int(data.size())));
}

// Adds every certificate in data, one in DER or any number in PEM; how many it added.
int appendCertificates(STACK_OF(X509) * certificates, const QByteArray &data)
{
    const Bio bio = memoryBio(data);
    if (!bio || !certificates)
        return 0;
    const bool pem = data.contains("-----BEGIN");
    int count = 0;
    while (X509 *certificate = pem ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)
                                   : d2i_X509_bio(bio.get(), nullptr)) {
        if (!sk_X509_push(certificates, certificate)) {
            X509_free(certificate);
            break;
        }
        ++count;
        if (!pem)
            break;
    }
    return count;
}

// All PEM files of one resource directory, run together.
QByteArray resourceBundle(const QString &directoryPath)
{
    const QDir directory(directoryPath);
    QByteArray bundle;
    for (const QString &name : directory.entryList(QDir::Files, QDir::Name)) {
        QFile file(directory.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            bundle += file.readAll() + '\n';
    }
    return bundle;
}

QString asn1Text(const ASN1_STRING *string)
{
    unsigned char *utf8 = nullptr;
    const int length = string ? ASN1_STRING_to_UTF8(&utf8, string) : -1;
    if (length < 0)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

QDateTime asn1DateTime(const ASN1_TIME *time)
{
    struct tm parts = {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return QDateTime();
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
        QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString plainTime(const ASN1_TIME *time)
{
    return asn1DateTime(time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss 'UTC'"));
}

// The first entry of this kind in a certificate name; empty when there is none.
QString nameEntry(const X509_NAME *name, int nid)
{
    const int index = name ? X509_NAME_get_index_by_NID(name, nid, -1) : -1;
    const X509_NAME_ENTRY *entry = index < 0 ? nullptr : X509_NAME_get_entry(name, index);
    return entry ? asn1Text(X509_NAME_ENTRY_get_data(entry)) : QString();
}

// The common name, or the whole name on one line when it has none.
QString displayName(const X509_NAME *name)
{
    const QString commonName = nameEntry(name, NID_commonName);
    if (!commonName.isEmpty() || !name)
        return commonName;
    char buffer[256];
    return QString::fromUtf8(X509_NAME_oneline(name, buffer, sizeof buffer));
}

// The pass type identifier in Apple's extension 1.2.840.113635.100.6.1.16, a UTF-8
// string; empty when the certificate lacks it.
QString passTypeExtension(const X509 *certificate)
{
    const Asn1Object oid(OBJ_txt2obj("1.2.840.113635.100.6.1.16", 1));
    const int index = oid ? X509_get_ext_by_OBJ(certificate, oid.get(), -1) : -1;
    X509_EXTENSION *extension = index < 0 ? nullptr : X509_get_ext(certificate, index);
    const ASN1_OCTET_STRING *data = extension ? X509_EXTENSION_get_data(extension) : nullptr;
    if (!data)
        return QString();
    const unsigned char *cursor = ASN1_STRING_get0_data(data);
    const Asn1Type value(d2i_ASN1_TYPE(nullptr, &cursor, ASN1_STRING_length(data)));
    // Only these members of the value's union are strings.
    if (!value
        || (value->type != V_ASN1_UTF8STRING && value->type != V_ASN1_PRINTABLESTRING
            && value->type != V_ASN1_IA5STRING))
        return QString();
    return asn1Text(value->value.asn1_string);
}

QDateTime signingTime(CMS_SignerInfo *signerInfo)
{
    const int index = CMS_signed_get_attr_by_NID(signerInfo, NID_pkcs9_signingTime, -1);
    X509_ATTRIBUTE *attribute = index < 0 ? nullptr : CMS_signed_get_attr(signerInfo, index);
    const ASN1_TYPE *value = attribute ? X509_ATTRIBUTE_get0_type(attribute, 0) : nullptr;
    if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME))
        return QDateTime();
    return asn1DateTime(value->value.utctime);
}

// The anchors a chain must end at, the certificates that only help to build it, and who
// is who among them.
struct Trust
{
    Store anchors;
    Certificates helpers;
    Certificates builtInRoots;
    Certificates builtInIntermediates;
    Certificates callerAnchors;
};

Trust trust(CMS_ContentInfo *cms, const VerificationOptions &options,
    const BuiltInCertificates &builtIn, Report &report)
{
    Trust trust {Store(X509_STORE_new()), Certificates(CMS_get1_certs(cms)),
        Certificates(sk_X509_new_null()), Certificates(sk_X509_new_null()),
        Certificates(sk_X509_new_null())};
    appendCertificates(trust.builtInRoots.get(), builtIn.roots);
    appendCertificates(trust.builtInIntermediates.get(), builtIn.intermediates);
    for (qsizetype index = 0; index < options.extraAnchors.size(); ++index) {
        if (appendCertificates(trust.callerAnchors.get(), options.extraAnchors.at(index)) == 0)
            report.note(QStringLiteral("trust anchor %1 holds no certificate").arg(index + 1));
    }
    const auto addAnchors = [&trust](const STACK_OF(X509) * certificates) {
        for (int index = 0; trust.anchors && index < sk_X509_num(certificates); ++index)
            X509_STORE_add_cert(trust.anchors.get(), sk_X509_value(certificates, index));
    };
    if (!options.replaceBuiltInAnchors)
        addAnchors(trust.builtInRoots.get());
    addAnchors(trust.callerAnchors.get());
    // What the signature carries is never trusted: real packages carry the wrong
    // intermediate, or Apple's root itself.
    if (!trust.helpers)
        trust.helpers.reset(sk_X509_new_null());
    for (int index = 0; trust.helpers && index < sk_X509_num(trust.builtInIntermediates.get());
         ++index) {
        X509 *intermediate = sk_X509_value(trust.builtInIntermediates.get(), index);
        if (sk_X509_push(trust.helpers.get(), intermediate))
            X509_up_ref(intermediate);
    }
    return trust;
}

// Whether certificates hold one with the subject and key of certificate: a re-issue of an
// authority's certificate speaks for the same authority.
bool holdsAuthority(const STACK_OF(X509) * certificates, const X509 *certificate)
{
    for (int index = 0; certificates && index < sk_X509_num(certificates); ++index) {
        const X509 *candidate = sk_X509_value(certificates, index);
        if (X509_NAME_cmp(X509_get_subject_name(candidate), X509_get_subject_name(certificate)) == 0
            && EVP_PKEY_eq(X509_get0_pubkey(candidate), X509_get0_pubkey(certificate)) == 1)
            return true;
    }
    return false;
}

// Apple's roots issue certificates for much besides passes, and Pass Type ID certificates
// come from its Worldwide Developer Relations intermediates alone: a chain up to a built-in
// root, however the caller named it, must pass one of them. An anchor of the caller's own
// vouches for all it issued. Empty when the chain passes; otherwise why not.
QString builtInRootProblem(const Trust &trust, const STACK_OF(X509) * chain)
{
    for (int index = 0; index < sk_X509_num(chain); ++index) {
        const X509 *certificate = sk_X509_value(chain, index);
        if (index > 0 && holdsAuthority(trust.builtInIntermediates.get(), certificate))
            return QString();
        if (holdsAuthority(trust.builtInRoots.get(), certificate))
            return QLatin1String("the chain reaches \"")
                + displayName(X509_get_subject_name(certificate))
                + QLatin1String("\" without passing one of Apple's Worldwide Developer Relations "
                                "intermediates");
        if (holdsAuthority(trust.callerAnchors.get(), certificate))
            return QString();
    }
    return QString();
}

// Why a chain failed, naming the certificate at fault.
QString chainProblem(X509_STORE_CTX *context)
{
    const int error = X509_STORE_CTX_get_error(context);
    const X509 *certificate = X509_STORE_CTX_get_current_cert(context);
    if (!certificate)
        return QString::fromLatin1(X509_verify_cert_error_string(error));
    const QString name = u'"' + displayName(X509_get_subject_name(certificate)) + u'"';
    switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return name + QLatin1String(" is valid only until ")
            + plainTime(X509_get0_notAfter(certificate));
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return name + QLatin1String(" is valid only from ")
            + plainTime(X509_get0_notBefore(certificate));
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return name + QLatin1String(" was issued by \"")
            + displayName(X509_get_issuer_name(certificate))
            + QLatin1String("\", which is neither trusted nor known");
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return name + QLatin1String(" is a root that is not trusted");
    default:
        return name + QLatin1String(": ")
            + QString::fromLatin1(X509_verify_cert_error_string(error));
    }
}

// Empty when signer chains to an anchor at the given time; otherwise why not.
QString chainProblem(const Trust &trust, X509 *signer, const QDateTime &at)
{
    const StoreContext context(X509_STORE_CTX_new());
    if (!context || !trust.anchors
        || X509_STORE_CTX_init(context.get(), trust.anchors.get(), signer, trust.helpers.get())
            != 1)
        return QStringLiteral("the chain cannot be built");
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_time(parameters, time_t(at.toSecsSinceEpoch()));
    // The store holds anchors and nothing else, so this only lets a caller's anchor be an
    // intermediate or a signer's own certificate; Apple's intermediates stay helpers.
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    if (X509_verify_cert(context.get()) == 1)
        return builtInRootProblem(trust, X509_STORE_CTX_get0_chain(context.get()));
    return chainProblem(context.get());
}

// First the signer's key over the signed attributes, then manifest against the digest
// they hold, so that the finding can say which of the two failed.
void checkSignatureValue(
    CMS_ContentInfo *cms, CMS_SignerInfo *signerInfo, const QByteArray &manifest, Report &report)
{
    const bool signedAttributes = CMS_signed_get_attr_count(signerInfo) > 0;
    if (signedAttributes && CMS_SignerInfo_verify(signerInfo) != 1) {
        report.add(Verification::InvalidSignature,
            QStringLiteral("the signature does not match the signer's certificate"));
        return;
    }
    // Behind a buffer, as CMS_verify() leaks its own copy of a bare memory BIO whenever
    // the signature names a digest it does not know.
    Bio content(BIO_new(BIO_f_buffer()));
    Bio bytes = memoryBio(manifest);
    if (content && bytes)
        BIO_push(content.get(), bytes.release());
    if (!content || !BIO_next(content.get())
        || CMS_verify(cms, nullptr, nullptr, content.get(), nullptr,
               CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY)
            != 1)
        report.add(Verification::InvalidSignature,
            signedAttributes ? QStringLiteral("manifest.json changed since signing")
                             : QStringLiteral("the signature does not verify over manifest.json"));
}

QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(missing)") : u'"' + value + u'"';
}

void compareIdentity(Report &report, QLatin1String certificatePart, const QString &certified,
    QLatin1String key, const QString &claimed)
{
    if (!claimed.isEmpty() && certified == claimed)
        return;
    report.add(Verification::IdentityMismatch,
        QLatin1String("the signer certificate's ") + certificatePart + u' ' + shown(certified)
            + QLatin1String(" does not match pass.json's ") + key + u' ' + shown(claimed));
}

void checkSignature(const QByteArray &signature, const std::optional<QByteArray> &manifest,
    const std::optional<QJsonObject> &passObject, const VerificationOptions &options,
    const BuiltInCertificates &builtIn, Report &report, VerificationPrivate &result)
{
    const ErrorQueueGuard errorQueueGuard;
    const auto *cursor = reinterpret_cast<const unsigned char *>(signature.constData());
    const Cms cms(d2i_CMS_ContentInfo(nullptr, &cursor, long(signature.size())));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        report.add(Verification::InvalidSignature,
            QStringLiteral("signature is not a CMS signed-data structure"));
        return;
    }
    STACK_OF(CMS_SignerInfo) *signerInfos = CMS_get0_SignerInfos(cms.get());
    const int signerCount = signerInfos ? sk_CMS_SignerInfo_num(signerInfos) : 0;
    if (signerCount != 1) {
        report.add(Verification::InvalidSignature,
            QStringLiteral("signature has %1 signers instead of one").arg(signerCount));
        return;
    }
    CMS_SignerInfo *signerInfo = sk_CMS_SignerInfo_value(signerInfos, 0);
    result.signingTime = signingTime(signerInfo);
    const ASN1_OCTET_STRING *const *content = CMS_get0_content(cms.get());
    if (content && *content)
        report.note(QStringLiteral("the signature carries its own copy of manifest.json"));

    if (!manifest) {
        report.add(Verification::InvalidSignature,
            QStringLiteral("the signature cannot be checked without manifest.json"));
    }

    CMS_set1_signers_certs(cms.get(), nullptr, 0);
    X509 *signer = nullptr;
    CMS_SignerInfo_get0_algs(signerInfo, nullptr, &signer, nullptr, nullptr);
    if (!signer) {
        report.add(Verification::UntrustedSigner,
            QStringLiteral("the signature carries no certificate of its signer"));
        return;
    }
    if (manifest)
        checkSignatureValue(cms.get(), signerInfo, *manifest, report);

    const Trust anchorsAndHelpers = trust(cms.get(), options, builtIn, report);
    const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTimeUtc();
    const QString problemNow = chainProblem(anchorsAndHelpers, signer, now);
    result.chainValidNow = problemNow.isEmpty();
    if (!result.signingTime.isValid()) {
        report.note(QStringLiteral(
            "the signature states no signing time, so the chain was checked at the current time"));
        if (!problemNow.isEmpty())
            report.add(Verification::UntrustedSigner,
                QLatin1String("the signer's certificate chain is not valid now: ") + problemNow);
    } else if (const QString problem = chainProblem(anchorsAndHelpers, signer, result.signingTime);
               !problem.isEmpty()) {
        report.add(Verification::UntrustedSigner,
            QLatin1String("the signer's certificate chain is not valid at signing time: ")
                + problem);
    }

    const X509_NAME *subject = X509_get_subject_name(signer);
    result.passTypeIdentifier = nameEntry(subject, NID_userId);
    result.teamIdentifier = nameEntry(subject, NID_organizationalUnitName);
    result.organizationName = nameEntry(subject, NID_organizationName);
    if (!passObject)
        return;
    const QString passTypeIdentifier
        = passObject->value(QLatin1String("passTypeIdentifier")).toString();
    const QString teamIdentifier = passObject->value(QLatin1String("teamIdentifier")).toString();
    compareIdentity(report, QLatin1String("UID"), result.passTypeIdentifier,
        QLatin1String("passTypeIdentifier"), passTypeIdentifier);
    compareIdentity(report, QLatin1String("OU"), result.teamIdentifier,
        QLatin1String("teamIdentifier"), teamIdentifier);
    compareIdentity(report, QLatin1String("pass type extension"), passTypeExtension(signer),
        QLatin1String("passTypeIdentifier"), passTypeIdentifier);
}

} // namespace

const BuiltInCertificates &appleCertificates()
{
    static const BuiltInCertificates certificates = [] {
        registerCertificateResources();
        return BuiltInCertificates {
            resourceBundle(QStringLiteral(":/ostrel/certificates/roots")),
            resourceBundle(QStringLiteral(":/ostrel/certificates/intermediates")),
        };
    }();
    return certificates;
}

VerificationPrivate verifyPackage(const QByteArray &package, const VerificationOptions &options,
    const BuiltInCertificates &builtIn)
{
    VerificationPrivate result;
    Report report;
    QBuffer device;
    device.setData(package);
    device.open(QIODevice::ReadOnly);
    ZipArchive archive(&device);
    if (!archive.open(QIODevice::ReadOnly)) {
        report.add(Verification::Malformed,
            QLatin1String("the package cannot be opened: ") + archive.errorString());
    } else {
        PackageFiles files(archive.rootDirectory());
        const std::optional<QJsonObject> passObject = readPassObject(files, report);
        std::optional<QByteArray> manifest;
        if (files.contains(manifestName))
            manifest = files.read(manifestName, report, MaximumTextFileSize);
        else
            report.add(Verification::Tampered, QStringLiteral("manifest.json is missing"));
        if (manifest)
            checkManifest(files, *manifest, report);
        checkUnplacedEntries(archive, report);
        if (!files.contains(signatureName)) {
            report.add(Verification::Unsigned, QStringLiteral("the package has no signature"));
        } else if (const qint64 size = files.declaredSize(signatureName);
                   size > MaximumSignatureSize) {
            report.add(Verification::InvalidSignature,
                QStringLiteral("signature is too large to be one (%1 bytes)").arg(size));
        } else if (const std::optional<QByteArray> signature
            = files.read(signatureName, report, MaximumSignatureSize)) {
            checkSignature(*signature, manifest, passObject, options, builtIn, report, result);
        }
    }
    result.status = report.status();
    result.findings = report.findings();
    return result;
}

Verification::Verification()
    : d(std::make_shared<const VerificationPrivate>())
{ }

Verification::Verification(std::shared_ptr<const VerificationPrivate> data)
    : d(std::move(data))
{ }

Verification::Verification(const Verification &other) = default;
Verification::Verification(Verification &&other) noexcept = default;
Verification &Verification::operator=(const Verification &other) = default;
Verification &Verification::operator=(Verification &&other) noexcept = default;
Verification::~Verification() = default;

Verification Verification::verify(const QByteArray &package, const VerificationOptions &options)
{
    return Verification(std::make_shared<const VerificationPrivate>(
        verifyPackage(package, options, appleCertificates())));
}

Verification Verification::verify(const Pass &pass, const VerificationOptions &options)
{
    return verify(pass.rawData(), options);
}

Verification::Status Verification::status() const
{
    return d->status;
}

QString Verification::passTypeIdentifier() const
{
    return d->passTypeIdentifier;
}

QString Verification::teamIdentifier() const
{
    return d->teamIdentifier;
}

QString Verification::organizationName() const
{
    return d->organizationName;
}

QDateTime Verification::signingTime() const
{
    return d->signingTime;
}

bool Verification::isChainValidNow() const
{
    return d->chainValidNow;
}

QStringList Verification::findings() const
{
    return d->findings;
}

} // namespace Ostrel
