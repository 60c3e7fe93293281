// Runs ostrel-render as a separate process, the way users and scripts meet it, and reads
// back what it wrote: the pictures are the cards the library draws, and their barcodes scan.
#include "cardfixtures.h"
#include "toolrun.h"
#include "zipwriter.h"

#include <cardlayout.h>
#include <pass.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Ostrel;

namespace {

const QString sampleDir = QStringLiteral(SAMPLE_DIR);
// Both paths are string literals supplied by the build. An empty pdftoppm path makes pdf() skip
// the part that reads its pages back.
const QString pdftoppm = QStringLiteral(PDFTOPPM);

// The rendering resolution of the PDF pages read back: a common office printer's.
constexpr int pageResolution = 300;

// The caller owns the returned pass. A file that cannot be opened gives null; otherwise the result
// is whatever Pass::fromData makes of the bytes.
std::unique_ptr<Pass> load(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return nullptr;
    return std::unique_ptr<Pass>(Pass::fromData(input.readAll()));
}

// Searches the layout in element order and returns the first barcode plate, or a
// default-constructed element when the card has none. The callers use its rectangle to tell the
// scanner where to look.
CardElement plateOf(const CardLayout &layout)
{
    // A const list makes the range-for use the const iterators, so the shared data is not
    // detached.
    const QList<CardElement> elements = layout.elements();
    for (const CardElement &element : elements) {
        if (element.kind() == CardElement::BarcodePlate)
            return element;
    }
    return CardElement();
}

// Drops the one empty piece that split() leaves after a final newline: "a\nb\n" splits into "a",
// "b" and "", and gives two lines. Empty text gives an empty list. Only one piece is dropped, so
// an extra blank line at the end still shows up in a comparison.
QStringList lines(const QByteArray &text)
{
    QStringList result = QString::fromUtf8(text).split(u'\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace

// Each row starts the tool with the output folder as its working directory, then checks exit code,
// both output streams and the files left there. samples(), sameAsTheLibrary() and pdf() also load
// the same package in this process and lay it out with CardLayout, which gives them the picture or
// the barcode position to compare with. The input fixtures are made once, while the output folder
// is emptied after every row.
class RenderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void samples_data();
    void samples();
    void sameAsTheLibrary_data();
    void sameAsTheLibrary();
    void bundle_data();
    void bundle();
    void pdf();
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();

private:
    Run render(const QStringList &arguments);
    QString path(const QString &name) const { return output.filePath(name); }
    QStringList written() const;

    // Holds the unusable inputs written by initTestCase(). It lasts for the whole run, because the
    // rows of failures() refer to these files by absolute path.
    QTemporaryDir fixtures;
    QTemporaryDir runtime;
    // The tool's working directory, so relative output names land here. cleanup() keeps its path
    // the same and only renews the directory behind it.
    QTemporaryDir output;
};

Run RenderTest::render(const QStringList &arguments)
{
    // The tool needs no display; a private runtime directory keeps Qt quiet about its absence.
    return runTool(QStringLiteral(RENDERER), arguments, output.path(),
        [this](QProcessEnvironment &environment) {
            // The child inherits this process's environment, and the test itself may be run with a
            // platform chosen there. Removing the variable makes the tool manage without that
            // help.
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        });
}

// Lists the plain files directly in the output folder, sorted by name; subfolders and their
// contents do not appear. Expected lists must be in the same order, because they are compared as
// whole lists.
QStringList RenderTest::written() const
{
    return QDir(output.path()).entryList(QDir::Files, QDir::Name);
}

void RenderTest::initTestCase()
{
    QVERIFY(fixtures.isValid());
    QVERIFY(runtime.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(RENDERER)), RENDERER);
    QFile generic(sampleDir + QStringLiteral("/generic.pkpass"));
    QVERIFY(generic.open(QIODevice::ReadOnly));
    // The damaged bundle pairs a good member with a broken one, to show that one does not stop the
    // other. "a-file" is an ordinary file used as if it were a folder: a path below it cannot be
    // created whatever the user's permissions, so the unwritable rows also hold for root.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("corrupt.pkpass"), "this is no ZIP archive"},
        {QStringLiteral("damaged.pkpasses"),
            ZipWriter::archive({{"good.pkpass", generic.readAll()}, {"broken.pkpass", "garbage"}})},
        {QStringLiteral("a-file"), "not a directory"},
    };
    for (const auto &[name, content] : files) {
        QFile file(fixtures.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Comparing the count makes a short write fail here instead of surfacing later as a
        // puzzling tool error.
        QCOMPARE(file.write(content), content.size());
    }
}

// Qt Test calls this after every row, also after one that failed and returned early. That is why
// the process-wide locale and layout direction are reset here and not at the end of
// sameAsTheLibrary().
void RenderTest::cleanup()
{
    // removeRecursively() deletes the folder itself along with its contents, so it has to be made
    // again at the same path before the next run can start in it.
    QDir(output.path()).removeRecursively();
    QVERIFY(QDir().mkpath(output.path()));
    QLocale::setDefault(QLocale::c());
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void RenderTest::samples_data()
{
    QTest::addColumn<QString>("sample");
    for (const char *sample : {"boarding", "coupon", "event", "generic", "storecard"})
        QTest::newRow(sample) << QString::fromLatin1(sample);
}

void RenderTest::samples()
{
    QFETCH(QString, sample);

    const QString package = sampleDir + u'/' + sample + QLatin1String(".pkpass");
    const Run run = render({package});
    // The exit code means something only after a normal exit, so this comes first. Standard error
    // is compared before the exit code, so that a failure shows the tool's own message.
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Into the current directory, named for the package, listed on standard output.
    const QString name = sample + QLatin1String(".png");
    QCOMPARE(lines(run.out), QStringList {QStringLiteral("./") + name});
    QCOMPARE(written(), QStringList {name});

    QImage image(path(name));
    QVERIFY(!image.isNull());
    // No scale was given, and the picture is expected at two pixels to a layout unit. An image
    // read from a file starts with a ratio of 1; setting 2 lets the scan area below be given in
    // layout units.
    image.setDevicePixelRatio(2);
    const std::unique_ptr<Pass> pass = load(package);
    QVERIFY(pass);
    const CardLayout layout(*pass, CardLayout::Front, 2);
    // Both sizes are in pixels, so this pins the default scale of 2.
    QCOMPARE(image.size(), layout.toImage().size());
    // first() needs a non-empty list, so a sample added to the rows must carry a barcode.
    const Barcode barcode = pass->barcodes().first();
    // The area is the plate grown by 8 units on each side: a plate of 100 by 100 would be searched
    // as 116 by 116, which is 232 by 232 pixels at this scale.
    const CardFixtures::Scan scan = CardFixtures::scan(
        image, barcode.format(), plateOf(layout).rect().adjusted(-8, -8, 8, 8));
    QVERIFY(scan.found);
    // Compares the encoded bytes, not text, so the character encoding used in the barcode is
    // checked as well.
    QCOMPARE(scan.bytes, barcode.encodedMessage());
}

// The file is relative to the output folder. An empty language leaves this process's locale at the
// default set by cleanup().
void RenderTest::sameAsTheLibrary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<CardLayout::Side>("side");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("language");

    QTest::newRow("back") << QStringList {QStringLiteral("--back")}
                          << QStringLiteral("boarding-back.png") << CardLayout::Back << 2.0
                          << QString();
    QTest::newRow("scale 1") << QStringList {QStringLiteral("--scale"), QStringLiteral("1")}
                             << QStringLiteral("boarding.png") << CardLayout::Front << 1.0
                             << QString();
    QTest::newRow("scale 3, to a file")
        << QStringList {QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"),
               QStringLiteral("card.png")}
        << QStringLiteral("card.png") << CardLayout::Front << 3.0 << QString();
    QTest::newRow("German") << QStringList {QStringLiteral("--language"), QStringLiteral("de-DE")}
                            << QStringLiteral("boarding.png") << CardLayout::Front << 2.0
                            << QStringLiteral("de-DE");
    // The trailing slash makes the -o value a folder, in which the picture keeps the name taken
    // from the package. The output folder starts empty, so the tool has to create "cards" itself.
    QTest::newRow("Arabic, right to left") << QStringList {QStringLiteral("--language"),
        QStringLiteral("ar-EG"), QStringLiteral("-o"), QStringLiteral("cards/")}
                                           << QStringLiteral("cards/boarding.png")
                                           << CardLayout::Front << 2.0 << QStringLiteral("ar-EG");
}

void RenderTest::sameAsTheLibrary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(CardLayout::Side, side);
    QFETCH(qreal, scale);
    QFETCH(QString, language);

    const QString package = sampleDir + QStringLiteral("/boarding.pkpass");
    const Run run = render(arguments + QStringList {package});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QImage image(path(file));
    QVERIFY2(!image.isNull(), qPrintable(file));

    // The tool draws exactly what the library draws for the same reader.
    if (!language.isEmpty()) {
        // Set before the pass is loaded and laid out, so that both steps run under the language
        // given to the tool. The direction is set separately because a new default locale does not
        // change it.
        const QLocale locale(language);
        QLocale::setDefault(locale);
        QGuiApplication::setLayoutDirection(locale.textDirection());
    }
    const std::unique_ptr<Pass> pass = load(package);
    QVERIFY(pass);
    QImage expected
        = CardLayout(*pass, side, scale).toImage().convertToFormat(QImage::Format_ARGB32);
    // QCOMPARE on images also looks at pixel format and device pixel ratio. The conversion to
    // ARGB32 evens out the first; this gives the drawn image the ratio of 1 that the picture read
    // from the file has.
    expected.setDevicePixelRatio(1);
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected);
}

// Picture names join a stem and the member's name: the stem is the bundle's own name, or that of
// the file given with -o.
void RenderTest::bundle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("into the current directory")
        << QStringList()
        << QStringList {QStringLiteral("samples-boarding.png"),
               QStringLiteral("samples-generic.png"), QStringLiteral("samples-storecard.png")};
    QTest::newRow("beside a file named")
        << QStringList {QStringLiteral("-o"), QStringLiteral("trip.png")}
        << QStringList {QStringLiteral("trip-boarding.png"), QStringLiteral("trip-generic.png"),
               QStringLiteral("trip-storecard.png")};
    // bundle() appends the bundle to the arguments, so naming it here passes it twice and gives
    // two sets of three pictures. The second set gets "-2" instead of overwriting the first. It is
    // listed first because "-" sorts before ".".
    QTest::newRow("the same package twice")
        << QStringList {sampleDir + QStringLiteral("/samples.pkpasses")}
        << QStringList {QStringLiteral("samples-boarding-2.png"),
               QStringLiteral("samples-boarding.png"), QStringLiteral("samples-generic-2.png"),
               QStringLiteral("samples-generic.png"), QStringLiteral("samples-storecard-2.png"),
               QStringLiteral("samples-storecard.png")};
}

void RenderTest::bundle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);

    const Run run
        = render(arguments + QStringList {sampleDir + QStringLiteral("/samples.pkpasses")});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(written(), files);
    // One line is expected for each picture; only the number of lines is checked here.
    QCOMPARE(lines(run.out).size(), files.size());
    for (const QString &file : files)
        QVERIFY(!QImage(path(file)).isNull());
}

void RenderTest::pdf()
{
    const QStringList samples = {QStringLiteral("boarding"), QStringLiteral("generic")};
    QStringList packages;
    for (const QString &sample : samples)
        packages.append(sampleDir + u'/' + sample + QLatin1String(".pkpass"));
    const Run run = render(
        QStringList {QStringLiteral("--pdf"), QStringLiteral("-o"), QStringLiteral("cards.pdf")}
        + packages);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // A name given with -o is listed as it was given, without the "./" that samples() expects for
    // a name the tool chose.
    QCOMPARE(lines(run.out), QStringList {QStringLiteral("cards.pdf")});
    QFile file(path(QStringLiteral("cards.pdf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    QVERIFY(document.startsWith("%PDF-"));
    // Front and back of each pass, a page each.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // The lookahead leaves out "/Type /Pages", the page tree node, which would otherwise be
    // counted too. Latin-1 turns every byte into one character, so binary streams in the document
    // do not upset the search. Two passes with two sides each make 4.
    QCOMPARE(QString::fromLatin1(document).count(page), 4);

    // What a printer makes of the pages: pdftoppm (Debian's poppler-utils, which
    // scripts/install-deps.sh installs for the tests) renders them as a viewer would, and the
    // front's barcode must scan there too.
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm is not installed: the pages were not rendered back");
    QProcess rasterizer;
    // The last argument is a prefix: with fewer than ten pages pdftoppm writes page-1.png,
    // page-2.png and so on, without leading zeros.
    rasterizer.start(pdftoppm,
        {QStringLiteral("-r"), QString::number(pageResolution), QStringLiteral("-png"),
            path(QStringLiteral("cards.pdf")), path(QStringLiteral("page"))});
    QVERIFY(rasterizer.waitForFinished(60000));
    QCOMPARE(rasterizer.exitCode(), 0);

    // A4 with margins of 15 mm, the card centred at the top at its size in points.
    const qreal pixelsPerPoint = qreal(pageResolution) / 72;
    // Millimetres to inches to pixels: 15 / 25.4 * 300 is about 177 pixels.
    const qreal margin = 15 / 25.4 * pageResolution;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // Fronts and backs alternate and pages count from 1, so the fronts are pages 1 and 3 for i
        // = 0 and 1.
        const QImage front(path(QStringLiteral("page-%1.png").arg(2 * i + 1)));
        QVERIFY(!front.isNull());
        const std::unique_ptr<Pass> pass = load(packages.at(i));
        const CardLayout layout(*pass, CardLayout::Front, 3);
        // One layout unit is one point on the page. A card 300 units wide would take 1250 pixels
        // at 300 dpi, and on a page 2480 pixels wide would begin at (2480 - 1250) / 2 = 615.
        const QPointF cardOrigin(
            (front.width() - layout.size().width() * pixelsPerPoint) / 2, margin);
        // Grown before it is scaled, so the 8 units become about 33 pixels on the page. Unlike in
        // samples(), the image keeps its ratio of 1 and the area is in pixels.
        const QRectF plate = plateOf(layout).rect().adjusted(-8, -8, 8, 8);
        const QRectF area(
            cardOrigin + plate.topLeft() * pixelsPerPoint, plate.size() * pixelsPerPoint);
        const Barcode barcode = pass->barcodes().first();
        const CardFixtures::Scan scan = CardFixtures::scan(front, barcode.format(), area);
        QVERIFY2(scan.found, qPrintable(samples.at(i)));
        QCOMPARE(scan.bytes, barcode.encodedMessage());
    }
}

// The error is text that standard error must contain, and the files are all that may be in the
// output folder afterwards.
void RenderTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");

    const QString corrupt = fixtures.filePath(QStringLiteral("corrupt.pkpass"));
    const QString missing = fixtures.filePath(QStringLiteral("missing.pkpass"));
    const QString generic = sampleDir + QStringLiteral("/generic.pkpass");
    const QString unwritable = fixtures.filePath(QStringLiteral("a-file/card.png"));
    QTest::newRow("not a package")
        << QStringList {corrupt} << QStringList()
        << QStringLiteral("ostrel-render: %1: not a usable pass package").arg(corrupt);
    QTest::newRow("missing file")
        << QStringList {missing} << QStringList()
        << QStringLiteral("ostrel-render: %1: No such file or directory").arg(missing);
    // The expected text stops after the path, so the row does not depend on how the reason is
    // worded.
    QTest::newRow("unwritable picture") << QStringList {QStringLiteral("-o"), unwritable,
        generic} << QStringList() << QStringLiteral("ostrel-render: %1: ").arg(unwritable);
    QTest::newRow("unwritable PDF")
        << QStringList {QStringLiteral("--pdf"), QStringLiteral("-o"), unwritable, generic}
        << QStringList() << QStringLiteral("ostrel-render: %1: cannot be written").arg(unwritable);
    // The others are still drawn.
    QTest::newRow("a bad one among good ones")
        << QStringList {corrupt, generic} << QStringList {QStringLiteral("generic.png")}
        << QStringLiteral("ostrel-render: %1: not a usable pass package").arg(corrupt);
    const QString damaged = fixtures.filePath(QStringLiteral("damaged.pkpasses"));
    // The error names the member after the bundle's path and a colon, which tells it apart from a
    // bundle that cannot be read at all.
    QTest::newRow("a bundle with a broken member")
        << QStringList {damaged} << QStringList {QStringLiteral("damaged-good.png")}
        << QStringLiteral("ostrel-render: %1:broken.pkpass: not a usable pass package")
               .arg(damaged);
}

// One failed input is enough for exit code 1, even when other pictures were drawn. Code 2 is kept
// for the command lines in usageErrors().
void RenderTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(QString, error);

    const Run run = render(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    QCOMPARE(written(), files);
}

// Apart from the first row, each gives a package that can be drawn, so only the options or their
// combination can be the cause of the error.
void RenderTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString generic = sampleDir + QStringLiteral("/generic.pkpass");
    QTest::newRow("no package") << QStringList();
    QTest::newRow("unknown option") << QStringList {QStringLiteral("--colour"), generic};
    QTest::newRow("scale 0") << QStringList {
        QStringLiteral("--scale"), QStringLiteral("0"), generic};
    QTest::newRow("scale 9") << QStringList {
        QStringLiteral("--scale"), QStringLiteral("9"), generic};
    QTest::newRow("scale not a number")
        << QStringList {QStringLiteral("--scale"), QStringLiteral("large"), generic};
    QTest::newRow("unknown language")
        << QStringList {QStringLiteral("--language"), QStringLiteral("xx-nowhere"), generic};
    QTest::newRow("back with PDF")
        << QStringList {QStringLiteral("--back"), QStringLiteral("--pdf"), generic};
    QTest::newRow("two pictures into one file")
        << QStringList {QStringLiteral("-o"), QStringLiteral("card.png"), generic, generic};
}

// Arguments are judged before any work: nothing is listed on standard output and no picture is
// left behind, even though the packages are good.
void RenderTest::usageErrors()
{
    QFETCH(QStringList, arguments);

    const Run run = render(arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.err.isEmpty());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(written(), QStringList());
}

// The test draws cards and sets the layout direction in its own process, so it needs the GUI
// application object that this macro creates.
QTEST_MAIN(RenderTest)
#include "tst_render.moc"
