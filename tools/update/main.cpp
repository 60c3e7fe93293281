// ostrel-update: fetches the latest version of a wallet pass from its web service.
#include "commandline.h"
#include "inputfile.h"
#include "printable.h"

#include <pass.h>
#include <passchange.h>
#include <passupdater.h>
#include <passupdatereply.h>
#include <passupdateresult.h>
#include <verification.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

using namespace Ostrel;
using namespace Ostrel::Tools;

// Shared by everything that writes errors here, so their order is kept in one buffer. It is
// created at first use and, being static, flushed by its destructor when the program exits.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

void error(const QString &subject, const QString &reason)
{
    Tools::printError(err(), subject, reason);
}

// Reports the failure itself, with the file's name and the reason. Callers must only stop, not
// print a second message.
std::optional<QByteArray> readCertificateFile(const QString &fileName)
{
    QString reason;
    std::optional<QByteArray> data
        = Tools::readInputFile(fileName, maximumCertificateFileSize, reason);
    if (!data)
        error(fileName, reason);
    return data;
}

// The certificates of each file, PEM or DER; none when a file is unreadable or holds none.
std::optional<QList<QSslCertificate>> readAuthorities(const QStringList &fileNames)
{
    // Stays empty when no files are given, which is a success and differs from std::nullopt: main
    // then leaves the TLS settings alone.
    QList<QSslCertificate> authorities;
    for (const QString &fileName : fileNames) {
        const std::optional<QByteArray> data = readCertificateFile(fileName);
        if (!data)
            return std::nullopt;
        // PEM is tried first, as one such file may hold several certificates. Data in another form
        // yields an empty list, not an error, and is then read as DER.
        QList<QSslCertificate> certificates = QSslCertificate::fromData(*data, QSsl::Pem);
        if (certificates.isEmpty())
            certificates = QSslCertificate::fromData(*data, QSsl::Der);
        // A file that yields nothing in either form stops the run, so a wrongly chosen file does
        // not go unnoticed until the connection fails.
        if (certificates.isEmpty()) {
            error(fileName, QStringLiteral("holds no certificate"));
            return std::nullopt;
        }
        authorities += certificates;
    }
    return authorities;
}

// Makes an empty side of a change visible: a gate that is cleared reads "12 -> (empty)" instead of
// ending after the arrow.
QString valueText(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(empty)") : printable(value, 4);
}

// One line per change, such as "  gate: 12 -> 14", with the pass's own message for it on a second
// line if there is one. An added field has no old value to show and a removed one no new value.
void printChange(QTextStream &out, const PassChange &change)
{
    out << "  " << printable(change.key(), 4) << ": ";
    switch (change.kind()) {
    case PassChange::Changed:
        out << valueText(change.oldValueDisplayString()) << " -> "
            << valueText(change.newValueDisplayString());
        break;
    case PassChange::Added:
        out << "added: " << valueText(change.newValueDisplayString());
        break;
    case PassChange::Removed:
        out << "removed: " << valueText(change.oldValueDisplayString());
        break;
    }
    out << '\n';
    if (!change.changeMessage().isEmpty())
        out << "    " << printable(change.changeMessage(), 4) << '\n';
}

bool writePackage(const QString &fileName, const QByteArray &data)
{
    // Written beside the target and renamed over it: a failure leaves the old package whole.
    QSaveFile file(fileName);
    // The order matters: each step runs only if the one before succeeded, and the target is
    // replaced by commit() alone. If writing falls short, commit() is skipped and the QSaveFile
    // discards its temporary file on destruction.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error(fileName, file.errorString());
        return false;
    }
    return true;
}

// Prints the outcome, writes the new package and gives the exit status.
int report(const QString &package, const QString &output, const PassUpdateResult &result)
{
    QTextStream out(stdout);
    const char *outcome
        = QMetaEnum::fromType<PassUpdateResult::Outcome>().valueToKey(result.outcome());
    out << printable(package, 2) << ": " << outcome << '\n';
    if (!result.lastModified().isEmpty())
        out << "  Last-Modified: " << printable(result.lastModified(), 4) << '\n';
    const QList<PassChange> changes = result.changes();
    for (const PassChange &change : changes)
        printChange(out, change);
    // Nothing new arrived, so no file is written, not even the one named by --output.
    if (result.outcome() == PassUpdateResult::NotModified)
        return Success;
    if (result.outcome() != PassUpdateResult::Updated) {
        // The outcome is still in the buffer of stdout. Flushing it first puts it ahead of the
        // error when both streams go to the same terminal.
        out.flush();
        error(package, result.errorString());
        return Failure;
    }
    // Without --output the package that was read is replaced.
    const QString target = output.isEmpty() ? package : output;
    // writePackage has already reported the reason. Returning here keeps "written to" from being
    // printed for a file that was not written.
    if (!writePackage(target, result.packageData()))
        return Failure;
    out << "  written to: " << printable(target, 4) << '\n';
    return Success;
}

} // namespace

// Checks the arguments and reads the certificate files before it opens the package, then runs the
// event loop until the reply has finished. Bad arguments or certificate files give UsageError, an
// unusable package Failure, and otherwise report() decides.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-update"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fetches the latest version of a wallet pass package (.pkpass) from "
                       "the web service it names, and writes it over the package."));
    parser.addHelpOption();
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Writes the new package to this file instead."), QStringLiteral("file"));
    parser.addOption(outputOption);
    const QCommandLineOption sinceOption(QStringLiteral("since"),
        QStringLiteral("The Last-Modified value of an earlier answer: the web service then "
                       "answers only when the pass has changed since."),
        QStringLiteral("value"));
    parser.addOption(sinceOption);
    const QCommandLineOption caOption(QStringLiteral("ca"),
        QStringLiteral("Trusts the certificate authority in this file (PEM or DER) for TLS, "
                       "besides the system's ones. Repeatable."),
        QStringLiteral("cert.pem"));
    parser.addOption(caOption);
    const QCommandLineOption httpOption(QStringLiteral("allow-http-loopback"),
        QStringLiteral("Allows plain http to a loopback host (127.0.0.1, ::1, localhost)."));
    parser.addOption(httpOption);
    const QCommandLineOption trustOption(QStringLiteral("trust"),
        QStringLiteral("Adds the certificates in this file as anchors for the packages' "
                       "signatures, besides Apple's roots. Repeatable."),
        QStringLiteral("cert.pem"));
    parser.addOption(trustOption);
    parser.addPositionalArgument(
        QStringLiteral("package"), QStringLiteral("The .pkpass package to update."));

    // parse() leaves errors to the caller, whereas process() would end the program with an exit
    // status of its own. The price is that --help has to be handled here too; showHelp() does not
    // return.
    if (!parser.parse(QCoreApplication::arguments())) {
        err() << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Success);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        err() << parser.helpText();
        return UsageError;
    }
    const QString package = positional.first();

    const std::optional<QList<QSslCertificate>> authorities
        = readAuthorities(parser.values(caOption));
    if (!authorities)
        return UsageError;
    VerificationOptions verification;
    for (const QString &fileName : parser.values(trustOption)) {
        // The anchors are passed on as the bytes of the file, without being decoded here. They
        // concern package signatures only and do not affect TLS, just as --ca does not affect
        // signatures.
        const std::optional<QByteArray> anchor = readCertificateFile(fileName);
        if (!anchor)
            return UsageError;
        verification.extraAnchors.append(*anchor);
    }
    if (!authorities->isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // setCaCertificates() replaces the list, so the system's authorities have to be put in
        // again beside the added ones. The default configuration is changed before the network
        // manager exists, so that its requests start from it.
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + *authorities);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    const std::unique_ptr<Pass> pass(Pass::fromFile(package));
    if (!pass) {
        // The library's warning above says why, but not about which input.
        error(package, QStringLiteral("not a usable pass package"));
        return Failure;
    }

    // The updater works through this manager, so the manager is created first and released last,
    // here and in the handler below.
    auto network = std::make_unique<QNetworkAccessManager>();
    auto updater = std::make_unique<PassUpdater>(network.get());
    updater->setHttpLoopbackAllowed(parser.isSet(httpOption));
    updater->setVerificationOptions(verification);
    PassUpdateReply *reply = updater->update(*pass, parser.value(sinceOption));
    const QString output = parser.value(outputOption);
    // Connected after update() has returned, so this counts on the signal coming later, from the
    // event loop. Capturing by reference works because exec() keeps main's variables alive while
    // the handler runs.
    QObject::connect(reply, &PassUpdateReply::finished, &app, [&] {
        // Taken out before the updater and the manager are released, because report() needs it
        // afterwards.
        const PassUpdateResult result = reply->result();
        // The manager's network thread ends now, well before the process does: OpenSSL
        // frees what the thread holds only as the thread ends.
        updater.reset();
        network.reset();
        // The status from report() becomes the return value of exec() and so that of the process.
        QCoreApplication::exit(report(package, output, result));
    });
    return QCoreApplication::exec();
}
