// Internal to Ostrel, not API: the hash of text in the library's own hash tables.
#pragma once

#include <QHash>
#include <QStringView>

namespace Ostrel {

// The hash under seed of text, for the tables whose keys come from packages (string-table
// keys, entry names): Qt's seeded string hash, so that names chosen to collide cannot make
// lookups linear. An unseeded hash with the seed mixed in afterwards is faster with Qt 6.4
// on processors with AES instructions, but not safe: names whose unseeded hashes are equal
// stay equal under any mix of the seed.
inline size_t hashText(QStringView text, size_t seed) noexcept
{
    return qHash(text, seed);
}

} // namespace Ostrel
