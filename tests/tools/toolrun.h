// Test helper: runs one of the built tools as a separate process, the way users and
// scripts meet it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct Run
{
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program in workingDirectory with the zone, locale and logging rules fixed and no
// proxy, waiting in the event loop, so that servers inside the test can answer it. A run
// that takes a minute is killed and reported as crashed. adjust, when given, changes the
// environment further.
Run runTool(const QString &program, const QStringList &arguments, const QString &workingDirectory,
    const std::function<void(QProcessEnvironment &)> &adjust = {});
