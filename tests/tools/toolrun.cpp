/*
 * Starts a program in a controlled environment and collects its exit state and both output streams
 * once it has finished, letting the caller's event loop run meanwhile.
 */
#include "toolrun.h"

#include <QProcessEnvironment>
#include <QSignalSpy>

Run runTool(const QString &program, const QStringList &arguments, const QString &workingDirectory,
    const std::function<void(QProcessEnvironment &)> &adjust)
{
    // Dates of local time and the system's UI languages must not depend on the machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    for (const char *name : {"LC_ALL", "LANGUAGE", "QT_LOGGING_RULES", "http_proxy", "https_proxy",
             "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        environment.remove(QLatin1String(name));
    // Last, so that a caller can put back a variable removed above.
    if (adjust)
        adjust(environment);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    Run run;
    // A program that cannot start emits no finished signal either, so it also waits out the 60
    // seconds and returns the default Run: CrashExit, -1, no output.
    if (!finished.wait(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
