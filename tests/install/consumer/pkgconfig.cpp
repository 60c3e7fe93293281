// Built against an installed Ostrel through pkg-config alone, with both include forms the
// README offers: prints the organization of the pass named on the command line and the size
// of its first barcode, drawn.
#include <Ostrel/pass.h>
#include <barcode.h>
#include <verification.h>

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
    // The samples are unsigned: what matters here is that the check compiles and links.
    const Ostrel::Verification check = Ostrel::Verification::verify(*pass);
    const QImage symbol = pass->barcodes().value(0).toImage(2);
    QTextStream(stdout) << pass->organizationName() << ", barcode of " << symbol.width() << 'x'
                        << symbol.height() << " pixels\n";
    return check.status() == Ostrel::Verification::Valid ? 3 : 0;
}
