/*
 * Builds signed pass packages in memory, in good order and damaged in many ways, and checks what
 * verification says about each of them. A small certificate hierarchy is issued once before the
 * tests run, and the tests share it. The data functions assemble package bytes, options and
 * expected findings row by row, and the test functions of the same stem run verification and
 * compare. Nearly all expectations are exact finding texts in exact order, so rewording or
 * reordering a finding breaks rows here. Time is pinned for the table rows, which keeps expiry
 * results independent of the clock.
 */
#include "archive/ziparchive_p.h"
#include "pass.h"
#include "pass_p.h"
#include "testpki.h"
#include "verification.h"
#include "verification_p.h"
#include "zipwriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTest>

#include <openssl/cms.h>
#include <openssl/err.h>

#include <memory>

using namespace Ostrel;
using namespace TestPki;

namespace {

// What the table's chains are checked against as "now"; their passes were signed at signedAt.
const QDateTime now = utc(2030, 1, 1);

// The description is pasted into the JSON text without escaping, so it must hold no quotes or
// backslashes. The two identifiers come from the same constants that signerDetails() expects back
// from the signer's certificate, which is why an ordinary leaf passes the identity check.
QByteArray passJson(const QByteArray &description = "Ticket")
{
    return R"({"formatVersion": 1, "passTypeIdentifier": ")" + passTypeIdentifier
        + R"(", "teamIdentifier": ")" + teamIdentifier + R"(", "serialNumber": "1",
        "organizationName": "Example", "description": ")"
        + description + R"(", "eventTicket": {}})";
}

// Callers pick files by position, so the order is fixed: index 0 is pass.json, 1 is icon.png and 2
// is the strings file in its language folder. For example, mid(1) drops pass.json, and
// writer.entry(0) is pass.json when these are added first.
Files packageFiles()
{
    return {{"pass.json", passJson()}, {"icon.png", "not really a picture"},
        {"de.lproj/pass.strings", R"("Ticket" = "Karte";)"}};
}

// Two separate hierarchies. One root issued two intermediates, and the foreign root issued one of
// its own, which testOptions() does not trust.
struct Pki
{
    Party root;
    Party intermediate;
    // Issued by root as well, for chains that must run through intermediate.
    Party otherIntermediate;
    Party foreignRoot;
    Party foreignIntermediate;

    // A null issuer means the ordinary intermediate. A leaf from another issuer needs a Signing
    // that carries that issuer's certificate, or the chain has a gap unless verification knows the
    // issuer already.
    Party leaf(const LeafRequest &request = LeafRequest(), const Party *issuer = nullptr) const
    {
        return passTypeCertificate(request, issuer ? *issuer : intermediate);
    }

    // The package of packageFiles(), signed over its own manifest.
    QByteArray package(const Party &signer, const Signing &signing) const
    {
        return signedPackage(packageFiles(), signer, signing);
    }
    // Carries the ordinary intermediate whoever issued the signer, so it suits leaves made with
    // the default issuer. The signer's own certificate is not listed in carried; a separate flag,
    // carriesSigner, governs it.
    QByteArray package(const Party &signer) const
    {
        Signing signing;
        signing.carried = {intermediate.certificate};
        return package(signer, signing);
    }
};

// Issuers come before what they issue, because issue() is handed a pointer to the issuing party.
// The roots have no issuer and pass null.
Pki makePki()
{
    Pki pki;
    pki.root = issue(authority("Test Root"), nullptr);
    pki.intermediate = issue(authority("Test Intermediate"), &pki.root);
    pki.otherIntermediate = issue(authority("Other Intermediate"), &pki.root);
    pki.foreignRoot = issue(authority("Foreign Root"), nullptr);
    pki.foreignIntermediate = issue(authority("Foreign Intermediate"), &pki.foreignRoot);
    return pki;
}

// The quotation marks are part of the text, since findings put certificate names in quotes.
const QString leafName = QStringLiteral("\"Pass Type ID: pass.org.example.ticket\"");

// The shared opening of a chain finding. The problem is appended as it stands, so it has to bring
// its own quotes around names.
QString notValidAtSigningTime(const QString &problem)
{
    return QLatin1String("the signer's certificate chain is not valid at signing time: ") + problem;
}

} // namespace

// Qt Test runs initTestCase() first and then the other private slots in the order of their
// declaration, calling each _data function before its test. A _data function must keep the name of
// its test, or the test runs without rows.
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

    // Filled by initTestCase() and only read afterwards, so a test must not alter it: later ones
    // rely on the same certificates.
    Pki m_pki;
    // The test root and intermediate in place of Apple's.
    BuiltInCertificates m_standIns;
};

// Trusts the test root as the caller's own anchor, on top of the built-in ones. Without the pinned
// time, isChainValidNow() would change its answer as the test certificates age.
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
    // Copies certificates out of m_pki, so it must come after makePki(). The root goes first and
    // the intermediate second; swapped, the test root would no longer stand in as a built-in root.
    m_standIns = {pem(m_pki.root.certificate), pem(m_pki.intermediate.certificate)};
}

// Status and chainValidNow are judged at different times: the status at the stated signing time,
// chainValidNow at the pinned 2030-01-01. The validity rows below only work while signedAt lies
// between 2019-01-01 and 2021-01-01.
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
    // The signature covers the manifest's bytes, and the manifest covers the files by hash. Rows
    // that reuse this pair with other files therefore keep a matching signature and fail on the
    // file hashes alone.
    const QByteArray manifest = manifestOf(packageFiles());
    const QByteArray signature = sign(manifest, leaf, signing);

    QTest::newRow("valid") << pki.package(leaf) << Verification::Valid << QStringList() << true;
    {
        // SHA-1 is used twice here, for the leaf certificate's own signature and for the digest of
        // the CMS signature. Both have to be accepted. Copying signing keeps the intermediate
        // carried, so nothing else differs from the valid row.
        LeafRequest request;
        request.digest = EVP_sha1();
        Signing sha1 = signing;
        sha1.digest = EVP_sha1();
        QTest::newRow("SHA-1 digest and certificate signature")
            << pki.package(pki.leaf(request), sha1) << Verification::Valid << QStringList() << true;
    }
    {
        // CMS can name a signer by issuer and serial number or by subject key identifier. Either
        // has to lead to the same carried leaf.
        Signing byKey = signing;
        byKey.bySubjectKeyIdentifier = true;
        QTest::newRow("signer named by subject key identifier")
            << pki.package(leaf, byKey) << Verification::Valid << QStringList() << true;
    }
    {
        // Upper-case digits change the manifest's bytes, so this manifest needs its own signature;
        // the shared one would fail. The row then shows that hashes are compared without regard to
        // case.
        const QByteArray upperCase = manifestOf(packageFiles(), true);
        QTest::newRow("upper-case hex in the manifest")
            << packageOf(packageFiles(), upperCase, sign(upperCase, leaf, signing))
            << Verification::Valid << QStringList() << true;
    }
    {
        // A finding need not spoil the status: this package stays Valid although something is
        // reported.
        Signing attached = signing;
        attached.attached = true;
        QTest::newRow("manifest.json also inside the signature")
            << packageOf(packageFiles(), manifest, sign(manifest, leaf, attached))
            << Verification::Valid
            << QStringList {QStringLiteral("the signature carries its own copy of manifest.json")}
            << true;
    }
    {
        // With no stated time the chain is checked at options.now. The default leaf is still valid
        // in 2030, so the result is Valid, with a finding that says which time was used.
        Signing noTime = signing;
        noTime.signingTime.reset();
        QTest::newRow("no signing time: the chain is checked now")
            << pki.package(leaf, noTime) << Verification::Valid
            << QStringList {QStringLiteral("the signature states no signing time, so the chain "
                                           "was checked at the current time")}
            << true;
    }

    // Used again further down for a foreign manifest and for the row with two problems. Only the
    // description differs, so the identifiers still match the certificate and no identity finding
    // joins the expected one.
    Files changed = packageFiles();
    changed[0].second = passJson("Changed ticket");
    QTest::newRow("a file changed")
        << packageOf(changed, manifest, signature) << Verification::Tampered
        << QStringList {QStringLiteral("pass.json changed since signing")} << true;
    // Findings name a file by its full path in the archive, folder included.
    Files changedStrings = packageFiles();
    changedStrings[2].second = R"("Ticket" = "Fahrkarte";)";
    QTest::newRow("a file in a language folder changed")
        << packageOf(changedStrings, manifest, signature) << Verification::Tampered
        << QStringList {QStringLiteral("de.lproj/pass.strings changed since signing")} << true;
    QTest::newRow("a file not in the manifest")
        << packageOf(packageFiles() + Files {{"thumbnail@2x.png", "extra"}}, manifest, signature)
        << Verification::Tampered
        << QStringList {QStringLiteral("thumbnail@2x.png is not in the manifest")} << true;
    // Joins index 0 with everything from index 2 on, which leaves out icon.png at index 1. The
    // manifest still lists it.
    QTest::newRow("a listed file missing")
        << packageOf(packageFiles().mid(0, 1) + packageFiles().mid(2), manifest, signature)
        << Verification::Tampered << QStringList {QStringLiteral("icon.png is listed but missing")}
        << true;
    {
        // Readers in which the last entry of a name wins show the forgery.
        QByteArray forged = passJson();
        forged.replace("\"Example\"", "\"Attacker Ltd\"");
        const Files hidden {
            {"pass.json", forged}, {"icon.png", "another picture"}, {"icon.png/evil.png", "evil"}};
        // The signed files come first and the hidden entries last. The first entry of each name
        // still has the right hash, so the forgery shows only as duplicates. The third entry would
        // need icon.png to be a folder, but that name is already taken by a file. Putting the
        // hidden entries first would test something else.
        QTest::newRow("entries hidden behind signed ones")
            << ZipWriter::archive(packageFiles()
                   + Files {{"manifest.json", manifest}, {"signature", signature}} + hidden)
            << Verification::Tampered
            << QStringList {QStringLiteral("pass.json appears more than once in the archive"),
                   QStringLiteral("icon.png appears more than once in the archive"),
                   QStringLiteral("icon.png/evil.png is hidden by another entry")}
            << true;
    }
    QTest::newRow("macOS metadata is reported, not tampering")
        << packageOf(packageFiles() + Files {{"__MACOSX/._pass.json", "fork"}}, manifest, signature)
        << Verification::Valid
        << QStringList {QStringLiteral(
               "__MACOSX/._pass.json is not in the manifest (macOS metadata, ignored)")}
        << true;

    {
        // The files agree with the manifest in the package, and the signature is sound for a
        // different manifest. Only the link between the two is broken, so the finding concerns
        // manifest.json and the status is InvalidSignature, not Tampered.
        const QByteArray otherManifest = manifestOf(changed);
        QTest::newRow("a signature over another manifest")
            << packageOf(packageFiles(), manifest, sign(otherManifest, leaf, signing))
            << Verification::InvalidSignature
            << QStringList {QStringLiteral("manifest.json changed since signing")} << true;
    }
    {
        // The DER ends inside the signature value.
        QByteArray damaged = signature;
        // Flipping the lowest bit of the last byte leaves every length intact, so the structure
        // still parses and its recorded digest still fits the manifest. Only the check against the
        // signer's key fails, which gives another finding than the row above.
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
        // The encoded identifier is 11 bytes long, so its last byte sits 10 after the start of the
        // first match. Changing 01 to 7f there keeps the length, and the data around it still
        // parses.
        unknownDigest[unknownDigest.indexOf(sha256) + sha256.size() - 1] = '\x7f';
        QTest::newRow("an unknown digest in the signed data")
            << packageOf(packageFiles(), manifest, unknownDigest) << Verification::InvalidSignature
            << QStringList {QStringLiteral("manifest.json changed since signing")} << true;
    }

    {
        // Carrying the root completes the chain but does not make it trusted. The last row of this
        // table leaves the root out and gets a different finding, because the chain then stops at
        // the intermediate.
        Signing foreign;
        foreign.carried = {pki.foreignIntermediate.certificate, pki.foreignRoot.certificate};
        QTest::newRow("a foreign root, carried in the signature")
            << pki.package(pki.leaf(LeafRequest(), &pki.foreignIntermediate), foreign)
            << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                   QStringLiteral("\"Foreign Root\" is a root that is not trusted"))}
            << false;
    }
    {
        // Expiry after signing does no harm to the status: the leaf ended in 2021, after the
        // signing time, so the package is Valid while the chain is not valid in 2030.
        LeafRequest expiredNow;
        expiredNow.validUntil = utc(2021, 1, 1);
        QTest::newRow("a leaf expired now but valid at signing time")
            << pki.package(pki.leaf(expiredNow)) << Verification::Valid << QStringList() << false;
        // The reverse case. The leaf begins in 2021, after signing, so the signer is untrusted,
        // yet the chain is valid at the pinned time. This is why the last column is true beside a
        // failing status.
        LeafRequest early;
        early.validFrom = utc(2021, 1, 1);
        QTest::newRow("a leaf not yet valid at signing time")
            << pki.package(pki.leaf(early)) << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                   leafName + QLatin1String(" is valid only from 2021-01-01 00:00:00 UTC"))}
            << true;
        // Over before signing and still over in 2030, so both answers are negative.
        LeafRequest late;
        late.validFrom = utc(2018, 1, 1);
        late.validUntil = utc(2019, 1, 1);
        QTest::newRow("a leaf expired at signing time")
            << pki.package(pki.leaf(late)) << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(
                   leafName + QLatin1String(" is valid only until 2019-01-01 00:00:00 UTC"))}
            << false;
    }
    {
        // Neither the leaf nor the intermediate is carried. With no certificate there is no chain
        // to build and no identity to compare, so a single finding is expected.
        Signing bare;
        bare.carriesSigner = false;
        QTest::newRow("a signature that carries no certificates")
            << pki.package(leaf, bare) << Verification::UntrustedSigner
            << QStringList {QStringLiteral("the signature carries no certificate of its signer")}
            << false;
        // A default Signing carries the leaf but not its issuer. The test root is trusted, but
        // nothing links the leaf to it. In anchors_data() the same kind of signature succeeds,
        // because there the intermediate is built in.
        Signing leafOnly;
        QTest::newRow("a signature without the intermediate")
            << pki.package(leaf, leafOnly) << Verification::UntrustedSigner
            << QStringList {notValidAtSigningTime(leafName
                   + QLatin1String(" was issued by \"Test Intermediate\", which is neither "
                                   "trusted nor known"))}
            << false;
    }

    {
        // Each leaf in this block departs from the pass in one field and is otherwise properly
        // issued, so the chain stays valid and just one identity finding appears. UID and the
        // extension are compared with passTypeIdentifier, OU with teamIdentifier.
        LeafRequest uid;
        uid.uid = "pass.org.example.other";
        QTest::newRow("UID names another pass type")
            << pki.package(pki.leaf(uid)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral(
                   "the signer certificate's UID \"pass.org.example.other\" does not match "
                   "pass.json's passTypeIdentifier \"pass.org.example.ticket\"")}
            << true;
        LeafRequest team;
        team.team = "OTHERTEAM1";
        QTest::newRow("OU names another team")
            << pki.package(pki.leaf(team)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral("the signer certificate's OU \"OTHERTEAM1\" does not "
                                           "match pass.json's teamIdentifier \"TEAM123456\"")}
            << true;
        LeafRequest extension;
        extension.passTypeExtension = "Le Rendez Vous";
        QTest::newRow("extension names another pass type")
            << pki.package(pki.leaf(extension)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral(
                   "the signer certificate's pass type extension \"Le Rendez Vous\" does not "
                   "match pass.json's passTypeIdentifier \"pass.org.example.ticket\"")}
            << true;
        // Resetting leaves the extension out of the certificate. Its absence counts as a mismatch,
        // and the finding says (missing) without quotes, unlike a value.
        LeafRequest noExtension;
        noExtension.passTypeExtension.reset();
        QTest::newRow("no pass type extension")
            << pki.package(pki.leaf(noExtension)) << Verification::IdentityMismatch
            << QStringList {QStringLiteral(
                   "the signer certificate's pass type extension (missing) does not match "
                   "pass.json's passTypeIdentifier \"pass.org.example.ticket\"")}
            << true;
    }

    // std::nullopt leaves the signature entry out, while the manifest is still there and correct.
    QTest::newRow("no signature") << packageOf(packageFiles(), manifest, std::nullopt)
                                  << Verification::Unsigned
                                  << QStringList {QStringLiteral("the package has no signature")}
                                  << false;
    QTest::newRow("garbage signature")
        << packageOf(packageFiles(), manifest, QByteArray("\x30\x82\x01\x00 garbage"))
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("signature is not a CMS signed-data structure")} << false;
    {
        // Two independent problems in one package. The signer's finding precedes the changed
        // file's, and the status follows the first, so UntrustedSigner outranks Tampered.
        Signing foreign;
        foreign.carried = {pki.foreignIntermediate.certificate};
        QTest::newRow("changed and untrusted: findings in the order of the statuses")
            << packageOf(changed, manifest,
                   sign(manifest, pki.leaf(LeafRequest(), &pki.foreignIntermediate), foreign))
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
    // A failed QCOMPARE leaves the function at once. With findings first, a failure shows the
    // texts that explain a wrong status, not just the two status values.
    QCOMPARE(verification.findings(), findings);
    QCOMPARE(verification.status(), status);
    QCOMPARE(verification.isChainValidNow(), chainValidNow);
}

// Broken, incomplete or oversized input: verification has to return a status and findings for all
// of it. Where a row is about something other than the signature, the altered manifest is signed
// afresh, so that no signature finding mixes in.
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
    // A missing manifest is a finding but does not decide the status by itself. Here the absent
    // signature does, giving Unsigned; in the next row a signature that cannot be checked gives
    // InvalidSignature.
    QTest::newRow("no manifest and no signature")
        << ZipWriter::archive(packageFiles()) << Verification::Unsigned
        << QStringList {QStringLiteral("the package has no signature"),
               QStringLiteral("manifest.json is missing")};
    QTest::newRow("a signature but no manifest")
        << ZipWriter::archive(packageFiles() + Files {{"signature", signature}})
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("the signature cannot be checked without manifest.json"),
               QStringLiteral("manifest.json is missing")};
    // An empty array is valid JSON of the wrong kind, while the next row's text breaks off
    // halfway. Both end in the same finding.
    QTest::newRow("manifest that is an array")
        << packageOf(packageFiles(), "[]", sign("[]", leaf, signing)) << Verification::Malformed
        << QStringList {QStringLiteral("manifest.json is not a JSON object")};
    QTest::newRow("manifest that is no JSON")
        << packageOf(packageFiles(), "{\"pass.json\": ", sign("{\"pass.json\": ", leaf, signing))
        << Verification::Malformed
        << QStringList {QStringLiteral("manifest.json is not a JSON object")};
    {
        // One value is a number, the other a string of 39 hex digits where a SHA-1 hash has 40.
        // QJsonObject keeps its keys sorted, which puts icon.png before pass.json in the findings.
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
        // The manifest is made from the files that remain, so nothing listed is missing. The
        // finding comes from the rule that a package needs a pass.json.
        const Files noPass = packageFiles().mid(1);
        const QByteArray noPassManifest = manifestOf(noPass);
        QTest::newRow("no pass.json")
            << packageOf(noPass, noPassManifest, sign(noPassManifest, leaf, signing))
            << Verification::Malformed << QStringList {QStringLiteral("pass.json is missing")};
        // The manifest is rebuilt for the altered file, so its hash matches and only its content
        // is at fault.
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
        // Entry 0 is pass.json, the first one added. The value must be overwritten before bytes()
        // assembles the archive. An entry that cannot be read is reported as such, with no second
        // finding about its hash.
        writer.entry(0).crc = 0x12345678;
        QTest::newRow("an entry with a wrong CRC")
            << writer.bytes() << Verification::Malformed
            << QStringList {QStringLiteral("pass.json cannot be read (CRC mismatch)")};
    }
    // 10 * 1024 * 1024 is the 10485760 that the finding quotes. The size alone decides here, which
    // is why the text differs from the one for unparsable signatures.
    QTest::newRow("a signature of 10 MiB")
        << packageOf(packageFiles(), manifest, QByteArray(10 * 1024 * 1024, '\x30'))
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("signature is too large to be one (10485760 bytes)")};
    QTest::newRow("a truncated signature")
        << packageOf(packageFiles(), manifest, signature.left(signature.size() / 2))
        << Verification::InvalidSignature
        << QStringList {QStringLiteral("signature is not a CMS signed-data structure")};
    {
        // This is well-formed CMS, but of the plain data type with no signer, so parsing succeeds
        // and the type has to be checked too. Without CMS_STREAM, CMS_data_create() reads the
        // content during the call, so the BIO can be freed right after it.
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
        // The name comes to 20000 * 2 + 4 = 40004 bytes, which still fits the 16-bit name length
        // of a ZIP entry.
        for (int level = 0; level < 20000; ++level)
            deep += "d/";
        deep += "file";
        QTest::newRow("a deeply nested file")
            << packageOf(packageFiles() + Files {{deep, "x"}}, manifest, signature)
            << Verification::Tampered
            << QStringList {QString::fromLatin1(deep)
                   + QLatin1String(" has a name too long or too deep to check")};
    }

    // Signs whatever manifest it is given, so the signature fits even a malformed one and the rows
    // below show only the problem they are about.
    const auto signedWith = [&](const Files &files, const QByteArray &manifestBytes) {
        return packageOf(files, manifestBytes, sign(manifestBytes, leaf, signing));
    };
    {
        // Each inflates all of its 64 MiB before its CRC fails. The budget is charged with
        // the declared size before reading, so only as many are read as it holds, less one
        // for the small files read first.
        const QByteArray chunk
            = ZipWriter::deflated(QByteArray(1 << 20, '\0'), ZipWriter::Ending::Flushed);
        // One compressed MiB of zeros is repeated once for each MiB of the entry limit, so no
        // full-size block has to be compressed. The flushed chunks can follow one another in one
        // deflate stream, and the empty piece at the end closes it.
        const QByteArray payload
            = chunk.repeated(MaximumZipEntrySize >> 20) + ZipWriter::deflated(QByteArray());
        // With a budget of eight entry sizes, for instance, this would be 7: the first seven big
        // entries are read and fail on their CRC, and the loop below adds ten in all.
        const qint64 readable = MaximumCheckedBytes / MaximumZipEntrySize - 1;
        ZipWriter writer;
        QJsonObject hashes = QJsonDocument::fromJson(manifest).object();
        QStringList findings;
        for (int index = 0; index < readable + 3; ++index) {
            const QByteArray name = "big" + QByteArray::number(index) + ".bin";
            // Added empty, then given a payload, checksum and size by hand, so the header's claims
            // are under the test's control. The declared size has to be the full limit, since that
            // is what the budget is charged with.
            ZipWriter::Entry &entry = writer.entry(writer.add(name, QByteArray()));
            entry.payload = payload;
            entry.crc = 1;
            entry.uncompressedSize = uint32_t(MaximumZipEntrySize);
            // Forty zeros have the form of a SHA-1 hash, so the manifest itself raises no finding.
            // The value is not expected to match anything.
            hashes.insert(QString::fromLatin1(name), QString(40, u'0'));
            if (index < readable)
                findings.append(
                    QString::fromLatin1(name) + QLatin1String(" cannot be read (CRC mismatch)"));
        }
        // Three entries lie beyond the budget, but the expected list names the problem once, not
        // once per entry.
        findings.append(QStringLiteral("the package is too large to check"));
        const QByteArray bigManifest = QJsonDocument(hashes).toJson();
        for (const auto &[name, content] : packageFiles())
            writer.add(name, content);
        // The manifest can be added only now, because the loop above was still collecting its
        // hashes.
        writer.add("manifest.json", bigManifest);
        writer.add("signature", sign(bigManifest, leaf, signing));
        QTest::newRow("entries failing after 64 MiB each, charged before reading")
            << writer.bytes() << Verification::Malformed << findings;
    }
    {
        // Loading stops at this size, so a check must not vouch for more.
        Files largePass = packageFiles();
        // Padding with spaces keeps the JSON valid, and the manifest is made from the padded file,
        // so the hash fits as well. The length, one byte over the limit, is the only thing wrong.
        largePass[0].second = passJson().leftJustified(MaximumTextFileSize + 1, ' ');
        QTest::newRow("pass.json larger than loading reads")
            << signedWith(largePass, manifestOf(largePass)) << Verification::Malformed
            << QStringList {
                   QStringLiteral("pass.json is too large to be read (%1 bytes; at most %2)")
                       .arg(MaximumTextFileSize + 1)
                       .arg(MaximumTextFileSize)};
        // A manifest that is too large is not available to the signature check either, hence the
        // second finding. The status is Malformed here, whereas a manifest that is absent
        // altogether leaves it at InvalidSignature.
        QTest::newRow("manifest.json larger than loading reads")
            << signedWith(packageFiles(), manifest.leftJustified(MaximumTextFileSize + 1, ' '))
            << Verification::Malformed
            << QStringList {
                   QStringLiteral("manifest.json is too large to be read (%1 bytes; at most %2)")
                       .arg(MaximumTextFileSize + 1)
                       .arg(MaximumTextFileSize),
                   QStringLiteral("the signature cannot be checked without manifest.json")};
    }
    {
        // The most severe problem, found last, still comes first and sets the status.
        QJsonObject hashes = QJsonDocument::fromJson(manifest).object();
        // The name zz.png sorts after all the missing ones, so its problem is met last, yet it is
        // expected at the head of the list.
        QStringList findings {QStringLiteral("manifest.json gives no SHA-1 hash for zz.png")};
        const int missing = MaximumFindings + 10;
        for (int index = 0; index < missing; ++index) {
            // Padding to three digits makes alphabetical order equal to numeric order: missing002
            // comes before missing010. The object iterates by key, so unpadded names would turn up
            // in another order than the loop expects.
            const QString name
                = QStringLiteral("missing%1.png").arg(index, 3, 10, QLatin1Char('0'));
            hashes.insert(name, QString(40, u'0'));
            if (findings.size() < MaximumFindings)
                findings.append(name + QLatin1String(" is listed but missing"));
        }
        hashes.insert(QStringLiteral("zz.png"), 42);
        // There are missing + 1 findings in all, and MaximumFindings of them are listed. With
        // missing at MaximumFindings + 10, the remainder is 11, so the closing line reads "and 11
        // more findings".
        findings.append(QStringLiteral("and %1 more findings").arg(missing + 1 - MaximumFindings));
        QTest::newRow("more findings than are listed")
            << signedWith(packageFiles(), QJsonDocument(hashes).toJson()) << Verification::Malformed
            << findings;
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

// Varies whom verification trusts, while the packages themselves stay intact. Rows may expect
// trust problems only, because anchors() derives the status from whether findings is empty.
void VerificationTest::anchors_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QList<QByteArray>>("extraAnchors");
    QTest::addColumn<bool>("replaceBuiltInAnchors");
    // The test root and intermediate built in as Apple's are.
    QTest::addColumn<bool>("testCertificatesBuiltIn");
    QTest::addColumn<QStringList>("findings");

    const QByteArray package = m_pki.package(m_pki.leaf());
    const QString untrustedIntermediate = notValidAtSigningTime(QStringLiteral(
        "\"Test Intermediate\" was issued by \"Test Root\", which is neither trusted nor known"));

    QTest::newRow("test root in PEM") << package << QList<QByteArray> {pem(m_pki.root.certificate)}
                                      << true << false << QStringList();
    QTest::newRow("test root in DER") << package << QList<QByteArray> {der(m_pki.root.certificate)}
                                      << false << false << QStringList();
    // Both certificates stand in a single byte array and the one that matters is second, so
    // reading must go on past the first.
    QTest::newRow("two anchors in one PEM")
        << package
        << QList<QByteArray> {pem(m_pki.foreignRoot.certificate) + pem(m_pki.root.certificate)}
        << true << false << QStringList();
    // Trust may end at an intermediate: the test root is not among the anchors here, and the chain
    // need not reach it.
    QTest::newRow("an intermediate as the anchor")
        << package << QList<QByteArray> {pem(m_pki.intermediate.certificate)} << true << false
        << QStringList();
    QTest::newRow("Apple's roots only")
        << package << QList<QByteArray>() << false << false << QStringList {untrustedIntermediate};
    // Replacing the built-in anchors with an empty list leaves nothing trusted at all.
    QTest::newRow("no anchors at all")
        << package << QList<QByteArray>() << true << false << QStringList {untrustedIntermediate};
    // Anchors are numbered from 1 in the findings. Unusable ones do not stop the check: the chain
    // finding still comes first, followed by one finding for each bad anchor.
    QTest::newRow("an anchor that is no certificate")
        << package << QList<QByteArray> {"-----BEGIN CERTIFICATE-----\nAAAA\n", "junk"} << true
        << false
        << QStringList {untrustedIntermediate,
               QStringLiteral("trust anchor 1 holds no certificate"),
               QStringLiteral("trust anchor 2 holds no certificate")};

    // A leaf naming Apple's G6 intermediate (an elliptic-curve key, like the test keys) as its
    // issuer, but signed by a test key: the built-in intermediate and root complete the chain,
    // and only the leaf's own signature fails. Without Apple's roots the chain stops at G6.
    LeafRequest claimsApple;
    // The name has to equal the built-in intermediate's subject, including the order of its parts,
    // or the issuer would not be found and the finding would be a different one.
    claimsApple.issuerName = NameEntries {
        {NID_commonName, "Apple Worldwide Developer Relations Certification Authority"},
        {NID_organizationalUnitName, "G6"}, {NID_organizationName, "Apple Inc."},
        {NID_countryName, "US"}};
    Signing in2024;
    // The chain is judged at the signing time, so this date has to fall within the validity of the
    // built-in certificates. Otherwise the finding would be about dates instead of the signature.
    in2024.signingTime = utc(2024, 6, 1);
    const QByteArray claimsApplePackage = m_pki.package(m_pki.leaf(claimsApple), in2024);
    QTest::newRow("a leaf claiming Apple's G6 intermediate")
        << claimsApplePackage << QList<QByteArray>() << false << false
        << QStringList {
               notValidAtSigningTime(leafName + QLatin1String(": certificate signature failure"))};
    // The package carries no intermediate, yet the finding starts from it. Replacing the anchors
    // thus takes away the built-in roots only, while the built-in intermediates remain available
    // for building chains.
    QTest::newRow("a leaf claiming Apple's G6 intermediate, Apple's roots replaced")
        << claimsApplePackage << QList<QByteArray> {pem(m_pki.root.certificate)} << true << false
        << QStringList {notValidAtSigningTime(QStringLiteral(
               "\"Apple Worldwide Developer Relations Certification Authority\" was issued by "
               "\"Apple Root CA - G3\", which is neither trusted nor known"))};

    // With the test root built in as Apple's roots are, a chain up to it must run through the
    // built-in intermediate; any other that the root issued, carried in the signature, is
    // refused. The caller's own anchors vouch for whatever they issued.
    const QString notThroughIntermediate = notValidAtSigningTime(
        QStringLiteral("the chain reaches \"Test Root\" without passing one of Apple's "
                       "Worldwide Developer Relations intermediates"));
    Signing carriesOther;
    carriesOther.carried = {m_pki.otherIntermediate.certificate};
    const QByteArray otherPackage
        = m_pki.package(m_pki.leaf(LeafRequest(), &m_pki.otherIntermediate), carriesOther);
    QTest::newRow("through the built-in intermediate, carried")
        << package << QList<QByteArray>() << false << true << QStringList();
    // The built-in intermediate fills the gap that the signature leaves.
    QTest::newRow("through the built-in intermediate, not carried") << m_pki.package(m_pki.leaf(),
        Signing()) << QList<QByteArray>() << false << true << QStringList();
    QTest::newRow("through another intermediate of the built-in root")
        << otherPackage << QList<QByteArray>() << false << true
        << QStringList {notThroughIntermediate};
    QTest::newRow("issued by the built-in root itself")
        << m_pki.package(m_pki.leaf(LeafRequest(), &m_pki.root), Signing()) << QList<QByteArray>()
        << false << true << QStringList {notThroughIntermediate};
    // Naming the built-in root as an own anchor does not lift the demand for a built-in
    // intermediate. The next row shows the same when the built-in anchors are replaced by a copy
    // of that root: the rule goes with the certificate, not with the way it was supplied.
    QTest::newRow("through another intermediate, the built-in root also the caller's anchor")
        << otherPackage << QList<QByteArray> {pem(m_pki.root.certificate)} << false << true
        << QStringList {notThroughIntermediate};
    QTest::newRow("through another intermediate, the built-in root replaced by a copy")
        << otherPackage << QList<QByteArray> {pem(m_pki.root.certificate)} << true << true
        << QStringList {notThroughIntermediate};
    // Here the caller vouches for the intermediate itself, so the chain may end there and the rule
    // about the built-in root does not apply.
    QTest::newRow("through another intermediate that the caller trusts")
        << otherPackage << QList<QByteArray> {pem(m_pki.otherIntermediate.certificate)} << false
        << true << QStringList();
    // The foreign root is not built in, so its intermediates are under no restriction once the
    // caller trusts it.
    Signing carriesForeign;
    carriesForeign.carried = {m_pki.foreignIntermediate.certificate};
    QTest::newRow("through an intermediate of the caller's own root")
        << m_pki.package(m_pki.leaf(LeafRequest(), &m_pki.foreignIntermediate), carriesForeign)
        << QList<QByteArray> {pem(m_pki.foreignRoot.certificate)} << false << true << QStringList();
}

void VerificationTest::anchors()
{
    QFETCH(QByteArray, package);
    QFETCH(QList<QByteArray>, extraAnchors);
    QFETCH(bool, replaceBuiltInAnchors);
    QFETCH(bool, testCertificatesBuiltIn);
    QFETCH(QStringList, findings);

    VerificationOptions options;
    options.extraAnchors = extraAnchors;
    options.replaceBuiltInAnchors = replaceBuiltInAnchors;
    options.now = now;
    const VerificationPrivate verification = verifyPackage(
        package, options, testCertificatesBuiltIn ? m_standIns : appleCertificates());
    QCOMPARE(verification.findings, findings);
    QCOMPARE(verification.status,
        findings.isEmpty() ? Verification::Valid : Verification::UntrustedSigner);
}

void VerificationTest::signerDetails()
{
    const Verification verification
        = Verification::verify(m_pki.package(m_pki.leaf()), testOptions());
    QCOMPARE(verification.status(), Verification::Valid);
    QCOMPARE(verification.passTypeIdentifier(), QString::fromLatin1(passTypeIdentifier));
    QCOMPARE(verification.teamIdentifier(), QString::fromLatin1(teamIdentifier));
    // The pass.json of these packages says "Example", so this value shows that the name is read
    // from the signer's certificate and not from the pass.
    QCOMPARE(verification.organizationName(), QStringLiteral("Example Tickets"));
    QCOMPARE(verification.signingTime(), signedAt);
    // Comparing two QDateTime values compares moments, so the line above would also pass for local
    // time. The time specification needs a check of its own.
    QCOMPARE(verification.signingTime().timeSpec(), Qt::UTC);

    // An unsigned package has no signer to describe.
    const Verification unsigned_ = Verification::verify(ZipWriter::archive(packageFiles()));
    QVERIFY(unsigned_.passTypeIdentifier().isEmpty());
    QVERIFY(unsigned_.organizationName().isEmpty());
    // An invalid QDateTime is how a missing signing time is told apart from a real one.
    QVERIFY(!unsigned_.signingTime().isValid());
    QVERIFY(!unsigned_.isChainValidNow());
}

// A package whose content was changed still loads, so loading says nothing about the signature.
// Verifying the loaded pass has to give the same findings as verifying the bytes it came from.
void VerificationTest::loadedPass()
{
    Files changed = packageFiles();
    changed[0].second = passJson("Changed ticket");
    const QByteArray manifest = manifestOf(packageFiles());
    Signing signing;
    signing.carried = {m_pki.intermediate.certificate};
    const QByteArray package = packageOf(changed, manifest, sign(manifest, m_pki.leaf(), signing));

    // fromData() returns a plain pointer, which the unique_ptr takes over. The check that follows
    // leaves the test on null, before the pass is dereferenced.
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
    // The queue was just cleared, so it now holds exactly this one error. Peeking reads its code
    // without removing it.
    ERR_raise(ERR_LIB_USER, 42);
    const unsigned long pending = ERR_peek_error();
    const QByteArray manifest = manifestOf(packageFiles());
    // One call fails at parsing the signature, the other gets a well-formed signature whose root
    // is not trusted, so two different failing paths run over the pending error.
    Verification::verify(packageOf(packageFiles(), manifest, QByteArray("garbage")));
    Verification::verify(m_pki.package(m_pki.leaf()));
    // ERR_get_error() takes out the oldest entry. This line fails if verification cleared the
    // queue, and the next one if it left an error of its own behind, since 0 means empty.
    QCOMPARE(ERR_get_error(), pending);
    QCOMPARE(ERR_get_error(), 0ul);
}

void VerificationTest::metaObject()
{
    const QMetaObject &meta = Verification::staticMetaObject;
    QCOMPARE(meta.className(), "Ostrel::Verification");
    QStringList names;
    // Starting at propertyOffset() limits the loop to properties that the type declares itself.
    // They come in declaration order, so moving one in the class breaks the list below.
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
    // The seven are Valid, Tampered, InvalidSignature, UntrustedSigner, IdentityMismatch, Unsigned
    // and Malformed. A new status has to be counted here.
    QCOMPARE(status.keyCount(), 7);

    // A default-constructed result must not read as Valid. It is Malformed with no findings, so an
    // empty findings list alone does not mean that a package passed.
    const Verification none;
    QCOMPARE(none.status(), Verification::Malformed);
    QVERIFY(none.findings().isEmpty());
    // readOnGadget() needs the address of the object inside the variant, so the variant is kept in
    // a named variable while the property is read.
    const QVariant value
        = QVariant::fromValue(Verification::verify(m_pki.package(m_pki.leaf()), testOptions()));
    QCOMPARE(meta.property(meta.indexOfProperty("status")).readOnGadget(value.constData()).toInt(),
        int(Verification::Valid));
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file
// has to be included below because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_GUILESS_MAIN(VerificationTest)

#include "tst_verification.moc"
