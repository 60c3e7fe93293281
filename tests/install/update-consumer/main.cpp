// Built against an installed Ostrel::Update: prints where the pass named on the command
// line would be updated from, without asking.
#include <Ostrel/pass.h>
#include <Ostrel/passupdater.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const std::unique_ptr<Ostrel::Pass> pass(
        Ostrel::Pass::fromFile(QString::fromLocal8Bit(argv[1])));
    if (!pass)
        return 1;
    QNetworkAccessManager network;
    const Ostrel::PassUpdater updater(&network);
    if (updater.maximumPackageSize() != Ostrel::PassUpdater::DefaultMaximumPackageSize)
        return 1;
    QTextStream(stdout) << Ostrel::PassUpdater::updateUrl(*pass).toString() << '\n';
    return 0;
}
