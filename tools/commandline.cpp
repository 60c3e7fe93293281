/*
 * Declares, parses and checks a command line, applies the chosen UI language, and tells a bundle
 * from a package by root entry names. addCommonOptions() has to run first on the same parser,
 * because parseArguments() looks up the help and language options it registers. A language that is
 * accepted becomes the default locale of the whole process.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <algorithm>

namespace Ostrel::Tools {

QCommandLineOption addCommonOptions(QCommandLineParser &parser)
{
    parser.addHelpOption();
    const QCommandLineOption language(QStringLiteral("language"),
        QStringLiteral("Reads the passes as a user of this UI language would (e.g. de-DE)."),
        QStringLiteral("tag"));
    parser.addOption(language);
    parser.addPositionalArgument(QStringLiteral("package"),
        QStringLiteral("A .pkpass package or a .pkpasses bundle."), QStringLiteral("package..."));
    return language;
}

std::optional<int> parseArguments(
    QCommandLineParser &parser, const QCommandLineOption &language, QTextStream &err)
{
    if (!parser.parse(QCoreApplication::arguments())) {
        err << parser.errorText() << '\n';
        return UsageError;
    }
    // parse(), unlike process(), leaves help to the caller. showHelp() ends the process itself, so
    // nothing below runs after it.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Success);
    if (parser.positionalArguments().isEmpty()) {
        err << parser.helpText();
        return UsageError;
    }
    if (parser.isSet(language)) {
        const QString tag = parser.value(language);
        const QLocale locale(tag);
        // QLocale reads any tag it does not know as the C locale.
        if (locale == QLocale::c() && tag != QLatin1String("C")) {
            err << "Unknown language: " << tag << '\n';
            return UsageError;
        }
        QLocale::setDefault(locale);
        // Only a GUI application has a layout direction to follow the language.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setLayoutDirection(locale.textDirection());
    }
    return std::nullopt;
}

bool isBundle(const QStringList &rootEntries)
{
    // {"a.pkpass", "b.PKPASS"} is a bundle; {"pass.json", "a.pkpass"} is not, nor is an empty
    // list, for which any_of() is false.
    return !rootEntries.contains(QLatin1String("pass.json"))
        && std::any_of(rootEntries.cbegin(), rootEntries.cend(), [](const QString &entry) {
               return entry.endsWith(QLatin1String(".pkpass"), Qt::CaseInsensitive);
           });
}

} // namespace Ostrel::Tools
