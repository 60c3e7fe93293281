// Internal to Ostrel's tools, not API: texts from strangers made safe for a terminal.
#pragma once

#include <QString>
#include <QStringView>

class QTextStream;

namespace Ostrel::Tools {

// text with each control character but the tab, line breaks included, written as an
// escape ("\u001b"): texts from packages and web services must not drive the terminal
// they are shown on.
QString escapeControls(QStringView text);

// The same, but each line break starts a new line indented by indent spaces, blank lines
// staying blank.
QString printable(const QString &text, int indent);

// Writes "tool: subject: reason" as a line on err, both escaped as they may come from a
// package or a web service, and flushed to keep its place among the library's warnings.
void printError(QTextStream &err, const QString &subject, const QString &reason);

} // namespace Ostrel::Tools
