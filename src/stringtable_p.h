// Internal to Ostrel, not API: the reader of localized string tables (pass.strings).
#pragma once

#include <QHash>
#include <QString>

namespace Ostrel {

// Scans '"key" = "value";' pairs and inserts them into messages, a later
// duplicate replacing an earlier one. Keys are kept verbatim; values have
// \\, \n and \r unescaped. The scan stops at the first malformed pair; the
// pairs before it stay.
//
// A catalogue is filled on every load and most of it is never looked up, so
// the keys, and the values that hold no escape, are not copied: they are
// QString::fromRawData() views into text. text must stay unchanged for as long
// as messages holds them, and whatever leaves the catalogue must be a copy
// (see catalogueCopy()).
void scanStringTable(const QString &text, QHash<QString, QString> &messages);

// A string of the catalogue as an independent string that may outlive the text.
inline QString catalogueCopy(const QString &message)
{
    return QString(message.constData(), message.size());
}

} // namespace Ostrel
