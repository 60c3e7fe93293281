// Updates passes in real exchanges with web services inside the test: HTTPS servers on
// 127.0.0.1 whose CA and certificates are made here with OpenSSL, one of them trusted
// through the application's TLS configuration and one not, and a plain HTTP server.
#include "passchange.h"
#include "passupdater.h"
#include "passupdatereply.h"
#include "passupdateresult.h"
#include "passversions.h"
#include "testpki.h"
#include "testserver.h"
#include "zipwriter.h"

#include <pass.h>

#include <QHash>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <memory>

using namespace Ostrel;
using namespace std::chrono_literals;

namespace {

using namespace PassVersions;

// Differs from lastModified, so a Service that knows lastModified answers a request carrying this
// with the full package and not with 304.
const QByteArray earlier = "Tue, 30 Apr 2024 08:00:00 GMT";

// The archive holds pass.json alone, with no signature beside it, so a pass read from it counts as
// Unsigned when an update is verified.
QByteArray unsignedPackage(const PassContent &content)
{
    return ZipWriter::archive({{"pass.json", passJson(content)}});
}

// "Changed gate: A1 -> B7 | Gate changed to B7.", which QCOMPARE can show.
QString describe(const PassChange &change)
{
    QString text
        = QString::fromLatin1(QMetaEnum::fromType<PassChange::Kind>().valueToKey(change.kind()))
        + u' ' + change.key() + QLatin1String(": ") + change.oldValueDisplayString()
        + QLatin1String(" -> ") + change.newValueDisplayString();
    // The separator goes in with the message, so a change without one ends after the new value, as
    // the lounge line of newVersionChanges does.
    if (!change.changeMessage().isEmpty())
        text += QLatin1String(" | ") + change.changeMessage();
    return text;
}

// What comparing oldFields with newFields gives, in this order, since the lists are compared item
// by item. A missing side is an empty string: the added field reads "boarding:  -> 09:40" with two
// blanks, and the removed one ends in a blank after the arrow.
const QStringList newVersionChanges
    = {QStringLiteral("Changed gate: A1 -> B7 | Gate changed to B7."),
        QStringLiteral("Added boarding:  -> 09:40 | Boarding at 09:40."),
        QStringLiteral("Removed lounge: Lounge A -> ")};

using Answer = TestServer::Answer;

Answer status(int code)
{
    Answer answer;
    answer.status = code;
    return answer;
}

// The modified value comes back as PassUpdateResult::lastModified() after an update, which is why
// rows that end in Updated expect lastModified there.
Answer package(const QByteArray &bytes, const QByteArray &modified = lastModified)
{
    Answer answer;
    answer.body = bytes;
    answer.headers
        = {{"Content-Type", "application/vnd.apple.pkpass"}, {"Last-Modified", modified}};
    return answer;
}

// The location is sent as given, so a row can point to another host or scheme. The short body is
// there to be ignored: a followed redirect must deliver the package of the next answer, not
// "moved".
Answer redirect(const QByteArray &location)
{
    Answer answer = status(302);
    answer.headers = {{"Location", location}};
    answer.body = "moved";
    answer.closeConnection = true;
    return answer;
}

// What a row's web service does. It checks the token as a real one would: any other
// Authorization than "ApplePass <token>" gets 401.
struct Service
{
    // By request target; a target it lacks gets 404.
    QHash<QByteArray, Answer> answers;
    // Answers 304 to an If-Modified-Since of exactly this, when set.
    QByteArray lastModified;

    // The order matters: the token is checked before the target, so a wrong token gives 401 even
    // where a package is waiting, and the 304 check comes before the lookup, so it holds for any
    // target.
    Answer answer(const TestServer::Request &request) const
    {
        if (request.header("Authorization") != "ApplePass " + token)
            return status(401);
        // A request without If-Modified-Since yields an empty header here. Without the isEmpty()
        // test it would equal an unset lastModified, and each plain request would get 304.
        if (!lastModified.isEmpty() && request.header("If-Modified-Since") == lastModified)
            return status(304);
        // A default-constructed Service has no answers, so with the right token it gives 404 for
        // everything; the "404" row uses just that.
        return answers.value(request.target, status(404));
    }
};

// Every message logged while a row runs, to show that none holds the token.
QStringList *loggedMessages = nullptr;

// A message handler is a plain function without a context argument, so it reaches the running
// row's list through the global pointer. It does not pass messages on to the previous handler, so
// they are not printed while it is installed.
void logCollector(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (loggedMessages)
        loggedMessages->append(message);
}

// Each value is one way to end a running exchange. After the first two the reply still exists and
// must report a reason; after the last two it is gone.
enum class Cancellation { Abort, DeleteManager, DeleteReply, DeleteUpdater };

} // namespace

// Lets a Service travel in a column of a test table, for which it must stay default-constructible
// and copyable. The macro specialises a Qt template and so has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Service)

class PassUpdaterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds its functions among the private slots and runs them in the order declared
    // here. initTestCase() runs once before the others, init() and cleanup() run around each row,
    // and a slot ending in _data fills the table for its namesake before the first row.
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void updateUrl_data();
    void updateUrl();
    void exchanges_data();
    void exchanges();
    void changes_data();
    void changes();
    void cancelled_data();
    void cancelled();
    void extremeLimits_data();
    void extremeLimits();

private:
    QByteArray base(const TestServer &server, const QByteArray &scheme = "https") const;
    QByteArray signedPackage(const PassContent &content, const TestPki::Party &signer) const;
    VerificationOptions verificationOptions() const;

    TestPki::Party m_root;
    // Signs both leaf certificates and is carried in each signature made here, so a verifier needs
    // no more than m_root to complete the chain.
    TestPki::Party m_intermediate;
    TestPki::Party m_leaf;
    TestPki::Party m_otherTeamLeaf;
    // The servers live as long as the test object and are shared by all rows; init() clears them
    // so that a row starts without the requests of the one before.
    std::unique_ptr<TestServer> m_trusted;
    std::unique_ptr<TestServer> m_foreign;
    std::unique_ptr<TestServer> m_plain;
    // Filled by logCollector() through loggedMessages, which points here from init() to cleanup().
    QStringList m_messages;
    QtMessageHandler m_previousHandler = nullptr;
};

QByteArray PassUpdaterTest::base(const TestServer &server, const QByteArray &scheme) const
{
    return scheme + "://127.0.0.1:" + QByteArray::number(server.port()) + "/api/";
}

// The signature carries the intermediate certificate but not the root. Verification therefore
// succeeds only together with verificationOptions(), which supplies the root as an anchor.
QByteArray PassUpdaterTest::signedPackage(
    const PassContent &content, const TestPki::Party &signer) const
{
    TestPki::Signing signing;
    signing.carried = {m_intermediate.certificate};
    return TestPki::signedPackage({{"pass.json", passJson(content)}}, signer, signing);
}

// Adds the test root to the anchors and leaves replaceBuiltInAnchors at its default. Without this
// the signed passes of this test would not count as validly signed, and the rows that compare
// signers would end differently.
VerificationOptions PassUpdaterTest::verificationOptions() const
{
    VerificationOptions options;
    options.extraAnchors = {TestPki::pem(m_root.certificate)};
    return options;
}

// Issuers come before what they issue, since issue() and the leaf functions take the issuing
// party. Two separate trees are made: one for signing passes, one for TLS. Everything here must be
// done before the first _data function builds URLs and signatures from it.
void PassUpdaterTest::initTestCase()
{
    using namespace TestPki;
    m_root = issue(authority("Test Root"), nullptr);
    m_intermediate = issue(authority("Test Intermediate"), &m_root);
    m_leaf = passTypeCertificate(LeafRequest(), m_intermediate);
    // Issued by the same intermediate as m_leaf, so its signatures are just as valid. The team is
    // the one difference, which lets a row show that a valid signature alone is not enough.
    LeafRequest otherTeam;
    otherTeam.team = "OTHERTEAM1";
    m_otherTeamLeaf = passTypeCertificate(otherTeam, m_intermediate);

    const Party tlsRoot = issue(authority("Test TLS Root"), nullptr);
    // Not put into the TLS configuration below, so the handshake with m_foreign has to fail.
    const Party unknownRoot = issue(authority("Unknown TLS Root"), nullptr);
    const Party trustedServer = tlsServer(tlsRoot);
    const Party foreignServer = tlsServer(unknownRoot);

    // The application's TLS settings, which the updater leaves alone: only the test CA.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the whole list, so the system's CAs do not count either. It is set as the default
    // before any network access manager exists, because new requests take their TLS settings from
    // there.
    configuration.setCaCertificates({QSslCertificate(pem(tlsRoot.certificate))});
    QSslConfiguration::setDefaultConfiguration(configuration);

    // They stop by themselves before CTest would give up on the test.
    m_trusted = std::make_unique<TestServer>(&trustedServer, 100s);
    m_foreign = std::make_unique<TestServer>(&foreignServer, 100s);
    // Without a certificate the server speaks plain HTTP.
    m_plain = std::make_unique<TestServer>(nullptr, 100s);
    // A failure here skips the whole test, as base() would otherwise build URLs with the port of a
    // server that is not running.
    QVERIFY(m_trusted->isListening());
    QVERIFY(m_foreign->isListening());
    QVERIFY(m_plain->isListening());
}

void PassUpdaterTest::init()
{
    // exchanges() adds up the requests and the body bytes of all three servers, so anything left
    // over from an earlier row would be counted against this one.
    for (TestServer *server : {m_trusted.get(), m_foreign.get(), m_plain.get()})
        server->clear();
    m_messages.clear();
    // The pointer is set before the handler is installed, so the first message already finds the
    // list. cleanup() undoes the two in reverse order.
    loggedMessages = &m_messages;
    m_previousHandler = qInstallMessageHandler(logCollector);
}

// Qt Test calls this after a failed row too, so Qt Test's own handler is back before the next row
// or the final report.
void PassUpdaterTest::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
    loggedMessages = nullptr;
}

void PassUpdaterTest::defaults()
{
    QNetworkAccessManager network;
    const PassUpdater updater(&network);
    QCOMPARE(updater.networkAccessManager(), &network);
    // 10 * 1024 * 1024 is 10485760 bytes, the number that the "larger than" reason in
    // exchanges_data() prints.
    QCOMPARE(PassUpdater::DefaultMaximumPackageSize, qint64(10 * 1024 * 1024));
    QCOMPARE(updater.maximumPackageSize(), PassUpdater::DefaultMaximumPackageSize);
    QCOMPARE(updater.timeLimit(), 30s);
    QVERIFY(!updater.isHttpLoopbackAllowed());
    QVERIFY(updater.verificationOptions().extraAnchors.isEmpty());
    QVERIFY(!updater.verificationOptions().replaceBuiltInAnchors);
}

// The URL is the base without its trailing slashes, then "/v1/passes/", the pass type, a slash and
// the serial number as one encoded segment, then the query of the base. An empty url column means
// that no valid URL can be made.
void PassUpdaterTest::updateUrl_data()
{
    QTest::addColumn<QByteArray>("webServiceUrl");
    QTest::addColumn<QByteArray>("serialNumber");
    QTest::addColumn<QString>("url");

    // Must agree with the pass type that PassContent has by default, since updateUrl() sets only
    // the base and the serial number.
    const QString path = QStringLiteral("/v1/passes/pass.org.example.ticket/");
    QTest::newRow("base ending in a slash")
        << QByteArray("https://pass.example/api/") << QByteArray("1")
        << QLatin1String("https://pass.example/api") + path + u'1';
    QTest::newRow("base without a trailing slash")
        << QByteArray("https://pass.example/api") << QByteArray("1")
        << QLatin1String("https://pass.example/api") + path + u'1';
    QTest::newRow("base of several slashes at the end")
        << QByteArray("https://pass.example/api//") << QByteArray("1")
        << QLatin1String("https://pass.example/api") + path + u'1';
    QTest::newRow("base of a host alone") << QByteArray("https://pass.example") << QByteArray("1")
                                          << QLatin1String("https://pass.example") + path + u'1';
    // The query has to move behind the new path: "/api/?key=1" and serial "1" give
    // "/api/v1/passes/pass.org.example.ticket/1?key=1". Plain string joining would put the path
    // into the query.
    QTest::newRow("base with a port and a query")
        << QByteArray("https://pass.example:8443/api/?key=1") << QByteArray("1")
        << QLatin1String("https://pass.example:8443/api") + path + QLatin1String("1?key=1");
    // Left as they are, the slash would start a further segment, "?" a query and "#" a fragment.
    // The percent sign is encoded as well, to "%25", so that "%c" is not taken for an escape.
    QTest::newRow("serial with a slash, percent, question mark, hash and blank: one segment")
        << QByteArray("https://pass.example/") << QByteArray("a/b%c?d#e f")
        << QLatin1String("https://pass.example") + path + QLatin1String("a%2Fb%25c%3Fd%23e%20f");
    // The two bytes C3 BC are one letter in UTF-8, and each byte is encoded by itself. The C++
    // escape \xbc ends at the "r" because that is no hexadecimal digit; a letter from a to f there
    // would be swallowed by it.
    QTest::newRow("serial beyond ASCII")
        << QByteArray("https://pass.example/") << QByteArray("Z\xc3\xbcrich")
        << QLatin1String("https://pass.example") + path + QLatin1String("Z%C3%BCrich");
    QTest::newRow("plain http is joined too: update() refuses it")
        << QByteArray("http://127.0.0.1:8080/") << QByteArray("1")
        << QLatin1String("http://127.0.0.1:8080") + path + u'1';
    // "." and ".." are dot segments, which URL handling resolves away even when written as %2E.
    // The request would go to a different path, so there must be no URL for them.
    QTest::newRow("serial \".\": no URL")
        << QByteArray("https://pass.example/") << QByteArray(".") << QString();
    QTest::newRow("serial \"..\": no URL")
        << QByteArray("https://pass.example/") << QByteArray("..") << QString();
    // With nothing after the pass type the path would no longer name a single pass.
    QTest::newRow("empty serial: no URL")
        << QByteArray("https://pass.example/") << QByteArray() << QString();
    QTest::newRow("relative base: no URL") << QByteArray("api/") << QByteArray("1") << QString();
    QTest::newRow("base without a host: no URL")
        << QByteArray("https:///api/") << QByteArray("1") << QString();
}

// Needs no network and no signature: the URL depends on nothing but the content of the pass.
void PassUpdaterTest::updateUrl()
{
    QFETCH(QByteArray, webServiceUrl);
    QFETCH(QByteArray, serialNumber);
    QFETCH(QString, url);

    PassContent content;
    content.webServiceUrl = webServiceUrl;
    content.serialNumber = serialNumber;
    const std::unique_ptr<Pass> pass(Pass::fromData(unsignedPackage(content)));
    QVERIFY(pass);
    // FullyEncoded matters, as the default formatting decodes some escapes, such as %20 and
    // letters beyond ASCII, and would hide the encoding under test. An invalid QUrl gives an empty
    // string, which equals the QString() of the "no URL" rows.
    QCOMPARE(PassUpdater::updateUrl(*pass).toString(QUrl::FullyEncoded), url);
}

// Each row lists its values in the order of the columns, and QFETCH in exchanges() has to use the
// same names and types. The outcomes divide the failures: Failed means that the exchange did not
// work out, Refused that a complete 200 answer came but its content was not accepted.
void PassUpdaterTest::exchanges_data()
{
    QTest::addColumn<QByteArray>("package");
    // Given to update() and expected as If-Modified-Since; empty means that the header is not
    // sent.
    QTest::addColumn<QString>("since");
    QTest::addColumn<bool>("allowHttpLoopback");
    QTest::addColumn<int>("timeLimit"); // milliseconds; 0 for the default
    QTest::addColumn<Service>("service");
    QTest::addColumn<PassUpdateResult::Outcome>("outcome");
    // 0 when no HTTP answer arrived, as with a request refused beforehand or a failed handshake.
    // Otherwise it is the status of the last answer, even if its body was then rejected.
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QString>("reason");
    // "server target" of each request received, in order.
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("changes");
    // The header of the new package after Updated, the value passed in after NotModified, and
    // empty for the other outcomes, so that a failed attempt offers no date to store.
    QTest::addColumn<QString>("lastModified");

    const QByteArray trusted = base(*m_trusted);
    PassContent oldContent;
    oldContent.webServiceUrl = trusted;
    // Copied after the URL is set and changed in its fields alone, so type, serial number, team
    // and token agree and the answer is accepted as a newer version of the same pass.
    PassContent newContent = oldContent;
    newContent.fields = newFields;
    const QByteArray oldUnsigned = unsignedPackage(oldContent);
    const QByteArray oldSigned = signedPackage(oldContent, m_leaf);
    const QByteArray newUnsigned = unsignedPackage(newContent);
    const QByteArray newSigned = signedPackage(newContent, m_leaf);
    // Built the same way as the entries of received in exchanges(): the server's name, a blank and
    // the raw target.
    const QString asked = QLatin1String("trusted ") + QLatin1String(passPath);
    const QString since = QString::fromLatin1(lastModified);
    const qint64 cap = PassUpdater::DefaultMaximumPackageSize;
    // Answers at passPath only, so a request to any other target gets 404 and shows up in the
    // outcome. lastModified stays unset, which rules out a 304.
    const auto answering = [](const Answer &answer) {
        Service service;
        service.answers.insert(passPath, answer);
        return service;
    };
    using Result = PassUpdateResult;

    QTest::newRow("200 with a newer signed pass for a signed one, and its changes")
        << oldSigned << QString() << false << 0 << answering(package(newSigned)) << Result::Updated
        << 200 << QString() << QStringList {asked} << newVersionChanges << since;
    QTest::newRow("200 with a newer unsigned pass for an unsigned one")
        << oldUnsigned << QString() << false << 0 << answering(package(newUnsigned))
        << Result::Updated << 200 << QString() << QStringList {asked} << newVersionChanges << since;
    // Gaining a signature is accepted; the opposite direction is refused in a row further down.
    QTest::newRow("200 with a signed pass for an unsigned one")
        << oldUnsigned << QString() << false << 0 << answering(package(newSigned))
        << Result::Updated << 200 << QString() << QStringList {asked} << newVersionChanges << since;
    {
        // One service for two rows: the date equal to lastModified brings 304, the earlier one
        // brings the package. The service compares the text for equality and not the dates in
        // time.
        Service unchanged = answering(package(newUnsigned));
        unchanged.lastModified = lastModified;
        QTest::newRow("304 after If-Modified-Since: the value given is kept")
            << oldUnsigned << since << false << 0 << unchanged << Result::NotModified << 304
            << QString() << QStringList {asked} << QStringList() << since;
        QTest::newRow("200 after If-Modified-Since of an earlier version")
            << oldUnsigned << QString::fromLatin1(earlier) << false << 0 << unchanged
            << Result::Updated << 200 << QString() << QStringList {asked} << newVersionChanges
            << since;
    }
    {
        // The service expects the shared token, so this pass gets 401. exchanges() compares the
        // header with the token of the pass itself and so proves that it was sent unchanged.
        PassContent wrongToken = oldContent;
        wrongToken.authenticationToken = "not-the-token-of-the-pass";
        QTest::newRow("401 for a wrong token, sent as it is")
            << unsignedPackage(wrongToken) << QString() << false << 0
            << answering(package(newUnsigned)) << Result::NotAuthorized << 401
            << QStringLiteral("the web service does not accept the authentication token (HTTP 401)")
            << QStringList {asked} << QStringList() << QString();
    }
    QTest::newRow("404") << oldUnsigned << QString() << false << 0 << Service() << Result::Gone
                         << 404
                         << QStringLiteral("the web service no longer has the pass (HTTP 404)")
                         << QStringList {asked} << QStringList() << QString();
    QTest::newRow("410") << oldUnsigned << QString() << false << 0 << answering(status(410))
                         << Result::Gone << 410
                         << QStringLiteral("the web service no longer has the pass (HTTP 410)")
                         << QStringList {asked} << QStringList() << QString();
    QTest::newRow("500") << oldUnsigned << QString() << false << 0 << answering(status(500))
                         << Result::Failed << 500
                         << QStringLiteral("the web service answered HTTP 500")
                         << QStringList {asked} << QStringList() << QString();

    // The number is printed without group separators: "larger than the 10485760 bytes allowed".
    const QString tooLarge
        = QStringLiteral("the answer is larger than the %1 bytes allowed").arg(cap);
    {
        // Not one byte of the body comes: only the announcement can end the exchange
        // before the time limit.
        Answer announced = package(QByteArray());
        // 10485761, the smallest size over the limit. The row's time limit of 5000 ms stays below
        // the 20 s that exchanges() waits, so if the announcement went unnoticed, the row would
        // report the wrong reason and not just a missing signal.
        announced.contentLength = cap + 1;
        announced.bodySize = cap + 1;
        announced.trickle = 1h;
        QTest::newRow("a body over the cap, announced in Content-Length")
            << oldUnsigned << QString() << false << 5000 << answering(announced) << Result::Failed
            << 200 << tooLarge << QStringList {asked} << QStringList() << QString();
        // Eight times the cap on offer; the test checks that far less of it was sent.
        Answer endless = package(QByteArray());
        endless.contentLength = -2;
        // 83886080 bytes on offer, while exchanges() accepts less than 3 * cap, 31457280 bytes, as
        // sent. The margin allows for data already in socket buffers when reading stops.
        endless.bodySize = 8 * cap;
        QTest::newRow("a body over the cap, ending with the connection")
            << oldUnsigned << QString() << false << 0 << answering(endless) << Result::Failed << 200
            << tooLarge << QStringList {asked} << QStringList() << QString();
    }
    {
        // All bytes of a usable package arrive, yet 100 announced ones are missing. The update
        // must fail on the length alone, without trying whether the part received can be read.
        Answer cutShort = package(newUnsigned);
        cutShort.contentLength = newUnsigned.size() + 100;
        cutShort.closeConnection = true;
        QTest::newRow("a body cut short of its Content-Length")
            << oldUnsigned << QString() << false << 0 << answering(cutShort) << Result::Failed
            << 200 << QStringLiteral("the answer broke off: Connection closed")
            << QStringList {asked} << QStringList() << QString();
    }
    {
        // A byte every 20 ms keeps the transfer active: only a limit for the whole
        // exchange ends it. The limit leaves the handshake and the headers time enough on
        // a loaded machine under the sanitizers; the package takes far longer.
        Answer trickling = package(newUnsigned);
        trickling.trickle = 20ms;
        // 2000 / 20 is the 100 bytes that fit into the time limit, and four times that is 400. A
        // package of more than 400 bytes needs over 8 s at this pace, so it cannot be complete
        // when the limit of 2 s strikes.
        QVERIFY(newUnsigned.size() > 2000 / 20 * 4);
        QTest::newRow("a server that trickles past the time limit")
            << oldUnsigned << QString() << false << 2000 << answering(trickling) << Result::Failed
            << 200 << QStringLiteral("no complete answer within 2 s") << QStringList {asked}
            << QStringList() << QString();
    }
    {
        Service moved = answering(redirect(trusted + "moved"));
        moved.answers.insert("/api/moved", package(newUnsigned));
        QTest::newRow("a redirect on the same host, followed with the same headers")
            << oldUnsigned << QString() << false << 0 << moved << Result::Updated << 200
            << QString() << QStringList {asked, QStringLiteral("trusted /api/moved")}
            << newVersionChanges << since;
        // "localhost" leads to the same server and port, and a good package waits at the target.
        // Only the comparison of host names can stop this, so a check of the resolved address
        // would not do.
        Service otherHost = answering(
            redirect("https://localhost:" + QByteArray::number(m_trusted->port()) + "/api/moved"));
        otherHost.answers.insert("/api/moved", package(newUnsigned));
        QTest::newRow("a redirect to another host")
            << oldUnsigned << QString() << false << 0 << otherHost << Result::Failed << 302
            << QStringLiteral("a redirect to another host (localhost) was refused")
            << QStringList {asked} << QStringList() << QString();
        // The permission for plain http covers the base URL of the pass, not a redirect away from
        // https. All servers share the row's service, so the plain one would deliver the package
        // if asked, and its request would then appear in the list.
        Service toHttp = answering(redirect(base(*m_plain, "http") + "moved"));
        toHttp.answers.insert("/api/moved", package(newUnsigned));
        QTest::newRow("a redirect to http, although http to loopback is allowed")
            << oldUnsigned << QString() << true << 0 << toHttp << Result::Failed << 302
            << QStringLiteral("a redirect to a URL that is not https was refused")
            << QStringList {asked} << QStringList() << QString();
        // With a limit of 3, the pass path leads to r1, r1 to r2, r2 to r3 and r3 to r4. Four
        // requests are expected: the pass path, r1, r2 and r3. The redirect from r3 is the fourth
        // and is refused.
        Service loop = answering(redirect(trusted + "r1"));
        QStringList targets = {asked};
        // Goes one step past the limit, so r4 has an answer as well. An updater that followed one
        // redirect too many would then list r4 as a request and be noticed.
        for (int hop = 1; hop <= PassUpdater::MaximumRedirects + 1; ++hop) {
            const QByteArray here = "/api/r" + QByteArray::number(hop);
            loop.answers.insert(here, redirect(trusted + "r" + QByteArray::number(hop + 1)));
            if (hop <= PassUpdater::MaximumRedirects)
                targets.append(QLatin1String("trusted ") + QLatin1String(here));
        }
        QTest::newRow("redirects beyond the limit")
            << oldUnsigned << QString() << false << 0 << loop << Result::Failed << 302
            << QStringLiteral("more than 3 redirects") << targets << QStringList() << QString();
    }
    {
        PassContent plainContent = oldContent;
        plainContent.webServiceUrl = base(*m_plain, "http");
        const QByteArray plainPass = unsignedPackage(plainContent);
        // Refused before anything is sent: the status is 0 and the list of requests is empty, so
        // the token does not cross the network unencrypted.
        QTest::newRow("an http base URL refused")
            << plainPass << QString() << false << 0 << answering(package(newUnsigned))
            << Result::Failed << 0 << QStringLiteral("the web service URL is plain http, not https")
            << QStringList() << QStringList() << QString();
        QTest::newRow("an http base URL allowed for a loopback host")
            << plainPass << QString() << true << 0 << answering(package(newUnsigned))
            << Result::Updated << 200 << QString()
            << QStringList {QLatin1String("plain ") + QLatin1String(passPath)} << newVersionChanges
            << since;
        // The permission depends on the host as well as the setting. The refusal comes before a
        // connection is tried, so this row needs no name lookup.
        plainContent.webServiceUrl = "http://pass.example.org/api/";
        QTest::newRow("an http base URL allowed, but not to a host that is not loopback")
            << unsignedPackage(plainContent) << QString() << true << 0 << Service()
            << Result::Failed << 0
            << QStringLiteral("plain http is allowed only to a loopback host, not to "
                              "pass.example.org")
            << QStringList() << QStringList() << QString();
    }
    {
        // A readable package that arrives with 200 but belongs to another pass. Accepting it would
        // replace the user's pass with a different one.
        PassContent otherSerial = newContent;
        otherSerial.serialNumber = "2";
        QTest::newRow("a package for another serial number")
            << oldUnsigned << QString() << false << 0
            << answering(package(unsignedPackage(otherSerial))) << Result::Refused << 200
            << QStringLiteral("the answer is the pass with serial number \"2\", not \"1\"")
            << QStringList {asked} << QStringList() << QString();
        PassContent otherType = newContent;
        otherType.passTypeIdentifier = "pass.org.example.other";
        QTest::newRow("a package for another pass type")
            << oldUnsigned << QString() << false << 0
            << answering(package(unsignedPackage(otherType))) << Result::Refused << 200
            << QStringLiteral("the answer is a pass of type \"pass.org.example.other\", not "
                              "\"pass.org.example.ticket\"")
            << QStringList {asked} << QStringList() << QString();
    }
    // The exchange itself succeeded, hence Refused with status 200 and not Failed.
    QTest::newRow("not a package")
        << oldUnsigned << QString() << false << 0
        << answering(package("<html>Down for maintenance</html>")) << Result::Refused << 200
        << QStringLiteral("the answer is not a usable pass package") << QStringList {asked}
        << QStringList() << QString();
    {
        // Sent compressed although the request asked for no encoding: left as it came.
        Answer compressed = package(qCompress(newUnsigned).mid(4));
        // qCompress() puts four bytes of length before the zlib stream; with those cut off, the
        // rest is what HTTP calls deflate. Were it inflated, the result would be newUnsigned and
        // the row would end in Updated.
        compressed.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
        QTest::newRow("a compressed answer, not asked for: not inflated")
            << oldUnsigned << QString() << false << 0 << answering(compressed) << Result::Refused
            << 200 << QStringLiteral("the answer is not a usable pass package")
            << QStringList {asked} << QStringList() << QString();
    }
    // The old pass is verified too: once it is validly signed, an answer without a signature must
    // not take its place, even though type, serial number and token all match.
    QTest::newRow("a signed pass answered with an unsigned one")
        << oldSigned << QString() << false << 0 << answering(package(newUnsigned))
        << Result::Refused << 200
        << QStringLiteral(
               "the pass is validly signed, but the answer is Unsigned: the package has no "
               "signature")
        << QStringList {asked} << QStringList() << QString();
    {
        // The team is changed both in the content and in the signing certificate, so the answer is
        // consistent in itself and validly signed. What is left to refuse it is the comparison
        // with the team of the old pass.
        PassContent otherTeam = newContent;
        otherTeam.teamIdentifier = "OTHERTEAM1";
        QTest::newRow("a signed pass answered with one validly signed by another team")
            << oldSigned << QString() << false << 0
            << answering(package(signedPackage(otherTeam, m_otherTeamLeaf))) << Result::Refused
            << 200
            << QStringLiteral(
                   "the pass is signed by team \"TEAM123456\", the answer by team \"OTHERTEAM1\"")
            << QStringList {asked} << QStringList() << QString();
    }
    {
        // The handshake fails before any HTTP is exchanged, so the server records no request and
        // the token is not sent. The text after "no answer:" is the error string of Qt's network
        // classes.
        PassContent foreign = oldContent;
        foreign.webServiceUrl = base(*m_foreign);
        QTest::newRow("a server certificate from an unknown CA")
            << unsignedPackage(foreign) << QString() << false << 0
            << answering(package(newUnsigned)) << Result::Failed << 0
            << QStringLiteral("no answer: SSL handshake failed: The issuer certificate of a "
                              "locally looked up certificate could not be found")
            << QStringList() << QStringList() << QString();
    }
    {
        PassContent slashed = oldContent;
        slashed.serialNumber = "a/b c";
        PassContent slashedNew = newContent;
        slashedNew.serialNumber = slashed.serialNumber;
        // The target as it arrives, still encoded. Service looks it up byte for byte, so a serial
        // number sent as "a/b%20c" would get 404.
        const QByteArray target = "/api/v1/passes/pass.org.example.ticket/a%2Fb%20c";
        Service service;
        service.answers.insert(target, package(unsignedPackage(slashedNew)));
        QTest::newRow("a serial number with a slash and a blank, asked as one segment")
            << unsignedPackage(slashed) << QString() << false << 0 << service << Result::Updated
            << 200 << QString() << QStringList {QLatin1String("trusted ") + QLatin1String(target)}
            << newVersionChanges << since;
    }
    {
        // The three passes of this block lack something the request needs, or hold something it
        // must not contain. Each fails with status 0 and without a request.
        PassContent noService = oldContent;
        noService.webServiceUrl.clear();
        QTest::newRow("a pass without a web service")
            << unsignedPackage(noService) << QString() << false << 0 << Service() << Result::Failed
            << 0 << QStringLiteral("the pass names no web service") << QStringList()
            << QStringList() << QString();
        PassContent noToken = oldContent;
        noToken.authenticationToken.clear();
        QTest::newRow("a pass without an authentication token")
            << unsignedPackage(noToken) << QString() << false << 0 << Service() << Result::Failed
            << 0 << QStringLiteral("the pass holds no authentication token") << QStringList()
            << QStringList() << QString();
        PassContent injecting = oldContent;
        // CR LF ends a header line, so sent as it is, the token would add a header of its own to
        // the request. The update has to fail instead of sending a shortened or altered token.
        injecting.authenticationToken = "vxwxd7J8AlNNFPS8k0a0FfUFtq0ewzFdc\r\nX-Injected: 1";
        QTest::newRow("an authentication token with a line break")
            << unsignedPackage(injecting) << QString() << false << 0 << Service() << Result::Failed
            << 0
            << QStringLiteral(
                   "the pass's authentication token holds characters a header cannot carry")
            << QStringList() << QStringList() << QString();
    }
    // The same rule for the value the caller passes in, which goes into If-Modified-Since.
    QTest::newRow("a Last-Modified value with a line break")
        << oldUnsigned << QStringLiteral("Wed, 01 May 2024\r\nX-Injected: 1") << false << 0
        << Service() << Result::Failed << 0
        << QStringLiteral("the Last-Modified value holds characters a header cannot carry")
        << QStringList() << QStringList() << QString();
}

// Runs one update from start to end and checks it from both sides: the result that the reply
// reports, and the requests that the servers recorded.
void PassUpdaterTest::exchanges()
{
    // This local hides the helper package() within the function, as lastModified below hides the
    // constant of that name.
    QFETCH(QByteArray, package);
    QFETCH(QString, since);
    QFETCH(bool, allowHttpLoopback);
    QFETCH(int, timeLimit);
    QFETCH(Service, service);
    QFETCH(PassUpdateResult::Outcome, outcome);
    QFETCH(int, httpStatus);
    QFETCH(QString, reason);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, changes);
    QFETCH(QString, lastModified);

    // The names are the prefixes used in the requests column. Requests are gathered server by
    // server in this order, so the list shows the sequence within a server but not between two of
    // them.
    const QList<std::pair<QString, TestServer *>> servers
        = {{QStringLiteral("trusted"), m_trusted.get()},
            {QStringLiteral("foreign"), m_foreign.get()}, {QStringLiteral("plain"), m_plain.get()}};
    // All three get the same service, so a request that strays to the wrong server is answered and
    // then betrayed by its name. The handler holds a copy of the service, because it can stay in
    // place after this row's variables are gone.
    for (const auto &[name, server] : servers)
        server->setHandler(
            [service](const TestServer::Request &request) { return service.answer(request); });

    const std::unique_ptr<Pass> pass(Pass::fromData(package));
    QVERIFY(pass);
    QNetworkAccessManager network;
    PassUpdater updater(&network);
    updater.setHttpLoopbackAllowed(allowHttpLoopback);
    if (timeLimit > 0)
        updater.setTimeLimit(std::chrono::milliseconds(timeLimit));
    updater.setVerificationOptions(verificationOptions());
    PassUpdateReply *reply = updater.update(*pass, since);
    // Connected only now: even a request refused at once finishes later.
    QSignalSpy finished(reply, &PassUpdateReply::finished);
    // Guards the wait below: QSignalSpy::wait() returns true only for a signal that arrives while
    // it waits, so one already emitted would be missed.
    QVERIFY(!reply->isFinished());
    // 20 s is shorter than the updater's default limit of 30 s, so a row without its own limit has
    // to end by the answer and not by the timeout.
    QVERIFY(finished.wait(20000));
    // Gives a second finished() that may still be queued the chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QVERIFY(reply->isFinished());

    const PassUpdateResult result = reply->result();
    // Compared before the outcome, since the first failing QCOMPARE ends the function and the
    // reason says most about what went wrong.
    QCOMPARE(result.errorString(), reason);
    QCOMPARE(result.outcome(), outcome);
    QCOMPARE(result.httpStatus(), httpStatus);
    QCOMPARE(result.lastModified(), lastModified);
    QStringList described;
    for (const PassChange &change : result.changes())
        described.append(describe(change));
    QCOMPARE(described, changes);

    QStringList received;
    QList<TestServer::Request> all;
    qint64 bodyBytesSent = 0;
    for (const auto &[name, server] : servers) {
        for (const TestServer::Request &request : server->requests())
            received.append(name + u' ' + QString::fromLatin1(request.target));
        all += server->requests();
        bodyBytesSent += server->bodyBytesSent();
    }
    QCOMPARE(received, requests);
    // Reading stops soon after the cap, whatever the server has on offer.
    QVERIFY2(bodyBytesSent < 3 * PassUpdater::DefaultMaximumPackageSize,
        qPrintable(QString::number(bodyBytesSent)));
    // Covers the requests after a redirect too, so these must carry the same headers as the first.
    for (const TestServer::Request &request : std::as_const(all)) {
        QCOMPARE(request.method, QByteArray("GET"));
        // Compared with the token in the pass and not with the shared constant, because one row
        // sends a wrong token on purpose.
        QCOMPARE(
            request.header("Authorization"), "ApplePass " + pass->authenticationToken().toUtf8());
        // A header that is absent reads as empty, so for an empty since this shows that none was
        // sent.
        QCOMPARE(request.header("If-Modified-Since"), since.toLatin1());
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
    }

    if (outcome == PassUpdateResult::Updated) {
        // The last request is the one that brought the package, also after a redirect. It exists
        // here, as the rows ending in Updated expect at least one request and that list was
        // compared above.
        QCOMPARE(result.packageData(), service.answers.value(all.last().target).body);
        const std::unique_ptr<Pass> updated(result.createPass());
        QVERIFY(updated);
        QCOMPARE(updated->serialNumber(), pass->serialNumber());
    } else {
        QVERIFY(result.packageData().isEmpty());
        // Without a package createPass() gives null. The unique_ptr takes ownership should a pass
        // come back after all.
        QVERIFY(!std::unique_ptr<Pass>(result.createPass()));
    }

    // An empty string is contained in every string, so the pass without a token would fail these
    // checks if the isEmpty() test were missing.
    const QString secret = pass->authenticationToken();
    QVERIFY(secret.isEmpty() || !result.errorString().contains(secret));
    for (const QString &message : std::as_const(m_messages))
        QVERIFY2(secret.isEmpty() || !message.contains(secret), qPrintable(message));
    // The updater goes out of scope first and takes the reply with it; Qt then drops the pending
    // deferred deletion, so nothing is deleted twice.
    reply->deleteLater();
}

// Fields are matched by key, and a change is listed when the displayed value differs. Labels,
// other attributes and the underlying value do not count by themselves.
void PassUpdaterTest::changes_data()
{
    QTest::addColumn<QByteArray>("oldFields");
    QTest::addColumn<QByteArray>("newFields");
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("the new version's fields") << oldFields << newFields << newVersionChanges;
    QTest::newRow("equal passes: nothing") << oldFields << oldFields << QStringList();
    QTest::newRow("a label changed, not the value: nothing")
        << QByteArray(R"([{"key": "gate", "label": "Gate", "value": "A1"}])")
        << QByteArray(R"([{"key": "gate", "label": "Boarding gate", "value": "A1"}])")
        << QStringList();
    // "%@" stands for the new value in its displayed form, here "1250" without a group separator.
    QTest::newRow("a change message filled in with the number as shown")
        << QByteArray(R"([{"key": "points", "value": 5, "changeMessage": "You have %@ points."}])")
        << QByteArray(
               R"([{"key": "points", "value": 1250, "changeMessage": "You have %@ points."}])")
        << QStringList {QStringLiteral("Changed points: 5 -> 1250 | You have 1250 points.")};
    // 10:00 UTC and 12:00 at +02:00 are one moment, but each is shown in the zone it was written
    // in. The holder sees another time, so it must be listed.
    QTest::newRow("the same instant in another zone: shown differently, so listed")
        << QByteArray(R"([{"key": "departs", "value": "2024-05-01T10:00:00Z",
                            "dateStyle": "PKDateStyleNone", "timeStyle": "PKDateStyleShort"}])")
        << QByteArray(R"([{"key": "departs", "value": "2024-05-01T12:00:00+02:00",
                            "dateStyle": "PKDateStyleNone", "timeStyle": "PKDateStyleShort"}])")
        << QStringList {QStringLiteral("Changed departs: 10:00:00 -> 12:00:00")};
    // The first "gate" is A1 in both, so nothing changed. If the last one counted, the result
    // would be "Changed gate: A2 -> C3".
    QTest::newRow("fields sharing a key: the first of each pass counts")
        << QByteArray(R"([{"key": "gate", "value": "A1"}, {"key": "gate", "value": "A2"}])")
        << QByteArray(R"([{"key": "gate", "value": "A1"}, {"key": "gate", "value": "C3"}])")
        << QStringList();
}

// Compares two passes directly, without a server or an updater.
void PassUpdaterTest::changes()
{
    QFETCH(QByteArray, oldFields);
    QFETCH(QByteArray, newFields);
    QFETCH(QStringList, changes);

    PassContent content;
    content.fields = oldFields;
    const std::unique_ptr<Pass> oldPass(Pass::fromData(unsignedPackage(content)));
    // The same content is used again: the first package was already written with the old fields,
    // so this does not affect oldPass, and the two passes differ in nothing else.
    content.fields = newFields;
    const std::unique_ptr<Pass> newPass(Pass::fromData(unsignedPackage(content)));
    QVERIFY(oldPass);
    QVERIFY(newPass);
    QStringList described;
    // The older pass comes first; the other way round, added fields would be reported as removed.
    for (const PassChange &change : PassChange::compare(*oldPass, *newPass))
        described.append(describe(change));
    QCOMPARE(described, changes);
}

void PassUpdaterTest::cancelled_data()
{
    QTest::addColumn<Cancellation>("cancellation");
    // cancelled() also uses it to decide whether the reply may still be touched.
    QTest::addColumn<QString>("reason"); // empty when the reply is gone

    QTest::newRow("aborted, twice: finishes once")
        << Cancellation::Abort << QStringLiteral("the update was cancelled");
    QTest::newRow("the network access manager deleted")
        << Cancellation::DeleteManager << QStringLiteral("the network access manager went away");
    QTest::newRow("the reply deleted") << Cancellation::DeleteReply << QString();
    QTest::newRow("the updater deleted, and the reply with it")
        << Cancellation::DeleteUpdater << QString();
}

void PassUpdaterTest::cancelled()
{
    QFETCH(Cancellation, cancellation);
    QFETCH(QString, reason);

    // A server slow enough for the request to be still running.
    PassContent content;
    content.webServiceUrl = base(*m_trusted);
    Answer slow = package(unsignedPackage(content));
    // Far longer than the updater's limit of 30 s, so the answer cannot complete by itself. Should
    // the limit end the exchange instead, its different reason would give that away.
    slow.trickle = 1h;
    Service service;
    service.answers.insert(passPath, slow);
    m_trusted->setHandler(
        [service](const TestServer::Request &request) { return service.answer(request); });

    const std::unique_ptr<Pass> pass(Pass::fromData(unsignedPackage(content)));
    // Both are on the heap so that a row can delete one early. The updater is declared second and
    // so is destroyed before the manager it uses.
    auto network = std::make_unique<QNetworkAccessManager>();
    auto updater = std::make_unique<PassUpdater>(network.get());
    // Turns null when the reply is deleted, by whomever, which the DeleteUpdater case relies on.
    QPointer<PassUpdateReply> reply = updater->update(*pass);
    QSignalSpy received(m_trusted.get(), &TestServer::requestReceived);
    // Waits until the request has reached the server, so that the cancellation meets an exchange
    // under way and a connection that has to be closed.
    QVERIFY(received.wait(20000));
    // Made before the cancellation so that it counts every finished() from then on.
    QSignalSpy finished(reply.data(), &PassUpdateReply::finished);
    switch (cancellation) {
    case Cancellation::Abort:
        reply->abort();
        // The second call must have no effect: the count below still has to be 1.
        reply->abort();
        break;
    case Cancellation::DeleteManager:
        // The reply outlives the manager and must still finish, with a reason, instead of waiting
        // for an answer that cannot come.
        network.reset();
        break;
    case Cancellation::DeleteReply:
        delete reply;
        break;
    case Cancellation::DeleteUpdater:
        updater.reset();
        // Shows that the reply belongs to the updater and goes with it at once, not on a later
        // pass of the event loop.
        QVERIFY(!reply);
        break;
    }
    // With an empty reason the reply is gone and reply-> would follow a null pointer. The wait
    // also proves that finished() comes after abort() has returned, since an earlier signal would
    // not satisfy it.
    if (!reason.isEmpty()) {
        QVERIFY(finished.wait(20000));
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(reply->result().outcome(), PassUpdateResult::Failed);
        QCOMPARE(reply->result().errorString(), reason);
    }
    // The connection is dropped, not left to the server's patience.
    QTRY_VERIFY_WITH_TIMEOUT(!m_trusted->hasConnections(), 20000);
}

// Runs the slots under a QCoreApplication, which gives the sockets and timers an event loop
// without needing a display. The slots defined below are included, as they are declared in the
// class.
QTEST_GUILESS_MAIN(PassUpdaterTest)

void PassUpdaterTest::extremeLimits_data()
{
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<qint64>("timeLimit"); // milliseconds
    // What the getters return after setting: values out of range are moved to the nearest usable
    // one and not rejected.
    QTest::addColumn<qint64>("sizeLimitKept");
    QTest::addColumn<qint64>("timeLimitKept");
    QTest::addColumn<PassUpdateResult::Outcome>("outcome");
    QTest::addColumn<QString>("reason");

    // Adding even one to this limit would overflow, so it must be compared with the received size
    // as it is.
    const qint64 largest = std::numeric_limits<qint64>::max();
    const qint64 defaultTime = PassUpdater::DefaultTimeLimit.count();
    // 2147483647 ms, about 24.8 days: a timer's interval in milliseconds is an int.
    const qint64 longestTimer = std::numeric_limits<int>::max();
    QTest::newRow("the largest size limit")
        << largest << defaultTime << largest << defaultTime << PassUpdateResult::Updated
        << QString();
    // -1 becomes 0, so the first byte of any body is already too much. It must not come to mean
    // "no limit".
    QTest::newRow("a negative size limit: nothing accepted")
        << qint64(-1) << defaultTime << qint64(0) << defaultTime << PassUpdateResult::Failed
        << QStringLiteral("the answer is larger than the 0 bytes allowed");
    // 4294968296 ms. Cut down to 32 bits this would be 1000 ms, a plausible but far too short
    // limit; held at the maximum it becomes 2147483647.
    QTest::newRow("a time limit beyond a timer's range: the longest a timer takes")
        << PassUpdater::DefaultMaximumPackageSize << (qint64(1) << 32) + 1000
        << PassUpdater::DefaultMaximumPackageSize << longestTimer << PassUpdateResult::Updated
        << QString();
    // -1 becomes 0 and the update fails by timeout. Like other early failures it is reported
    // through finished() after update() has returned, or the spy in extremeLimits() would miss it.
    QTest::newRow("a negative time limit: no time at all")
        << PassUpdater::DefaultMaximumPackageSize << qint64(-1)
        << PassUpdater::DefaultMaximumPackageSize << qint64(0) << PassUpdateResult::Failed
        << QStringLiteral("no complete answer within 0 s");
}

// The server sends the very package the pass was read from, so an exchange that the limits permit
// ends in Updated, even though no field differs.
void PassUpdaterTest::extremeLimits()
{
    QFETCH(qint64, sizeLimit);
    QFETCH(qint64, timeLimit);
    QFETCH(qint64, sizeLimitKept);
    QFETCH(qint64, timeLimitKept);
    QFETCH(PassUpdateResult::Outcome, outcome);
    QFETCH(QString, reason);

    PassContent content;
    content.webServiceUrl = base(*m_trusted);
    Service service;
    service.answers.insert(passPath, package(unsignedPackage(content)));
    m_trusted->setHandler(
        [service](const TestServer::Request &request) { return service.answer(request); });

    const std::unique_ptr<Pass> pass(Pass::fromData(unsignedPackage(content)));
    QNetworkAccessManager network;
    PassUpdater updater(&network);
    updater.setMaximumPackageSize(sizeLimit);
    updater.setTimeLimit(std::chrono::milliseconds(timeLimit));
    // Checked before the request, so a wrongly stored limit is reported as such and not through
    // its effect on the exchange.
    QCOMPARE(updater.maximumPackageSize(), sizeLimitKept);
    QCOMPARE(updater.timeLimit().count(), timeLimitKept);

    // The reply needs no deletion here, as it goes with the updater at the end of the function.
    PassUpdateReply *reply = updater.update(*pass);
    QSignalSpy finished(reply, &PassUpdateReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->result().errorString(), reason);
    QCOMPARE(reply->result().outcome(), outcome);
}

#include "tst_passupdater.moc"
