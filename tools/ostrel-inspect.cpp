// ostrel-inspect: prints what Ostrel reads from wallet pass packages.
#include <boardingpass.h>
#include <pass.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QMetaEnum>
#include <QTextStream>

#include <memory>

namespace {

enum ExitCode { Success = 0, LoadFailure = 1, UsageError = 2 };

QString enumKey(const Ostrel::Pass &pass, const char *property)
{
    const QMetaObject *meta = pass.metaObject();
    const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property));
    return QString::fromLatin1(metaProperty.enumerator().valueToKey(metaProperty.read(&pass).toInt()));
}

void printPass(QTextStream &out, const QString &title, const Ostrel::Pass &pass)
{
    out << title << '\n';
    out << "  style: " << enumKey(pass, "type") << '\n';
    const QString language = pass.localizationLanguage();
    out << "  language: " << (language.isEmpty() ? QStringLiteral("(none)") : language) << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-inspect"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the content of wallet pass packages."));
    parser.addHelpOption();
    const QCommandLineOption languageOption(QStringLiteral("language"),
        QStringLiteral("Reads the passes as a user of this UI language would (e.g. de-DE)."),
        QStringLiteral("tag"));
    parser.addOption(languageOption);
    parser.addPositionalArgument(QStringLiteral("package"), QStringLiteral("A .pkpass file."),
                                 QStringLiteral("package..."));
    if (!parser.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Success);
    const QStringList packages = parser.positionalArguments();
    if (packages.isEmpty()) {
        QTextStream(stderr) << parser.helpText();
        return UsageError;
    }
    if (parser.isSet(languageOption)) {
        const QLocale locale(parser.value(languageOption));
        if (locale == QLocale::c()) {
            QTextStream(stderr) << "Unknown language: " << parser.value(languageOption) << '\n';
            return UsageError;
        }
        QLocale::setDefault(locale);
    }

    QTextStream out(stdout);
    int exitCode = Success;
    for (const QString &package : packages) {
        const std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromFile(package));
        if (!pass) {
            exitCode = LoadFailure;
            continue;
        }
        printPass(out, package, *pass);
    }
    return exitCode;
}
