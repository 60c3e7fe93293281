// Internal to Ostrel, not API: lenient second chance for pass.json documents that fail to parse.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace Ostrel {

// Decodes the document with decodeUnicodeText() and removes every comma that
// stands, outside string literals and with only white space between, directly
// before a closing brace or bracket. Returns the result as UTF-8.
QByteArray repairJson(const QByteArray &document);

// Parses pass.json as loading reads it: as it is, and when that fails, once more
// after repairJson(). firstError receives the first parse's result and repairError
// the second's (NoError when no repair was needed); the document is null when even
// the repaired text does not parse.
QJsonDocument parsePassJson(
    const QByteArray &document, QJsonParseError &firstError, QJsonParseError &repairError);

} // namespace Ostrel
