// ostrel-viewer: opens a pass package or bundle, from the command line or a file dialog,
// and shows its passes as cards. With --screenshot it saves one picture of its window
// once the file has loaded, and quits.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

namespace {

enum ExitCode { Success = 0, LoadFailure = 1, UsageError = 2 };

// Saves the window once the document has settled, loaded or not; the exit status says
// which. Loading always ends, so the wait does too.
void takeScreenshot(QQuickWindow *window, const QString &fileName)
{
    auto *poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, fileName] {
        if (!window->property("settled").toBool())
            return;
        poll->stop();
        const bool saved = window->grabWindow().save(fileName);
        QCoreApplication::exit(
            saved && window->property("loaded").toBool() ? Success : LoadFailure);
    });
    poll->start(20);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-viewer"));
    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(QStringLiteral("Fusion"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows wallet passes (.pkpass) and bundles of them (.pkpasses)."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral(
            "Save a picture of the window to <file> once the pass has loaded, and quit."),
        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(
        QStringLiteral("file"), QStringLiteral("A .pkpass package or a .pkpasses bundle."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1 || (parser.isSet(screenshot) && files.isEmpty()))
        parser.showHelp(UsageError);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(OSTREL_QML_IMPORT_DIR));
    const QUrl source = files.isEmpty()
        ? QUrl()
        : QUrl::fromUserInput(files.first(), QDir::currentPath(), QUrl::AssumeLocalFile);
    engine.setInitialProperties({{QStringLiteral("initialSource"), source}});
    engine.load(QUrl(QStringLiteral("qrc:/OstrelViewer/Main.qml")));
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return LoadFailure;
    if (parser.isSet(screenshot))
        takeScreenshot(window, parser.value(screenshot));
    return app.exec();
}
