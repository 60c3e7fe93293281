// Runs ostrel-update as a separate process, the way users and scripts meet it, against web
// services inside the test: an HTTPS server on 127.0.0.1 whose CA the test makes and hands
// to the tool with --ca, and a plain HTTP server.
#include "passversions.h"
#include "testpki.h"
#include "testserver.h"
#include "toolrun.h"
#include "zipwriter.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

using namespace PassVersions;

QByteArray passJson(const QByteArray &webServiceUrl, const QByteArray &fields)
{
    PassContent content;
    content.webServiceUrl = webServiceUrl;
    content.fields = fields;
    // The qualification is needed: inside this namespace the plain name finds the function being
    // defined here, and lookup stops before it reaches the one in PassVersions.
    return PassVersions::passJson(content);
}

using Answer = TestServer::Answer;

// An answer with nothing but a status: no body is set and no Last-Modified header, which matters
// for the 304 row.
Answer status(int code)
{
    Answer answer;
    answer.status = code;
    return answer;
}

// Serves the bytes as a new version of the pass. The status stays at Answer's default, and the
// Last-Modified value is the one updatedReport() expects the tool to print.
Answer package(const QByteArray &bytes)
{
    Answer answer;
    answer.body = bytes;
    answer.headers = {{"Last-Modified", lastModified}};
    return answer;
}

// What follows the outcome line when the old version is updated to the new one.
QByteArray updatedReport()
{
    // These lines are the difference between oldFields and newFields: one field changed, one
    // added, one removed. If either set of fields changes, this text has to follow.
    return "  Last-Modified: " + lastModified
        + "\n"
          "  gate: A1 -> B7\n"
          "    Gate changed to B7.\n"
          "  boarding: added: 09:40\n"
          "    Boarding at 09:40.\n"
          "  lounge: removed: Lounge A\n";
}

} // namespace

// Lets an Answer travel through the QVariant behind addColumn() and QFETCH. It has to stand at
// global scope, outside the unnamed namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(TestServer::Answer)

class UpdateToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void updates_data();
    void updates();
    void usageErrors_data();
    void usageErrors();

private:
    // Runs the tool in the fixture folder while the servers answer.
    Run update(const QStringList &arguments);
    // A file that cannot be opened reads as empty, so a fixture with content that has disappeared
    // fails its comparison.
    QByteArray fixture(const QString &name) const;

    QHash<QString, QByteArray> m_fixtures; // written afresh for every row
    // The new version of the pass, without and with a signature. Neither is written to disk by the
    // test: they are the bodies the servers send, and in the end what the written file must equal.
    QByteArray m_newUnsigned;
    QByteArray m_newSigned;
    // Both servers live for the whole run, because their ports are part of the URLs inside the
    // packages made once by initTestCase().
    std::unique_ptr<TestServer> m_https;
    std::unique_ptr<TestServer> m_http;
    // Replaced for every row; it is the tool's working directory and holds a fresh copy of each
    // fixture.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The order matters: the servers must be listening before the packages are built, since each
// pass.json contains the port of the server it is to ask.
void UpdateToolTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(UPDATER)), UPDATER);
    using namespace TestPki;
    // Signs the passes. This chain shares nothing with the TLS chain below, so --trust and --ca
    // cannot stand in for each other: trust.pem vouches only for pass signers, ca.pem only for the
    // HTTPS server.
    const Party root = issue(authority("Test Root"), nullptr);
    const Party intermediate = issue(authority("Test Intermediate"), &root);
    const Party leaf = passTypeCertificate(LeafRequest(), intermediate);

    const Party tlsRoot = issue(authority("Test TLS Root"), nullptr);
    const Party server = tlsServer(tlsRoot);
    // Stopping by themselves before CTest would give up on the test.
    m_https = std::make_unique<TestServer>(&server, 100s);
    // Without a certificate party the server speaks plain HTTP.
    m_http = std::make_unique<TestServer>(nullptr, 100s);
    QVERIFY(m_https->isListening());
    QVERIFY(m_http->isListening());

    const QByteArray httpsBase
        = "https://127.0.0.1:" + QByteArray::number(m_https->port()) + "/api/";
    const QByteArray httpBase = "http://127.0.0.1:" + QByteArray::number(m_http->port()) + "/api/";
    Signing signing;
    // trust.pem holds only the root, so the signature has to bring the intermediate along for the
    // chain from leaf to root to be complete.
    signing.carried = {intermediate.certificate};
    // The first three packages hold the same old fields and differ in signature or in the server
    // they name. empty.pem can be opened but has no certificate in it, while the missing.pem of
    // the usage errors is left out on purpose.
    m_fixtures = {
        {QStringLiteral("old.pkpass"),
            ZipWriter::archive({{"pass.json", passJson(httpsBase, oldFields)}})},
        {QStringLiteral("signed.pkpass"),
            signedPackage({{"pass.json", passJson(httpsBase, oldFields)}}, leaf, signing)},
        {QStringLiteral("plain.pkpass"),
            ZipWriter::archive({{"pass.json", passJson(httpBase, oldFields)}})},
        {QStringLiteral("broken.pkpass"), "no ZIP archive"},
        {QStringLiteral("ca.pem"), pem(tlsRoot.certificate)},
        {QStringLiteral("ca.der"), der(tlsRoot.certificate)},
        {QStringLiteral("trust.pem"), pem(root.certificate)},
        {QStringLiteral("empty.pem"), QByteArray()},
    };
    m_newUnsigned = ZipWriter::archive({{"pass.json", passJson(httpsBase, newFields)}});
    m_newSigned = signedPackage({{"pass.json", passJson(httpsBase, newFields)}}, leaf, signing);
}

// Runs before every row. Updates in place overwrite a fixture, so each row starts from a new
// folder; assigning it deletes the previous one with its contents.
void UpdateToolTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    for (auto it = m_fixtures.cbegin(); it != m_fixtures.cend(); ++it) {
        QFile file(m_folder->filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(it.value()), it.value().size());
    }
    // Drops what earlier rows left in the servers. usageErrors() relies on this when it expects no
    // recorded request.
    m_https->clear();
    m_http->clear();
}

QByteArray UpdateToolTest::fixture(const QString &name) const
{
    QFile file(m_folder->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The relative names in the arguments resolve against the fixture folder, and the tool's messages
// are expected to repeat them as given.
Run UpdateToolTest::update(const QStringList &arguments)
{
    return runTool(QStringLiteral(UPDATER), arguments, m_folder->path());
}

void UpdateToolTest::updates_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The web service's answer to the pass's path; any other gets 404.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    // What standard error must say; empty when it must say nothing.
    QTest::addColumn<QByteArray>("err");
    // The file that must then hold the new package; empty when none may change.
    QTest::addColumn<QString>("written");

    const QString ca = QStringLiteral("--ca=ca.pem");
    const QString old = QStringLiteral("old.pkpass");
    const QString signedPass = QStringLiteral("signed.pkpass");
    const QString newPass = QStringLiteral("new.pkpass");

    // The old pass is unsigned, so an unsigned answer may replace it. With -o the old file must
    // stay as it was, which updates() checks along with the other fixtures.
    QTest::newRow("updated, written with -o")
        << QStringList {ca, QStringLiteral("-o"), newPass, old} << package(m_newUnsigned) << 0
        << "old.pkpass: Updated\n" + updatedReport() + "  written to: new.pkpass\n"
        << QByteArray() << newPass;
    // Gives the option and its value as two arguments, where other rows join them with "=".
    // Without -o the package read is also the one written.
    QTest::newRow("updated in place, the CA in DER")
        << QStringList {QStringLiteral("--ca"), QStringLiteral("ca.der"), old}
        << package(m_newUnsigned) << 0
        << "old.pkpass: Updated\n" + updatedReport() + "  written to: old.pkpass\n"
        << QByteArray() << old;
    {
        // The server sends 304 without looking at the request's date. The answer carries no
        // Last-Modified header, so the date in the report is the one given with --since.
        Answer unchanged = status(304);
        QTest::newRow("not modified since --since")
            << QStringList {ca, QStringLiteral("--since"), QString::fromLatin1(lastModified), old}
            << unchanged << 0 << "old.pkpass: NotModified\n  Last-Modified: " + lastModified + "\n"
            << QByteArray() << QString();
    }
    QTest::newRow("a signed pass whose signer --trust vouches for, answered unsigned: refused")
        << QStringList {ca, QStringLiteral("--trust"), QStringLiteral("trust.pem"), signedPass}
        << package(m_newUnsigned) << 1 << QByteArray("signed.pkpass: Refused\n")
        << QByteArray("ostrel-update: signed.pkpass: the pass is validly signed, but the answer "
                      "is Unsigned: the package has no signature\n")
        << QString();
    QTest::newRow("the same without --trust: the pass does not verify, so anything may replace it")
        << QStringList {ca, signedPass} << package(m_newUnsigned) << 0
        << "signed.pkpass: Updated\n" + updatedReport() + "  written to: signed.pkpass\n"
        << QByteArray() << signedPass;
    QTest::newRow("a signed pass answered signed, with --trust")
        << QStringList {ca, QStringLiteral("--trust=trust.pem"), QStringLiteral("-o"), newPass,
               signedPass}
        << package(m_newSigned) << 0
        << "signed.pkpass: Updated\n" + updatedReport() + "  written to: new.pkpass\n"
        << QByteArray() << newPass;
    // For a failed update the outcome goes to standard output and the reason to standard error.
    QTest::newRow("500") << QStringList {ca, old} << status(500) << 1
                         << QByteArray("old.pkpass: Failed\n")
                         << QByteArray(
                                "ostrel-update: old.pkpass: the web service answered HTTP 500\n")
                         << QString();
    QTest::newRow("410") << QStringList {ca, old} << status(410) << 1
                         << QByteArray("old.pkpass: Gone\n")
                         << QByteArray("ostrel-update: old.pkpass: the web service no longer has "
                                       "the pass (HTTP 410)\n")
                         << QString();
    // The package in this row never reaches the tool: the handshake fails before an HTTP request
    // can be sent.
    QTest::newRow("the test CA not given: TLS fails")
        << QStringList {old} << package(m_newUnsigned) << 1 << QByteArray("old.pkpass: Failed\n")
        << QByteArray("ostrel-update: old.pkpass: no answer: SSL handshake failed: The issuer "
                      "certificate of a locally looked up certificate could not be found\n")
        << QString();
    // No --ca is needed here, since no TLS is involved. The server would answer with a new
    // version, so the refusal comes from the tool.
    QTest::newRow("plain http not allowed")
        << QStringList {QStringLiteral("plain.pkpass")} << package(m_newUnsigned) << 1
        << QByteArray("plain.pkpass: Failed\n")
        << QByteArray("ostrel-update: plain.pkpass: the web service URL is plain http, not https\n")
        << QString();
    QTest::newRow("plain http to loopback allowed")
        << QStringList {QStringLiteral("--allow-http-loopback"), QStringLiteral("plain.pkpass")}
        << package(m_newUnsigned) << 0
        << "plain.pkpass: Updated\n" + updatedReport() + "  written to: plain.pkpass\n"
        << QByteArray() << QStringLiteral("plain.pkpass");
    // Standard output stays empty, as there is no pass to report an outcome for.
    QTest::newRow("a package that does not load")
        << QStringList {ca, QStringLiteral("broken.pkpass")} << package(m_newUnsigned) << 1
        << QByteArray() << QByteArray("ostrel-update: broken.pkpass: not a usable pass package\n")
        << QString();
}

void UpdateToolTest::updates()
{
    QFETCH(QStringList, arguments);
    QFETCH(Answer, answer);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QString, written);

    // The answer is captured by value, because the servers keep the handler after this function
    // has returned. A wrong token gets 401 and a wrong path 404, so an "Updated" also proves that
    // the tool sent the right header and asked for the right path.
    const auto handler = [answer](const TestServer::Request &request) {
        if (request.header("Authorization") != "ApplePass " + token)
            return status(401);
        return request.target == passPath ? answer : status(404);
    };
    // Both servers get the same handler; the URL inside the package decides which of them is
    // asked.
    m_https->setHandler(handler);
    m_http->setHandler(handler);

    const Run run = update(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.out, out);
    // The library's own warning comes before the tool's line.
    if (err.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.endsWith(err), run.err.constData());
    QCOMPARE(run.exitCode, exitCode);
    // The token is the pass's secret towards the web service and must not show up in either
    // stream, whatever the outcome.
    QVERIFY(!run.out.contains(token));
    QVERIFY(!run.err.contains(token));

    // Every fixture other than the written one must be untouched, certificates included. With -o
    // new.pkpass, which is no fixture, that means all of them.
    for (auto it = m_fixtures.cbegin(); it != m_fixtures.cend(); ++it) {
        if (it.key() != written)
            QCOMPARE(fixture(it.key()), it.value());
    }
    // The file must hold the answer byte for byte; a package unpacked and zipped again would not
    // pass.
    if (!written.isEmpty())
        QCOMPARE(fixture(written), answer.body);
}

// Apart from the first two rows, each names one good package, so the option is what must be
// rejected.
void UpdateToolTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString old = QStringLiteral("old.pkpass");
    QTest::newRow("no package") << QStringList();
    QTest::newRow("two packages") << QStringList {old, QStringLiteral("plain.pkpass")};
    QTest::newRow("unknown option") << QStringList {QStringLiteral("--frobnicate"), old};
    // -o comes last, so that no argument is left to be taken as its value.
    QTest::newRow("-o without a file") << QStringList {old, QStringLiteral("-o")};
    QTest::newRow("--ca naming a missing file")
        << QStringList {QStringLiteral("--ca"), QStringLiteral("missing.pem"), old};
    QTest::newRow("--ca naming a file without a certificate")
        << QStringList {QStringLiteral("--ca"), QStringLiteral("empty.pem"), old};
    QTest::newRow("--trust naming a missing file")
        << QStringList {QStringLiteral("--trust"), QStringLiteral("missing.pem"), old};
}

// The tool must give up before it does anything: no outcome on standard output, no request to the
// HTTPS server that old.pkpass names, and no fixture changed.
void UpdateToolTest::usageErrors()
{
    QFETCH(QStringList, arguments);

    const Run run = update(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
    QVERIFY(m_https->requests().isEmpty());
    for (auto it = m_fixtures.cbegin(); it != m_fixtures.cend(); ++it)
        QCOMPARE(fixture(it.key()), it.value());
}

// Nothing is drawn here, so an application object without GUI is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(UpdateToolTest)
#include "tst_updatetool.moc"
