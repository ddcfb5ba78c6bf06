// crc32.cpp -- CRC-32 by carry-less multiplication, zlib's for the rest
//
// Notes:
// - The fold keeps four 128-bit lanes of the message, each one 64 bytes ahead of the last, and
//   moves each on by multiplying its two halves by x^(512+64) and x^512 mod P (the constants
//   k1, k2, for the bit-reflected polynomial); at the end the four are folded into one (k3,
//   k4), then to 64 bits, 32 (k5) and by Barrett's reduction to the CRC. The lanes carry the
//   CRC without zlib's inversions, which are done around them.
// - Only whole 64-byte blocks of a row are folded: a row of another width, and any tail, goes
//   through zlib, which continues the same CRC.
#include "frontend/crc32.h"

#include <zlib.h>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SKYRAKE_CRC_FOLD 1
#include <immintrin.h>
#endif

namespace {

uint32_t zlib_crc(uint32_t crc, const uint8_t* bytes, size_t size)
{
    uLong c = crc;
    // zlib takes its length as a uInt.
    while (size > 0) {
        const uInt part = static_cast<uInt>(size > (1u << 30) ? (1u << 30) : size);
        c = crc32(c, bytes, part);
        bytes += part;
        size -= part;
    }
    return static_cast<uint32_t>(c);
}

#ifdef SKYRAKE_CRC_FOLD

bool fold_there()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

const bool has_fold = fold_there();

// Where the lanes stand between blocks: the four lanes, or none yet.
struct Lanes {
    __m128i x[4];
    bool started = false;
};

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold_one(__m128i lane, __m128i k,
                                                                   __m128i next)
{
    const __m128i lo = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Folds blocks 64-byte blocks at p into the lanes; the first of all takes crc (not inverted).
__attribute__((target("pclmul,sse4.1"))) void fold_blocks(Lanes& l, uint32_t crc,
                                                            const uint8_t* p, size_t blocks)
{
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    if (!l.started) {
        for (int i = 0; i < 4; ++i)
            l.x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        l.x[0] = _mm_xor_si128(l.x[0], _mm_cvtsi32_si128(static_cast<int>(crc)));
        l.started = true;
        p += 64;
        --blocks;
    }
    for (; blocks > 0; --blocks, p += 64)
        for (int i = 0; i < 4; ++i)
            l.x[i] = fold_one(l.x[i], k1k2,
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)));
}

// The CRC the lanes stand for (not inverted).
__attribute__((target("pclmul,sse4.1"))) uint32_t fold_end(const Lanes& l)
{
    const __m128i k3k4 = _mm_set_epi64x(0xccaa009e, 0x1751997d0);
    __m128i x = fold_one(l.x[0], k3k4, l.x[1]);
    x = fold_one(x, k3k4, l.x[2]);
    x = fold_one(x, k3k4, l.x[3]);
    // 128 bits to 64, with 32 zero bits after them.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_clmulepi64_si128(k3k4, x, 0x01), _mm_srli_si128(x, 8));
    // 64 to 32.
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), k5, 0x00),
                      _mm_srli_si128(x, 4));
    // Barrett's reduction: the polynomial P' and u' = x^64 / P, bit-reflected.
    const __m128i pu = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), pu, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), pu, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

#endif

} // namespace

bool crc32_folds()
{
#ifdef SKYRAKE_CRC_FOLD
    return has_fold;
#else
    return false;
#endif
}

uint32_t crc32_of(const uint8_t* bytes, size_t size)
{
    return crc32_of_rows(bytes, size, 1, 0);
}

uint32_t crc32_of_rows(const uint8_t* first, size_t width, size_t height, ptrdiff_t stride)
{
    uint32_t crc = 0;                  // zlib's CRC so far, inverted as zlib keeps it
#ifdef SKYRAKE_CRC_FOLD
    if (has_fold && width >= 64 && height >= 1 && (height == 1 || width % 64 == 0)) {
        Lanes lanes;
        const size_t blocks = width / 64;
        for (size_t y = 0; y < height; ++y)
            fold_blocks(lanes, ~crc, first + static_cast<ptrdiff_t>(y) * stride, blocks);
        crc = ~fold_end(lanes);
        // What is left of a single row.
        return zlib_crc(crc, first + blocks * 64, width - blocks * 64);
    }
#endif
    for (size_t y = 0; y < height; ++y)
        crc = zlib_crc(crc, first + static_cast<ptrdiff_t>(y) * stride, width);
    return crc;
}
