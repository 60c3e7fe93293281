// ostrel-render: draws wallet pass packages and bundles as cards, into PNG pictures or a PDF.
#include "commandline.h"
#include "inputfile.h"
#include "printable.h"

#include <cardlayout.h>
#include <pass.h>
#include <passes.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLocale>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Ostrel;
using namespace Ostrel::Tools;

constexpr double maximumScale = 8;
// Printed, a card point is a typographic point; pictures come at their densest usual file.
constexpr int pdfResolution = 600;
constexpr qreal pdfPictureDensity = 3;

// A pass to draw: a package named on the command line, or one member of a bundle.
struct Subject
{
    QString title; // "file", or "file:member" for a bundle member
    QString name; // what it names its output file ("ticket", "bundle-member")
    QString member; // the member's part of name; empty for a plain package
    std::unique_ptr<Pass> pass;
};

struct Options
{
    CardLayout::Side side = CardLayout::Front;
    qreal scale = 2;
    bool pdf = false;
    // Where the output goes: a directory (the current one when empty), or one file.
    QString output;
    bool outputIsDirectory = true;
};

// Names from packages and command lines reduced to letters, digits, '-', '_' and '.',
// so that no name leaves the output directory or upsets a shell.
QString safeName(const QString &name)
{
    QString safe = QFileInfo(name).completeBaseName();
    for (QChar &c : safe) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    }
    return safe.isEmpty() ? QStringLiteral("pass") : safe;
}

class Renderer
{
public:
    explicit Renderer(Options options)
        : options(std::move(options))
    { }

    // False when the file, or any pass in it, could not be loaded or written.
    bool renderFile(const QString &file)
    {
        bool loaded = true;
        std::vector<Subject> subjects = load(file, loaded);
        if (subjects.empty())
            return false;
        if (!options.pdf) {
            for (Subject &subject : subjects)
                loaded &= writePicture(subject, subjects.size() > 1);
            return loaded;
        }
        if (options.outputIsDirectory)
            return writeDocument(outputPath(safeName(file), QStringLiteral("pdf")), subjects)
                && loaded;
        document.insert(document.end(), std::make_move_iterator(subjects.begin()),
            std::make_move_iterator(subjects.end()));
        return loaded;
    }

    // Writes the one document of every pass, when all go into one file.
    bool finish()
    {
        if (!options.pdf || options.outputIsDirectory || document.empty())
            return true;
        return writeDocument(options.output, document);
    }

private:
    std::vector<Subject> load(const QString &file, bool &loaded)
    {
        std::vector<Subject> subjects;
        QString reason;
        const std::optional<QByteArray> data = readInputFile(file, maximumInputSize, reason);
        if (!data) {
            error(file, reason);
            loaded = false;
            return subjects;
        }
        const std::unique_ptr<Passes> archive(Passes::fromData(*data));
        const QStringList entries = archive ? archive->entries() : QStringList();
        if (!isBundle(entries)) {
            addSubject(subjects, file, QString(), *data, loaded);
            return subjects;
        }
        for (const QString &member : entries)
            addSubject(subjects, file, member, archive->passData(member), loaded);
        return subjects;
    }

    void addSubject(std::vector<Subject> &subjects, const QString &file, const QString &member,
        const QByteArray &data, bool &loaded)
    {
        Subject subject;
        subject.title = member.isEmpty() ? file : file + u':' + member;
        subject.member = member.isEmpty() ? QString() : safeName(member);
        subject.name = member.isEmpty() ? safeName(file) : safeName(file) + u'-' + subject.member;
        subject.pass.reset(Pass::fromData(data));
        if (!subject.pass) {
            // The library's warning above says why, but not about which input.
            error(subject.title, QStringLiteral("not a usable pass package"));
            loaded = false;
            return;
        }
        subjects.push_back(std::move(subject));
    }

    // Where an output named name goes; a name already written in this run gets a number.
    QString outputPath(const QString &name, const QString &suffix)
    {
        const QString directory = options.output.isEmpty() ? QStringLiteral(".") : options.output;
        QString path = QDir(directory).filePath(name + u'.' + suffix);
        for (int number = 2; written.contains(path); ++number)
            path = QDir(directory).filePath(name + u'-' + QString::number(number) + u'.' + suffix);
        written.insert(path);
        return path;
    }

    bool writePicture(const Subject &subject, bool oneOfSeveral)
    {
        QString path;
        if (options.outputIsDirectory) {
            QString name = subject.name;
            if (options.side == CardLayout::Back)
                name += QLatin1String("-back");
            path = outputPath(name, QStringLiteral("png"));
        } else if (oneOfSeveral) {
            // A bundle's members beside the file named, each with its own name.
            const QFileInfo info(options.output);
            const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
            path = info.dir().filePath(
                info.completeBaseName() + u'-' + subject.member + u'.' + suffix);
        } else {
            path = options.output;
        }

        const QImage image = CardLayout(*subject.pass, options.side, options.scale).toImage();
        if (image.isNull()) {
            error(subject.title, QStringLiteral("could not be drawn"));
            return false;
        }
        QImageWriter writer(path, "png");
        if (!writer.write(image)) {
            error(path, writer.errorString());
            return false;
        }
        out << path << Qt::endl;
        return true;
    }

    bool writeDocument(const QString &path, const std::vector<Subject> &subjects)
    {
        QPdfWriter writer(path);
        writer.setResolution(pdfResolution);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(subjects.size() == 1 ? subjects.front().pass->description() : QString());
        const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
        writer.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
            QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error(path, QStringLiteral("cannot be written"));
            return false;
        }
        const QRectF page = writer.pageLayout().paintRectPixels(pdfResolution);
        bool first = true;
        for (const Subject &subject : subjects) {
            for (const CardLayout::Side side : {CardLayout::Front, CardLayout::Back}) {
                if (!first)
                    writer.newPage();
                first = false;
                drawOnPage(
                    painter, page.size(), CardLayout(*subject.pass, side, pdfPictureDensity));
            }
        }
        if (!painter.end()) {
            error(path, QStringLiteral("cannot be written"));
            return false;
        }
        out << path << Qt::endl;
        return true;
    }

    // The card at its size in points, centred at the top of the page; one taller than the
    // page is made smaller to fit.
    static void drawOnPage(QPainter &painter, const QSizeF &page, const CardLayout &layout)
    {
        const qreal pointScale = qreal(pdfResolution) / 72;
        const QSizeF card = layout.size() * pointScale;
        const qreal fit
            = std::min({qreal(1), page.width() / card.width(), page.height() / card.height()});
        painter.save();
        painter.translate((page.width() - card.width() * fit) / 2, 0);
        painter.scale(pointScale * fit, pointScale * fit);
        layout.draw(&painter);
        painter.restore();
    }

    void error(const QString &input, const QString &reason) { printError(err, input, reason); }

    const Options options;
    std::vector<Subject> document;
    QSet<QString> written;
    QTextStream out {stdout};
    QTextStream err {stderr};
};

} // namespace

int main(int argc, char *argv[])
{
    // A tool for servers and scripts as much as for desktops: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-render"));
    // As the inspector: libpng's complaints about colour profiles would bury real warnings.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws wallet pass packages (.pkpass) and bundles (.pkpasses) as cards: a PNG picture "
        "of each pass, or a PDF with each pass's front and back on a page each."));
    const QCommandLineOption languageOption = addCommonOptions(parser);
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Writes into this directory (default: the current one) or, for one "
                       "package or a PDF, this file."),
        QStringLiteral("file-or-dir"));
    parser.addOption(outputOption);
    const QCommandLineOption backOption(QStringLiteral("back"),
        QStringLiteral("Draws the back of each pass instead of its front."));
    parser.addOption(backOption);
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
        QStringLiteral("Device pixels per point of the PNG pictures, up to 8 (default: 2)."),
        QStringLiteral("N"));
    parser.addOption(scaleOption);
    const QCommandLineOption pdfOption(QStringLiteral("pdf"),
        QStringLiteral("Writes a PDF, ready to print, with the front and back of each pass."));
    parser.addOption(pdfOption);

    QTextStream err(stderr);
    if (const std::optional<int> exitCode = parseArguments(parser, languageOption, err))
        return *exitCode;
    const QStringList packages = parser.positionalArguments();

    Options options;
    options.pdf = parser.isSet(pdfOption);
    if (parser.isSet(backOption)) {
        if (options.pdf) {
            err << "--back has no use with --pdf, which draws both sides\n";
            return UsageError;
        }
        options.side = CardLayout::Back;
    }
    if (parser.isSet(scaleOption)) {
        bool ok = false;
        options.scale = parser.value(scaleOption).toDouble(&ok);
        if (!ok || !std::isfinite(options.scale) || options.scale <= 0
            || options.scale > maximumScale) {
            err << "The scale must be a number above 0 and up to 8: " << parser.value(scaleOption)
                << '\n';
            return UsageError;
        }
    }
    options.output = parser.value(outputOption);
    options.outputIsDirectory = options.output.isEmpty() || QFileInfo(options.output).isDir()
        || options.output.endsWith(u'/');
    if (!options.outputIsDirectory && !options.pdf && packages.size() > 1) {
        err << "Several packages make several pictures: -o must name a directory\n";
        return UsageError;
    }
    if (options.outputIsDirectory && !options.output.isEmpty())
        QDir().mkpath(options.output);

    Renderer renderer(options);
    bool done = true;
    for (const QString &package : packages)
        done &= renderer.renderFile(package);
    done &= renderer.finish();
    return done ? Success : Failure;
}
