// Internal to Ostrel, not API: finding the next of two ASCII characters in text, many at once.
#pragma once

#include <QChar>
#include <QtAlgorithms>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Ostrel {

// The first of a and b in [it, end) of UTF-16 text, or end. With SSE2 (every x86-64
// processor) eight characters are compared at once: the scans of string tables and
// pass.json pass over long runs of text in which neither occurs.
inline const QChar *findEither(const QChar *it, const QChar *end, char16_t a, char16_t b)
{
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi16(short(a));
    const __m128i second = _mm_set1_epi16(short(b));
    for (; end - it >= 8; it += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(it));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second)));
        if (found != 0)
            return it + qCountTrailingZeroBits(uint(found)) / 2;
    }
#endif
    return std::find_if(it, end, [a, b](QChar c) { return c == a || c == b; });
}

// The same for bytes, such as UTF-8, sixteen at once.
inline const char *findEither(const char *it, const char *end, char a, char b)
{
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    for (; end - it >= 16; it += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(it));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)));
        if (found != 0)
            return it + qCountTrailingZeroBits(uint(found));
    }
#endif
    return std::find_if(it, end, [a, b](char c) { return c == a || c == b; });
}

} // namespace Ostrel
