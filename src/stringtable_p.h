// Internal to Ostrel, not API: the reader of localized string tables (pass.strings).
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

namespace Ostrel {

// Scans '"key" = "value";' pairs and inserts them into messages, a later
// duplicate replacing an earlier one. Keys are kept verbatim; values have
// \\, \n and \r unescaped. The scan stops at the first malformed pair; the
// pairs before it stay.
void scanStringTable(QStringView text, QHash<QString, QString> &messages);

} // namespace Ostrel
