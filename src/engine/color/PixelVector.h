#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norvo::engine {

// One pixel as four floats in the memory order of premultiplied 32-bit ARGB
// on a little-endian machine: blue, green, red, alpha. Arithmetic on it runs
// on all four lanes at once.
static_assert(std::endian::native == std::endian::little,
              "pixels are read and written in little-endian order");

using Pixel = float __attribute__((vector_size(16)));
using PixelIndex = std::int32_t __attribute__((vector_size(16)));
using PixelBytes = std::uint8_t __attribute__((vector_size(4)));

inline Pixel splat(float v) {
    return Pixel{v, v, v, v};
}

inline Pixel loadPixel(const float* p) {
    Pixel v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void storePixel(float* p, Pixel v) {
    std::memcpy(p, &v, sizeof v);
}

// Lanes kept within lower…upper; a lane that is not a number becomes lower.
inline Pixel clampLanes(Pixel v, Pixel lower, Pixel upper) {
#if defined(__SSE2__)
    // maxps and minps choose exactly as the comparisons below, not-a-number
    // included, in two instructions where the compiler makes six.
    const __m128 low = _mm_max_ps(reinterpret_cast<__m128>(v), reinterpret_cast<__m128>(lower));
    return reinterpret_cast<Pixel>(_mm_min_ps(low, reinterpret_cast<__m128>(upper)));
#else
    v = v > lower ? v : lower;
    return v < upper ? v : upper;
#endif
}

// Every lane set to lane N of v.
template <int N> inline Pixel broadcast(Pixel v) {
    return __builtin_shufflevector(v, v, N, N, N, N);
}

// Lanes already within 0…255, rounded down, as one 32-bit pixel.
inline std::uint32_t packBytes(Pixel v) {
#if defined(__SSE2__)
    const __m128i words = _mm_cvttps_epi32(reinterpret_cast<__m128>(v));
    const __m128i shorts = _mm_packs_epi32(words, words);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(shorts, shorts)));
#else
    const PixelBytes bytes = __builtin_convertvector(__builtin_convertvector(v, PixelIndex), PixelBytes);
    std::uint32_t p;
    std::memcpy(&p, &bytes, sizeof p);
    return p;
#endif
}

} // namespace norvo::engine
