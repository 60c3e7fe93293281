// Built against Qt alone: runs the QML document named on the command line, which must
// find Ostrel on the import path, and prints its "result" property once it is set. The
// other arguments are the document's, in Qt.application.arguments.
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextStream>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    const std::unique_ptr<QObject> root(component.create());
    if (!root) {
        QTextStream(stderr) << component.errorString();
        return 1;
    }
    if (root->property("result").toString().isEmpty()) {
        QEventLoop loop;
        QObject::connect(root.get(), SIGNAL(resultChanged()), &loop, SLOT(quit()));
        QTimer::singleShot(30000, &loop, [&loop] { loop.exit(3); });
        if (const int timedOut = loop.exec())
            return timedOut;
    }
    QTextStream(stdout) << root->property("result").toString() << '\n';
    return 0;
}
