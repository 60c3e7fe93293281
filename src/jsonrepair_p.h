// Internal to Ostrel, not API: lenient second chance for pass.json documents that fail to parse.
#pragma once

#include <QByteArray>

namespace Ostrel {

// Decodes the document with decodeUnicodeText() and removes every comma that
// stands, outside string literals and with only white space between, directly
// before a closing brace or bracket. Returns the result as UTF-8.
QByteArray repairJson(const QByteArray &document);

} // namespace Ostrel
