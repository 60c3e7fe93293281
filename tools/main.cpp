// ostrel-inspect: prints what Ostrel reads from wallet pass packages and bundles.
#include "commandline.h"
#include "inputfile.h"
#include "jsonreport.h"
#include "printable.h"
#include "subject.h"
#include "textreport.h"

#include <pass.h>
#include <passes.h>
#include <verification.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace Ostrel;
using namespace Ostrel::Tools;

// Reads the files named on the command line and prints a report for each pass found in them, as
// text or as one line of JSON. main() turns the arguments into these options and hands them to a
// single Inspector that serves the whole run. inspectFile() judges by the archive's entries
// whether a file is a bundle, then passes the file, or each member, on to inspectPackage().
// Failures go to standard error and travel back as false, so main() can go on with the next file
// and still end with a failing exit code.
struct ReportOptions
{
    bool json = false;
    bool verify = false;
    // Read only when verify is set; main() fills its extraAnchors from the --trust files.
    VerificationOptions verification;
};

class Inspector
{
public:
    explicit Inspector(ReportOptions options)
        : options(options)
    { }

    // False when the file, or any pass in it, could not be loaded.
    bool inspectFile(const QString &file)
    {
        const std::optional<QByteArray> data = read(file);
        if (!data)
            return false;
        const std::unique_ptr<Passes> archive(Passes::fromData(*data));
        const QStringList entries = archive ? archive->entries() : QStringList();
        if (!Tools::isBundle(entries))
            return inspectPackage(file, QString(), *data, entries);
        // With &= the call on the right always runs, so a member that fails does not keep the
        // later ones from being reported. Of three members with a bad second one, the first and
        // third are printed and the result is false.
        bool loaded = true;
        for (const QString &member : entries) {
            // archive cannot be null here: without an archive entries is empty, and this loop has
            // no turns.
            const QByteArray memberData = archive->passData(member);
            const std::unique_ptr<Passes> memberArchive(Passes::fromData(memberData));
            const QStringList memberEntries
                = memberArchive ? memberArchive->entries() : QStringList();
            loaded &= inspectPackage(file, member, memberData, memberEntries);
        }
        return loaded;
    }

private:
    std::optional<QByteArray> read(const QString &file)
    {
        QString reason;
        std::optional<QByteArray> data = Tools::readInputFile(file, maximumInputSize, reason);
        if (!data)
            error(file, reason);
        return data;
    }

    bool inspectPackage(const QString &file, const QString &member, const QByteArray &data,
        const QStringList &rootEntries)
    {
        const std::unique_ptr<Pass> pass(Pass::fromData(data));
        // Built before the null check because the error message needs title(), which uses only
        // file and member. The subject borrows the pass, so the unique_ptr above has to outlive
        // it.
        Inspect::Subject subject {file, member, pass.get(), {}, {}};
        if (!pass) {
            // The library's warning above says why, but not about which input.
            error(subject.title(), QStringLiteral("not a usable pass package"));
            return false;
        }
        subject.pictures = Inspect::readPictures(*pass, rootEntries);
        // The text budget is shared by all reports, so it is refilled before either writer runs.
        // Without this, a pass would get only what the passes before it had left over.
        Inspect::startReport();
        // The result only goes into the report. It does not change the return value, which speaks
        // of loading alone.
        if (options.verify)
            subject.verification = Verification::verify(data, options.verification);
        if (options.json) {
            out << QString::fromUtf8(Inspect::jsonDocument(subject)) << '\n';
        } else {
            // A blank line goes between two text reports, not before the first. JSON gets none, to
            // keep one document per line.
            if (printed)
                out << '\n';
            Inspect::printText(out, subject);
        }
        printed = true;
        // Keeps the report in step with the warnings on standard error.
        out.flush();
        return true;
    }

    void error(const QString &input, const QString &reason) { printError(err, input, reason); }

    QTextStream out {stdout};
    QTextStream err {stderr};
    const ReportOptions options;
    // Set after the first report and kept across files, so the separator also appears between
    // passes of different files.
    bool printed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // printError() starts its messages with this name.
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-inspect"));
    // Qt relays libpng's complaints about the colour profiles of many real pictures, which
    // decode fine; they would bury the warnings about packages that do not load.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the content of wallet pass packages (.pkpass) and bundles (.pkpasses)."));
    const QCommandLineOption languageOption = addCommonOptions(parser);
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("Prints one JSON document per pass, one per line."));
    parser.addOption(jsonOption);
    const QCommandLineOption verifyOption(QStringLiteral("verify"),
        QStringLiteral("Also checks each pass's signature and manifest, and reports the result."));
    parser.addOption(verifyOption);
    const QCommandLineOption trustOption(QStringLiteral("trust"),
        QStringLiteral("With --verify, also trusts the certificates in this file (PEM or DER) "
                       "as anchors, besides Apple's roots. Repeatable."),
        QStringLiteral("cert.pem"));
    parser.addOption(trustOption);

    QTextStream err(stderr);
    // Tests whether there is an exit code, not its value, so a code of 0 ends the program here
    // too.
    if (const std::optional<int> exitCode = parseArguments(parser, languageOption, err))
        return *exitCode;
    const QStringList packages = parser.positionalArguments();

    ReportOptions options;
    options.json = parser.isSet(jsonOption);
    options.verify = parser.isSet(verifyOption);
    const QStringList anchors = parser.values(trustOption);
    if (!anchors.isEmpty() && !options.verify) {
        err << "--trust is only used with --verify\n";
        return UsageError;
    }
    // All anchors are read before the first package, so an unreadable one ends the run before any
    // report is printed.
    for (const QString &anchor : anchors) {
        QString reason;
        const std::optional<QByteArray> data
            = Tools::readInputFile(anchor, maximumCertificateFileSize, reason);
        if (!data) {
            err << anchor << ": " << reason << '\n';
            return UsageError;
        }
        options.verification.extraAnchors.append(*data);
    }
    // Takes a copy of the options, so they must be complete by now.
    Inspector inspector(options);
    bool loaded = true;
    for (const QString &package : packages)
        loaded &= inspector.inspectFile(package);
    return loaded ? Success : Failure;
}
