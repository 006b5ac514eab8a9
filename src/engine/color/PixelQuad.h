#pragma once

#include "engine/color/PixelVector.h"

#include <cstdint>
#include <cstring>

namespace norvo::engine {

// Four pixels with one vector per channel: lane k of each holds pixel k. The
// stages that treat every channel alike run on four pixels at once this way,
// and tables are read for four pixels at a time.
struct PixelQuad {
    Pixel blue, green, red, alpha;
};

// A 4 × 4 block of lanes turned over its diagonal: lane k of vector j
// becomes lane j of vector k.
inline PixelQuad transposed(Pixel v0, Pixel v1, Pixel v2, Pixel v3) {
    const Pixel low01 = __builtin_shufflevector(v0, v1, 0, 4, 1, 5);  // v0[0] v1[0] v0[1] v1[1]
    const Pixel high01 = __builtin_shufflevector(v0, v1, 2, 6, 3, 7); // v0[2] v1[2] v0[3] v1[3]
    const Pixel low23 = __builtin_shufflevector(v2, v3, 0, 4, 1, 5);
    const Pixel high23 = __builtin_shufflevector(v2, v3, 2, 6, 3, 7);
    return {__builtin_shufflevector(low01, low23, 0, 1, 4, 5),
            __builtin_shufflevector(low01, low23, 2, 3, 6, 7),
            __builtin_shufflevector(high01, high23, 0, 1, 4, 5),
            __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
}

// Four pixels stored one after the other (16 floats, see Pixel) as a quad.
inline PixelQuad transposedQuad(const float* p) {
    return transposed(loadPixel(p), loadPixel(p + 4), loadPixel(p + 8), loadPixel(p + 12));
}

// A quad stored as four pixels one after the other.
inline void storeQuad(float* p, const PixelQuad& q) {
    const PixelQuad pixels = transposed(q.blue, q.green, q.red, q.alpha);
    storePixel(p, pixels.blue);
    storePixel(p + 4, pixels.green);
    storePixel(p + 8, pixels.red);
    storePixel(p + 12, pixels.alpha);
}

// The entries of `table` at four indices.
inline Pixel gathered(const float* table, PixelIndex i) {
    return Pixel{table[i[0]], table[i[1]], table[i[2]], table[i[3]]};
}

// The pairs of `pairs` (two floats each) at four pair indices: their first
// values into `first`, their second values into `second`.
inline void gatheredPairs(const float* pairs, PixelIndex i, Pixel& first, Pixel& second) {
    using Two = float __attribute__((vector_size(8)));
    Two a, b, c, d;
    std::memcpy(&a, pairs + 2 * static_cast<std::ptrdiff_t>(i[0]), sizeof a);
    std::memcpy(&b, pairs + 2 * static_cast<std::ptrdiff_t>(i[1]), sizeof b);
    std::memcpy(&c, pairs + 2 * static_cast<std::ptrdiff_t>(i[2]), sizeof c);
    std::memcpy(&d, pairs + 2 * static_cast<std::ptrdiff_t>(i[3]), sizeof d);
    const Pixel ab = __builtin_shufflevector(a, b, 0, 1, 2, 3);
    const Pixel cd = __builtin_shufflevector(c, d, 0, 1, 2, 3);
    first = __builtin_shufflevector(ab, cd, 0, 2, 4, 6);
    second = __builtin_shufflevector(ab, cd, 1, 3, 5, 7);
}

// Lanes already within 0…255, rounded down, as four 32-bit pixels into `out`.
inline void packQuad(const PixelQuad& q, std::uint32_t* out) {
#if defined(__SSE2__)
    const __m128i blue = _mm_cvttps_epi32(reinterpret_cast<__m128>(q.blue));
    const __m128i green = _mm_cvttps_epi32(reinterpret_cast<__m128>(q.green));
    const __m128i red = _mm_cvttps_epi32(reinterpret_cast<__m128>(q.red));
    const __m128i alpha = _mm_cvttps_epi32(reinterpret_cast<__m128>(q.alpha));
    const __m128i blueGreen = _mm_packs_epi32(blue, green);             // b0…b3 g0…g3
    const __m128i redAlpha = _mm_packs_epi32(red, alpha);               // r0…r3 a0…a3
    const __m128i blueRed = _mm_unpacklo_epi16(blueGreen, redAlpha);    // b0 r0 b1 r1 …
    const __m128i greenAlpha = _mm_unpackhi_epi16(blueGreen, redAlpha); // g0 a0 g1 a1 …
    const __m128i first = _mm_unpacklo_epi16(blueRed, greenAlpha);      // b0 g0 r0 a0 b1 g1 r1 a1
    const __m128i second = _mm_unpackhi_epi16(blueRed, greenAlpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
#else
    for (int k = 0; k < 4; ++k)
        out[k] = packBytes(Pixel{q.blue[k], q.green[k], q.red[k], q.alpha[k]});
#endif
}

} // namespace norvo::engine
