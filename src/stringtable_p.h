// Internal to Ostrel, not API: the reader of localized string tables (pass.strings).
#pragma once

#include "texthash_p.h"

#include <QHash>
#include <QString>

namespace Ostrel {

// A key of a catalogue's messages, hashed with hashText().
struct MessageKey
{
    QString text;

    friend bool operator==(const MessageKey &a, const MessageKey &b) noexcept
    {
        return a.text == b.text;
    }
};

inline size_t qHash(const MessageKey &key, size_t seed) noexcept
{
    return hashText(key.text, seed);
}

using Messages = QHash<MessageKey, QString>;

// Scans '"key" = "value";' pairs and inserts them into messages, a later
// duplicate replacing an earlier one. Keys are kept verbatim; values have
// \\, \n and \r unescaped. The scan stops at the first malformed pair; the
// pairs before it stay.
//
// A catalogue is filled on every load and most of it is never looked up, so
// the keys, and the short values that hold no escape, are not copied: they are
// QString::fromRawData() views into text. text must stay unchanged for as long
// as messages holds them, and whatever leaves the catalogue must be a copy
// (see catalogueCopy()). Values longer than MaximumViewedValueLength are copied
// once here instead, so that each lookup of a long value shares it.
void scanStringTable(const QString &text, Messages &messages);

constexpr qsizetype MaximumViewedValueLength = 256;

// A string of the catalogue as an independent string that may outlive the text:
// a copy of a short view, the long values shared.
inline QString catalogueCopy(const QString &message)
{
    if (message.size() > MaximumViewedValueLength)
        return message;
    return QString(message.constData(), message.size());
}

} // namespace Ostrel
