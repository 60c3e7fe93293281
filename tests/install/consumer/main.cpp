// Built against an installed Ostrel: loads the pass named on the command line and draws
// its first barcode, with nothing but Ostrel in its own build.
#include <Ostrel/barcode.h>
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
    const QImage symbol = pass->barcodes().value(0).toImage(2);
    QTextStream(stdout) << pass->organizationName() << ", barcode of " << symbol.width() << 'x'
                        << symbol.height() << " pixels\n";
    return 0;
}
