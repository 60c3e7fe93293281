// Internal to Ostrel, not API: lookup of pass.json keywords that name enumerators.
#pragma once

#include <QLatin1String>
#include <QString>

#include <cstddef>

namespace Ostrel {

template<typename Enum>
struct Keyword
{
    QLatin1String text;
    Enum value;
};

// Exact, case-sensitive match; the first equal entry wins, anything else gives fallback.
template<typename Enum, std::size_t N>
Enum keywordValue(const Keyword<Enum> (&table)[N], const QString &text, Enum fallback)
{
    for (const Keyword<Enum> &entry : table) {
        if (entry.text == text)
            return entry.value;
    }
    return fallback;
}

} // namespace Ostrel
