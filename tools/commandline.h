// Internal to Ostrel's tools, not API: what ostrel-inspect and ostrel-render do alike with
// their command lines and the packages they are given, and the exit codes of all the tools.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineOption;
class QCommandLineParser;
class QTextStream;

namespace Ostrel::Tools {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// Adds the options and arguments both tools have: help, "--language TAG" (returned) and the
// packages.
QCommandLineOption addCommonOptions(QCommandLineParser &parser);

// Parses the application's arguments; the exit code when the tool is to stop there (help
// shown, or a usage error said on err), else nothing, with the packages named.
std::optional<int> parseArguments(
    QCommandLineParser &parser, const QCommandLineOption &language, QTextStream &err);

// Bundles and packages are both ZIP archives. A bundle has no pass.json of its own and
// names its members like package files; a package that merely lacks pass.json is then
// still reported as the broken package it is.
bool isBundle(const QStringList &rootEntries);

} // namespace Ostrel::Tools
