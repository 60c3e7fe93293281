// The example viewer's window, driven as its user would drive it.
#include <pass.h>
#include <passcard.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

QUrl sample(const QString &file)
{
    return QUrl::fromLocalFile(QStringLiteral(OSTREL_SAMPLE_DIR "/") + file);
}

// Runs the viewer's QML file in an engine of its own and finds the window and the card in it. Both
// pointers are null if the file fails to load, and card alone is null if the window contains no
// PassCard.
struct Viewer
{
    explicit Viewer(const QUrl &source)
    {
        engine.addImportPath(QStringLiteral(OSTREL_QML_IMPORT_DIR));
        // Must come before load(), since initial properties are applied while the root object is
        // created.
        engine.setInitialProperties({{QStringLiteral("initialSource"), source}});
        engine.load(QUrl::fromLocalFile(QStringLiteral(OSTREL_VIEWER_QML)));
        window = engine.rootObjects().isEmpty()
            ? nullptr
            : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        card = window ? window->findChild<PassCard *>() : nullptr;
    }

    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    PassCard *card = nullptr;
};

} // namespace

class ViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void bundle();
    void clickTurnsTheCard();
    void error();
};

void ViewerTest::initTestCase()
{
    // A style can be chosen only before Qt Quick Controls are first loaded, so this is done ahead
    // of the first Viewer.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void ViewerTest::bundle()
{
    Viewer viewer(sample(QStringLiteral("samples.pkpasses")));
    QVERIFY(viewer.card);
    QTRY_VERIFY(viewer.window->property("loaded").toBool());
    auto *list = viewer.window->findChild<QQuickItem *>(QStringLiteral("passList"));
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QCOMPARE(viewer.card->pass()->organizationName(), QStringLiteral("Skylark Airways"));
    auto *signature = viewer.window->findChild<QObject *>(QStringLiteral("signature"));
    QCOMPARE(signature->property("text").toString(), QStringLiteral("Not signed"));

    // Choosing another member shows its card.
    viewer.window->setProperty("currentIndex", 2);
    QCOMPARE(viewer.card->pass()->organizationName(), QStringLiteral("The Beanery"));
}

void ViewerTest::clickTurnsTheCard()
{
    Viewer viewer(sample(QStringLiteral("event.pkpass")));
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window));
    QTRY_VERIFY(viewer.card->pass());
    QVERIFY(!viewer.window->findChild<QQuickItem *>(QStringLiteral("passList"))->isVisible());
    // Worked out anew for each click, because the two sides may differ in height and so move the
    // card's centre.
    const auto centre = [&viewer] {
        return viewer.card->mapToScene(viewer.card->boundingRect().center()).toPoint();
    };

    QTest::mouseClick(viewer.window, Qt::LeftButton, Qt::NoModifier, centre());
    // The side is compared only once the turn is over, not halfway through it.
    QTRY_VERIFY(!viewer.window->property("turning").toBool());
    QCOMPARE(viewer.card->side(), CardLayout::Back);
    QTest::mouseClick(viewer.window, Qt::LeftButton, Qt::NoModifier, centre());
    QTRY_VERIFY(!viewer.window->property("turning").toBool());
    QCOMPARE(viewer.card->side(), CardLayout::Front);
}

void ViewerTest::error()
{
    // Announced before the Viewer exists, since its constructor already starts the loading.
    QTest::ignoreMessage(QtWarningMsg, "Failed to open ZIP file \"Not a ZIP archive\"");
    // A pass.json is no package.
    Viewer viewer(
        QUrl::fromLocalFile(QStringLiteral(OSTREL_SOURCE_DIR "/samples/generic/pass.json")));
    // Waiting for "settled" gives the next check its meaning: "loaded" is false while loading is
    // still under way, too.
    QTRY_VERIFY(viewer.window->property("settled").toBool());
    QVERIFY(!viewer.window->property("loaded").toBool());
    QVERIFY(!viewer.card->pass());
}

QTEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
