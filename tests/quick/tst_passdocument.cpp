/*
 * Opens passes through PassDocument, both from QML bindings and directly from C++, and follows its
 * status from Loading to Ready or Error. Loading ends only once the event loop runs, so the tests
 * set a source, wait with the QTRY macros and then check passes, verifications and signal counts.
 * Several tests change the source at awkward moments, during a load or from within a signal
 * handler, and require that only the last source shows. Files that cannot be opened as passes come
 * from a temporary directory filled once by initTestCase() and shared by the rows of open().
 */
#include "quickscene.h"

#include <pass.h>
#include <passdocument.h>
#include <verification.h>

#include <QFile>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/stat.h>

using namespace Ostrel;

namespace {

QUrl sample(const QString &file)
{
    return QUrl::fromLocalFile(QStringLiteral(OSTREL_SAMPLE_DIR "/") + file);
}

// A document whose root reads the PassDocument "document" through bindings, as an
// application would.
QByteArray documentScene(const QString &source)
{
    // The source goes into a QML string literal unescaped, so it must hold no quotation mark or
    // backslash. The root's properties turn the document's state into plain values that C++ reads
    // with property(); the guards on pass and on the number of verifications keep the bindings
    // free of errors while nothing is loaded.
    return R"(
import QtQuick
import Ostrel
Item {
    width: 10; height: 10
    property alias document: document
    readonly property int passCount: document.passes.length
    readonly property string organization: document.pass ? document.pass.organizationName : ""
    readonly property bool ready: document.status === PassDocument.Ready
    readonly property bool unsigned: document.verifications.length > 0
        && document.verifications[0].status === Verification.Unsigned
    PassDocument { id: document; objectName: "document"; source: ")"
        + source.toUtf8() + R"(" }
}
)";
}

PassDocument *documentOf(const QuickScene &scene)
{
    return qobject_cast<PassDocument *>(scene.find(QStringLiteral("document")));
}

} // namespace

class PassDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void open_data();
    void open();
    void relativeSource();
    void loadsOffTheUserInterfaceThread();
    void newSourceWhileLoading();
    void newSourceFromAHandler_data();
    void newSourceFromAHandler();
    void emptySource();
    void passesBelongToTheDocument();

private:
    // Lives as long as the test object and removes its files when destroyed, so the paths built in
    // open_data() stay usable for the whole run.
    QTemporaryDir m_dir;
};

void PassDocumentTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile text(m_dir.filePath(QStringLiteral("notes.pkpass")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Not a ZIP archive, whatever its name says.\n");
    // Opening it would block until something writes to it.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.pkpass"))).constData(),
                0600)
        == 0);
}

void PassDocumentTest::init()
{
    // A warning no row expects is a fault.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Runs after initTestCase(), so the files in m_dir already exist; "missing.pkpass" is deliberately
// not among them. An empty warning means that the row tolerates none, and error rows expect an
// empty list of organizations.
void PassDocumentTest::open_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("bundle");
    QTest::addColumn<QStringList>("organizations");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("warning");

    const QString missing = m_dir.filePath(QStringLiteral("missing.pkpass"));
    const QString notes = m_dir.filePath(QStringLiteral("notes.pkpass"));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.pkpass"));
    const QString invalid = QStringLiteral("file://../ticket.pkpass");
    const QString remote = QStringLiteral("https://example.org/ticket.pkpass");
    const QString rowingClub = QStringLiteral("City Rowing Club");
    const int ready = PassDocument::Ready;
    const int error = PassDocument::Error;

    QTest::newRow("package") << sample(QStringLiteral("generic.pkpass")).toString() << ready
                             << false << QStringList {rowingClub} << QString() << QString();
    QTest::newRow("bundle") << sample(QStringLiteral("samples.pkpasses")).toString() << ready
                            << true
                            << QStringList {QStringLiteral("Skylark Airways"), rowingClub,
                                   QStringLiteral("The Beanery")}
                            << QString() << QString();
    QTest::newRow("qrc resource") << QStringLiteral("qrc:/samples/generic.pkpass") << ready << false
                                  << QStringList {rowingClub} << QString() << QString();
    QTest::newRow("missing file")
        << QUrl::fromLocalFile(missing).toString() << error << false << QStringList()
        << QStringLiteral("Cannot open %1: No such file or directory").arg(missing) << QString();
    QTest::newRow("named pipe")
        << QUrl::fromLocalFile(pipe).toString() << error << false << QStringList()
        << QStringLiteral("Cannot open %1: not a regular file").arg(pipe) << QString();
    QTest::newRow("not a package")
        << QUrl::fromLocalFile(notes).toString() << error << false << QStringList()
        << QStringLiteral("%1 is not a usable pass package").arg(notes)
        << QStringLiteral("Failed to open ZIP file \"Not a ZIP archive\"");
    // The two dots stand where a URL has its host, which makes the URL invalid. The reason is
    // taken from QUrl itself, so that the expected text follows the wording of the Qt in use.
    QTest::newRow("invalid URL") << invalid << error << false << QStringList()
                                 << QStringLiteral("Cannot open an invalid URL: ")
            + QUrl(invalid).errorString()
                                 << QString();
    QTest::newRow("remote URL") << remote << error << false << QStringList()
                                << QStringLiteral("Cannot open %1: only local files and qrc:"
                                                  " resources can be opened")
                                       .arg(remote)
                                << QString();
}

void PassDocumentTest::open()
{
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(bool, bundle);
    QFETCH(QStringList, organizations);
    QFETCH(QString, error);
    QFETCH(QString, warning);

    // Has to precede load(), which starts the document. An expected message is exempt from
    // failOnWarning(), and the test also fails if it never arrives.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QuickScene scene;
    QVERIFY2(scene.load(documentScene(source)), qPrintable(scene.errors.join(u'\n')));
    PassDocument *document = documentOf(scene);
    QVERIFY(document);
    // Waits for the end of loading rather than for the expected status, so a wrong outcome is
    // reported at once instead of after a timeout.
    QTRY_VERIFY(document->status() != PassDocument::Loading);

    QCOMPARE(int(document->status()), status);
    QCOMPARE(document->errorString(), error);
    QCOMPARE(document->isBundle(), bundle);
    QStringList loaded;
    for (const Pass *pass : document->passes()) {
        loaded.append(pass->organizationName());
        // Loading takes place on another thread, yet the passes must end up on the document's: a
        // QObject and its parent have to share one.
        QCOMPARE(pass->thread(), document->thread());
    }
    QCOMPARE(loaded, organizations);
    QCOMPARE(document->verifications().size(), organizations.size());
    // The same, as QML sees it.
    QCOMPARE(scene.root()->property("passCount").toInt(), organizations.size());
    // For an empty list value(0) is an empty string, the same fallback as in the QML binding.
    QCOMPARE(scene.root()->property("organization").toString(), organizations.value(0));
    QCOMPARE(scene.root()->property("ready").toBool(), status == PassDocument::Ready);
    // The sample passes carry no signature, so the first verification is Unsigned whenever
    // something was loaded.
    QCOMPARE(scene.root()->property("unsigned").toBool(), !organizations.isEmpty());
    QVERIFY2(scene.errors.isEmpty(), qPrintable(scene.errors.join(u'\n')));
}

void PassDocumentTest::relativeSource()
{
    // Resolved against the QML document, as Image resolves its source.
    QuickScene scene;
    // The second argument gives the scene a URL inside the sample directory, so "generic.pkpass"
    // resolves to the sample next to it.
    QVERIFY(scene.load(
        documentScene(QStringLiteral("generic.pkpass")), sample(QStringLiteral("scene.qml"))));
    PassDocument *document = documentOf(scene);
    QTRY_COMPARE(document->status(), PassDocument::Ready);
    QCOMPARE(document->pass()->organizationName(), QStringLiteral("City Rowing Club"));
    // Resolving happens only for loading: the property still returns the relative URL it was
    // given.
    QCOMPARE(document->source(), QUrl(QStringLiteral("generic.pkpass")));
}

void PassDocumentTest::loadsOffTheUserInterfaceThread()
{
    PassDocument document;
    // Both spies are attached before setSource(), so they see the change to Loading, which happens
    // inside that call, and the later one to Ready: two status changes, but a single change of
    // passes.
    QSignalSpy statuses(&document, &PassDocument::statusChanged);
    QSignalSpy passes(&document, &PassDocument::passesChanged);
    document.setSource(sample(QStringLiteral("samples.pkpasses")));
    // Nothing is loaded before control returns to the event loop.
    QCOMPARE(document.status(), PassDocument::Loading);
    QVERIFY(!document.pass());
    QCOMPARE(passes.size(), 0);

    QTRY_COMPARE(document.status(), PassDocument::Ready);
    QCOMPARE(statuses.size(), 2);
    QCOMPARE(passes.size(), 1);
    QCOMPARE(document.passes().size(), 3);
}

void PassDocumentTest::newSourceWhileLoading()
{
    // The bundle holds three passes and the coupon package one, so the counts below tell which
    // load supplied the result.
    PassDocument document;
    QSignalSpy passes(&document, &PassDocument::passesChanged);
    document.setSource(sample(QStringLiteral("samples.pkpasses")));
    document.setSource(sample(QStringLiteral("coupon.pkpass")));
    QTRY_COMPARE(document.status(), PassDocument::Ready);
    // Let the first load finish as well: its result must not show up.
    QThreadPool::globalInstance()->waitForDone();
    // Waiting for the pool delivers no events. A result still queued for this thread is handled
    // here, where a stale one would raise the count of passesChanged above 1.
    QCoreApplication::processEvents();
    QCOMPARE(passes.size(), 1);
    QCOMPARE(document.passes().size(), 1);
    QCOMPARE(document.pass()->type(), Pass::Coupon);
}

void PassDocumentTest::newSourceFromAHandler_data()
{
    QTest::addColumn<bool>("onStatus");
    QTest::newRow("from passesChanged") << false;
    QTest::newRow("from statusChanged") << true;
}

// Calls setSource() while the document is still announcing the previous result, once from each of
// the two signals. The document must drop what remains of the first load and finish with the
// coupon.
void PassDocumentTest::newSourceFromAHandler()
{
    QFETCH(bool, onStatus);

    PassDocument document;
    bool switched = false;
    // The test for passes skips the statusChanged that announces Loading, when there is nothing to
    // replace yet. The flag is set before setSource(), because that call can emit the same signal
    // and enter this handler again.
    const auto switchOnce = [&] {
        if (!switched && !document.passes().isEmpty()) {
            switched = true;
            document.setSource(sample(QStringLiteral("coupon.pkpass")));
        }
    };
    connect(&document, onStatus ? &PassDocument::statusChanged : &PassDocument::passesChanged,
        &document, switchOnce);
    // Collected as they happen, since a passing Error would no longer be visible once the status
    // is Ready.
    QStringList errors;
    connect(&document, &PassDocument::statusChanged, &document, [&] {
        if (document.status() == PassDocument::Error)
            errors.append(document.errorString());
    });
    document.setSource(sample(QStringLiteral("generic.pkpass")));
    // Waiting for the switch first matters: the Ready of the first load could otherwise satisfy
    // the next line.
    QTRY_VERIFY(switched);
    QTRY_COMPARE(document.status(), PassDocument::Ready);
    QCOMPARE(errors, QStringList());
    QCOMPARE(document.passes().size(), 1);
    QCOMPARE(document.pass()->organizationName(), QStringLiteral("Green Grocer"));
    QCOMPARE(document.source(), sample(QStringLiteral("coupon.pkpass")));
}

void PassDocumentTest::emptySource()
{
    PassDocument document;
    document.setSource(sample(QStringLiteral("coupon.pkpass")));
    QTRY_COMPARE(document.status(), PassDocument::Ready);
    // Created after the first load, so it counts only the signal sent for clearing the passes.
    QSignalSpy passes(&document, &PassDocument::passesChanged);
    document.setSource(QUrl());
    // Clearing needs no event loop: status, signal and lists are checked straight after the call.
    QCOMPARE(document.status(), PassDocument::Null);
    QCOMPARE(passes.size(), 1);
    QVERIFY(!document.pass());
    QVERIFY(document.passes().isEmpty());
    QVERIFY(document.verifications().isEmpty());
}

void PassDocumentTest::passesBelongToTheDocument()
{
    QuickScene scene;
    QVERIFY(scene.load(documentScene(sample(QStringLiteral("generic.pkpass")).toString())));
    PassDocument *document = documentOf(scene);
    QTRY_COMPARE(document->status(), PassDocument::Ready);
    // Becomes null by itself when the pass is deleted, which makes the checks below possible
    // without touching a dangling pointer.
    const QPointer<Pass> pass = document->pass();
    QCOMPARE(pass->parent(), document);

    // QML may not destroy a pass the document owns,
    QQmlExpression destroy(
        qmlContext(scene.root()), scene.root(), QStringLiteral("document.pass.destroy()"));
    destroy.evaluate();
    // Carries out pending deleteLater() calls now, so that a pass which destroy() had scheduled
    // for deletion would already be gone at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pass);
    QVERIFY(destroy.error().description().contains(QLatin1String("indestructible")));
    // but a new source deletes it.
    document->setSource(QUrl());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pass);
    // The binding has been evaluated again and no longer reads the deleted pass.
    QCOMPARE(scene.root()->property("organization").toString(), QString());
}

QTEST_MAIN(PassDocumentTest)
#include "tst_passdocument.moc"
