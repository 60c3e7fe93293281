// Built against an installed Ostrel::Quick: opens the package named on the command line
// through a PassDocument from C++ and prints its organization.
#include <Ostrel/passdocument.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Ostrel::PassDocument document;
    QObject::connect(&document, &Ostrel::PassDocument::statusChanged, &app, [&document] {
        if (document.status() != Ostrel::PassDocument::Loading)
            QCoreApplication::exit(document.status() == Ostrel::PassDocument::Ready ? 0 : 1);
    });
    document.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    const int status = app.exec();
    if (status == 0)
        QTextStream(stdout) << document.pass()->organizationName() << '\n';
    return status;
}
