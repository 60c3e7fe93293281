// Built against an installed Ostrel: loads the pass named on the command line.
#include <Ostrel/pass.h>

#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const std::unique_ptr<Ostrel::Pass> pass(
        Ostrel::Pass::fromFile(QString::fromLocal8Bit(argv[1])));
    if (!pass)
        return 1;
    QTextStream(stdout) << pass->organizationName() << '\n';
    return 0;
}
