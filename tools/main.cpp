// ostrel-inspect: prints what Ostrel reads from wallet pass packages and bundles.
#include "jsonreport.h"
#include "subject.h"
#include "textreport.h"

#include <pass.h>
#include <passes.h>
#include <verification.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace Ostrel;

enum ExitCode { Success = 0, LoadFailure = 1, UsageError = 2 };

// Far above any real package or bundle; it keeps a device or an endless pipe named by
// mistake from filling the memory.
constexpr qint64 maximumInputSize = qint64(256) << 20;

// Bundles and packages are both ZIP archives. A bundle has no pass.json of its own and
// names its members like package files; a package that merely lacks pass.json is
// then still reported as the broken package it is.
bool isBundle(const QStringList &rootEntries)
{
    return !rootEntries.contains(QLatin1String("pass.json"))
        && std::any_of(rootEntries.cbegin(), rootEntries.cend(), [](const QString &entry) {
               return entry.endsWith(QLatin1String(".pkpass"), Qt::CaseInsensitive);
           });
}

struct ReportOptions
{
    bool json = false;
    bool verify = false;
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
        if (!isBundle(entries))
            return inspectPackage(file, QString(), *data, entries);
        bool loaded = true;
        for (const QString &member : entries) {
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
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            error(file, input.errorString());
            return std::nullopt;
        }
        QByteArray data = input.read(maximumInputSize + 1);
        if (data.size() > maximumInputSize) {
            error(file, QStringLiteral("larger than %1 MiB").arg(maximumInputSize >> 20));
            return std::nullopt;
        }
        if (input.error() != QFileDevice::NoError) {
            error(file, input.errorString());
            return std::nullopt;
        }
        return data;
    }

    bool inspectPackage(const QString &file, const QString &member, const QByteArray &data,
        const QStringList &rootEntries)
    {
        const std::unique_ptr<Pass> pass(Pass::fromData(data));
        Inspect::Subject subject {file, member, pass.get(), {}, {}};
        if (!pass) {
            // The library's warning above says why, but not about which input.
            error(subject.title(), QStringLiteral("not a usable pass package"));
            return false;
        }
        subject.pictures = Inspect::readPictures(*pass, rootEntries);
        if (options.verify)
            subject.verification = Verification::verify(data);
        if (options.json) {
            out << QString::fromUtf8(Inspect::jsonDocument(subject)) << '\n';
        } else {
            if (printed)
                out << '\n';
            Inspect::printText(out, subject);
        }
        printed = true;
        // Keeps the report in step with the warnings on standard error.
        out.flush();
        return true;
    }

    void error(const QString &input, const QString &reason)
    {
        err << QCoreApplication::applicationName() << ": " << input << ": " << reason << Qt::endl;
    }

    QTextStream out {stdout};
    QTextStream err {stderr};
    const ReportOptions options;
    bool printed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-inspect"));
    // Qt relays libpng's complaints about the colour profiles of many real pictures, which
    // decode fine; they would bury the warnings about packages that do not load.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the content of wallet pass packages (.pkpass) and bundles (.pkpasses)."));
    parser.addHelpOption();
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("Prints one JSON document per pass, one per line."));
    parser.addOption(jsonOption);
    const QCommandLineOption languageOption(QStringLiteral("language"),
        QStringLiteral("Reads the passes as a user of this UI language would (e.g. de-DE)."),
        QStringLiteral("tag"));
    parser.addOption(languageOption);
    const QCommandLineOption verifyOption(QStringLiteral("verify"),
        QStringLiteral("Also checks each pass's signature and manifest, and reports the result."));
    parser.addOption(verifyOption);
    parser.addPositionalArgument(QStringLiteral("package"),
        QStringLiteral("A .pkpass package or a .pkpasses bundle."), QStringLiteral("package..."));

    QTextStream err(stderr);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Success);
    const QStringList packages = parser.positionalArguments();
    if (packages.isEmpty()) {
        err << parser.helpText();
        return UsageError;
    }
    if (parser.isSet(languageOption)) {
        const QString tag = parser.value(languageOption);
        const QLocale locale(tag);
        // QLocale reads any tag it does not know as the C locale.
        if (locale == QLocale::c() && tag != QLatin1String("C")) {
            err << "Unknown language: " << tag << '\n';
            return UsageError;
        }
        QLocale::setDefault(locale);
    }

    ReportOptions options;
    options.json = parser.isSet(jsonOption);
    options.verify = parser.isSet(verifyOption);
    Inspector inspector(options);
    bool loaded = true;
    for (const QString &package : packages)
        loaded &= inspector.inspectFile(package);
    return loaded ? Success : LoadFailure;
}
