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

// Loads each package named on the command line and prints its properties as labelled lines of
// text. main() checks the arguments, sets the default locale when a language is asked for, and
// then loads and prints one package at a time through printPass(). The small text helpers turn
// missing or unreadable values into a note in parentheses, so a row is printed even when the pass
// has nothing for it. A package that does not load is skipped and only shows in the exit code.
enum ExitCode { Success = 0, LoadFailure = 1, UsageError = 2 };

// Looks the property up by name in the pass's meta-object and turns its number into the
// enumerator's name. The property must be one of an enumeration type; a value without an
// enumerator gives an empty text.
QString enumKey(const Ostrel::Pass &pass, const char *property)
{
    const QMetaObject *meta = pass.metaObject();
    const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property));
    return QString::fromLatin1(metaProperty.enumerator().valueToKey(metaProperty.read(&pass).toInt()));
}

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("(none)");
}

// Keeps two cases apart: a colour the pass does not have, and one it has but that is not valid. A
// valid one is written with alpha first, so opaque red is "#ffff0000".
QString colorText(bool present, const QColor &color)
{
    if (!present)
        return QStringLiteral("(none)");
    return color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("(unreadable)");
}

// The order here is the order of the picture rows. Pictures under other names are not listed.
const QStringList &pictureNames()
{
    static const QStringList names = {
        QStringLiteral("icon"),     QStringLiteral("logo"),       QStringLiteral("primaryLogo"),
        QStringLiteral("secondaryLogo"), QStringLiteral("strip"), QStringLiteral("background"),
        QStringLiteral("artwork"),  QStringLiteral("footer"),     QStringLiteral("thumbnail"),
    };
    return names;
}

// "58x58@2": each density that requests up to @3x reach, with its pixel size.
QString pictureText(const Ostrel::Pass &pass, const QString &name)
{
    QStringList sizes;
    qreal lastRatio = 0;
    for (uint ratio = 1; ratio <= 3; ++ratio) {
        const QImage image = pass.image(name, ratio);
        // A request can be answered with a picture of another density, so a repeated ratio is
        // skipped. If the requests for 1, 2 and 3 return 29x29 at 1, then 58x58 at 2 twice, the
        // text is "29x29@1 58x58@2".
        if (image.isNull() || image.devicePixelRatio() == lastRatio)
            continue;
        lastRatio = image.devicePixelRatio();
        sizes.append(QStringLiteral("%1x%2@%3").arg(image.width()).arg(image.height()).arg(lastRatio));
    }
    return sizes.isEmpty() ? QStringLiteral("(does not decode)") : sizes.join(u' ');
}

void printLine(QTextStream &out, const char *label, const QString &value)
{
    // The field width stays set on the stream, so it goes back to 0 before the value, which would
    // otherwise be padded too. "style:" takes 6 of the 18 columns and gets 12 spaces, so values
    // start at column 20, counted from 0.
    out << "  " << qSetFieldWidth(18) << Qt::left << (QLatin1String(label) + u':') << qSetFieldWidth(0)
        << value << '\n';
}

void printPass(QTextStream &out, const QString &title, const Ostrel::Pass &pass)
{
    out << title << '\n';
    printLine(out, "style", enumKey(pass, "type"));
    printLine(out, "language", orNone(pass.localizationLanguage()));
    printLine(out, "description", orNone(pass.description()));
    printLine(out, "organization", orNone(pass.organizationName()));
    printLine(out, "logo text", orNone(pass.logoText()));
    printLine(out, "pass type", orNone(pass.passTypeIdentifier()));
    printLine(out, "serial number", orNone(pass.serialNumber()));
    printLine(out, "grouping", orNone(pass.groupingIdentifier()));
    printLine(out, "relevant date", dateText(pass.relevantDate()));
    printLine(out, "expiration date", dateText(pass.expirationDate()));
    printLine(out, "voided", pass.isVoided() ? QStringLiteral("yes") : QStringLiteral("no"));
    printLine(out, "background", colorText(pass.hasBackgroundColor(), pass.backgroundColor()));
    printLine(out, "foreground", colorText(pass.hasForegroundColor(), pass.foregroundColor()));
    printLine(out, "label colour", colorText(pass.hasLabelColor(), pass.labelColor()));
    printLine(out, "style schemes", orNone(pass.preferredStyleSchemes().join(QLatin1String(", "))));
    printLine(out, "web service", orNone(pass.webServiceUrl().toString()));
    // The encoded form keeps percent escapes, so a space in the URL shows as %20.
    printLine(out, "update URL", orNone(QString::fromUtf8(pass.passUpdateUrl().toEncoded())));
    // Unlike the rows above, a picture the pass lacks gets no row; one that is there but yields no
    // image is still listed, with a note.
    for (const QString &name : pictureNames()) {
        if (pass.hasImage(name))
            printLine(out, "picture", name + QLatin1String(": ") + pictureText(pass, name));
    }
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
    // parse() leaves errors and --help to the caller, unlike process(), which would exit by itself
    // with its own code.
    if (!parser.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << parser.errorText() << '\n';
        return UsageError;
    }
    // showHelp() ends the process. It comes before the check for packages, so --help works without
    // one.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Success);
    const QStringList packages = parser.positionalArguments();
    if (packages.isEmpty()) {
        QTextStream(stderr) << parser.helpText();
        return UsageError;
    }
    if (parser.isSet(languageOption)) {
        const QLocale locale(parser.value(languageOption));
        // QLocale falls back to the C locale for a tag it does not recognise, so that result means
        // an unknown language. Asking for "C" itself is refused as well.
        if (locale == QLocale::c()) {
            QTextStream(stderr) << "Unknown language: " << parser.value(languageOption) << '\n';
            return UsageError;
        }
        // Has to happen before the first pass is loaded, since the default locale is only picked
        // up by code that asks for it afterwards.
        QLocale::setDefault(locale);
    }

    QTextStream out(stdout);
    int exitCode = Success;
    for (const QString &package : packages) {
        const std::unique_ptr<Ostrel::Pass> pass(Ostrel::Pass::fromFile(package));
        if (!pass) {
            // Later packages are still printed and do not reset the code: one failure among
            // several makes the whole run return 1.
            exitCode = LoadFailure;
            continue;
        }
        printPass(out, package, *pass);
    }
    return exitCode;
}
