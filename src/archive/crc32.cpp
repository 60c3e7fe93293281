#include "archive/crc32_p.h"

#include <zlib.h>

#include <algorithm>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define OSTREL_CRC32_CLMUL
#include <immintrin.h>
#endif

namespace Ostrel {

namespace {

quint32 zlibCrc32(quint32 crc, const char *data, qsizetype size)
{
    // zlib counts in uInt; an entry is far smaller, but a caller's size need not be. The
    // step fits uInt and a 32-bit qsizetype alike.
    constexpr qsizetype Step = qsizetype(1) << 30;
    while (size > 0) {
        const qsizetype length = std::min(size, Step);
        crc = quint32(::crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(length)));
        data += length;
        size -= length;
    }
    return crc;
}

#ifdef OSTREL_CRC32_CLMUL

// zlib 1.2 works through a table, about 1.5 bytes a cycle; pass.json and its tables are
// checked on every load, and on a large pass that was a fifth of all the work beyond
// inflating and parsing. Carry-less multiplication folds 64 bytes at a time instead.
//
// The constants are x^n mod P for the bit-reflected polynomial P = 0x1DB710641: for
// folding across 64 bytes (n = 4*128+32 and 4*128-32), across 16 bytes (128+32, 128-32),
// from 64 to 32 bits (64), and the Barrett pair P itself and floor(x^64 / P).
constexpr quint64 FoldBy4[2] = {0x154442bd4, 0x1c6e41596};
constexpr quint64 FoldBy1[2] = {0x1751997d0, 0x0ccaa009e};
constexpr quint64 Fold64[2] = {0x163cd6124, 0};
constexpr quint64 Barrett[2] = {0x1db710641, 0x1f7011641};
constexpr qsizetype MinimumFoldLength = 64;

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i value, __m128i constants)
{
    return _mm_xor_si128(
        _mm_clmulepi64_si128(value, constants, 0x00), _mm_clmulepi64_si128(value, constants, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) __m128i load(const char *data)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(data));
}

// Takes and returns the inverted register, as the table method keeps it; size is a
// multiple of 16 and at least MinimumFoldLength.
__attribute__((target("pclmul,sse4.1"))) quint32 foldCrc32(
    quint32 state, const char *data, qsizetype size)
{
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(int(state)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    size -= 64;

    __m128i constants = load(reinterpret_cast<const char *>(FoldBy4));
    for (; size >= 64; data += 64, size -= 64) {
        x1 = _mm_xor_si128(fold(x1, constants), load(data));
        x2 = _mm_xor_si128(fold(x2, constants), load(data + 16));
        x3 = _mm_xor_si128(fold(x3, constants), load(data + 32));
        x4 = _mm_xor_si128(fold(x4, constants), load(data + 48));
    }

    constants = load(reinterpret_cast<const char *>(FoldBy1));
    x1 = _mm_xor_si128(fold(x1, constants), x2);
    x1 = _mm_xor_si128(fold(x1, constants), x3);
    x1 = _mm_xor_si128(fold(x1, constants), x4);
    for (; size >= 16; data += 16, size -= 16)
        x1 = _mm_xor_si128(fold(x1, constants), load(data));

    // 128 bits to 64, appending the 32 zero bits that the CRC's definition implies.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, constants, 0x10));
    constants = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Fold64));
    x1 = _mm_xor_si128(
        _mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), constants, 0x00));

    // Barrett reduction from 64 bits to the 32 of the register.
    constants = load(reinterpret_cast<const char *>(Barrett));
    __m128i reduced = _mm_and_si128(x1, low32);
    reduced = _mm_and_si128(_mm_clmulepi64_si128(reduced, constants, 0x10), low32);
    reduced = _mm_clmulepi64_si128(reduced, constants, 0x00);
    return quint32(_mm_extract_epi32(_mm_xor_si128(x1, reduced), 1));
}

bool hasCarryLessMultiply()
{
    static const bool supported
        = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

#endif

} // namespace

quint32 updateCrc32(quint32 crc, const char *data, qsizetype size)
{
#ifdef OSTREL_CRC32_CLMUL
    if (size >= MinimumFoldLength && hasCarryLessMultiply()) {
        const qsizetype folded = size & ~qsizetype(15);
        crc = ~foldCrc32(~crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    return zlibCrc32(crc, data, size);
}

} // namespace Ostrel
