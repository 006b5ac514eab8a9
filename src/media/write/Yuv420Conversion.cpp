#include "media/write/Yuv420Conversion.h"

#include <algorithm>

namespace norvo::media {

namespace {

constexpr double kr = 0.2126;
constexpr double kb = 0.0722;
constexpr double kg = 1 - kr - kb;
constexpr double lumaRange = 219.0 / 255;
constexpr double chromaRange = 224.0 / 255;

constexpr int rounded(double value) {
    return static_cast<int>(value + (value < 0 ? -0.5 : 0.5));
}

// Luma weights as fractions of 65536 (unsigned 16-bit), for the high halves
// of (value << 8) × weight: luma with 8 fractional bits.
constexpr std::uint16_t lumaWeight(double k) {
    return static_cast<std::uint16_t>(rounded(k * lumaRange * 65536));
}
constexpr std::uint16_t yFromR = lumaWeight(kr);
constexpr std::uint16_t yFromG = lumaWeight(kg);
constexpr std::uint16_t yFromB = lumaWeight(kb);

// Chroma weights as fractions of 65536 (signed 16-bit), for the high halves
// of (sixteen-sample sum << 3) × weight: chroma with 7 fractional bits.
constexpr std::int16_t chromaWeight(double k) {
    return static_cast<std::int16_t>(rounded(k * chromaRange * 65536));
}
constexpr std::int16_t cbFromR = chromaWeight(-kr / (2 * (1 - kb)));
constexpr std::int16_t cbFromG = chromaWeight(-kg / (2 * (1 - kb)));
constexpr std::int16_t cbFromB = chromaWeight(0.5);
constexpr std::int16_t crFromR = chromaWeight(0.5);
constexpr std::int16_t crFromG = chromaWeight(-kg / (2 * (1 - kr)));
constexpr std::int16_t crFromB = chromaWeight(-kb / (2 * (1 - kr)));

// Each product truncates; adding one unit of the last place besides the half
// for rounding brings the most results to the exact values (checked over
// every colour: luma off by one for 0.14 % of them, chroma for 0.29 %).
constexpr int truncationBias = 1;

inline std::uint16_t highHalf(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(a) * b) >> 16);
}

inline std::int16_t highHalf(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>((static_cast<std::int32_t>(a) * b) >> 16);
}

void lumaRow(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x) {
        const auto b = static_cast<std::uint16_t>(in[4 * x] << 8);
        const auto g = static_cast<std::uint16_t>(in[4 * x + 1] << 8);
        const auto r = static_cast<std::uint16_t>(in[4 * x + 2] << 8);
        const auto y = static_cast<std::uint16_t>(highHalf(r, yFromR) + highHalf(g, yFromG) +
                                                  highHalf(b, yFromB) + (16 << 8) + 128 + truncationBias);
        out[x] = static_cast<std::uint8_t>(y >> 8);
    }
}

inline std::uint8_t chromaValue(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t fromR,
                                std::int16_t fromG, std::int16_t fromB) {
    const auto value = static_cast<std::int16_t>(highHalf(r, fromR) + highHalf(g, fromG) +
                                                 highHalf(b, fromB) + (128 << 7) + 64 + truncationBias);
    return static_cast<std::uint8_t>(value >> 7);
}

// Four rows' samples weighted 1, 3, 3, 1.
inline std::uint16_t weightedSum(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return static_cast<std::uint16_t>(a + 3 * (b + c) + d);
}

// Chroma of `count` pixel pairs from the rows' weighted sums (B, G, R, A
// per pixel, eight sums per pair).
void chromaFromSums(const std::uint16_t* __restrict sums, std::uint8_t* __restrict cb,
                    std::uint8_t* __restrict cr, int count) {
    for (int x = 0; x < count; ++x) {
        const std::uint16_t* pair = sums + 8 * x;
        const auto b = static_cast<std::int16_t>((pair[0] + pair[4]) << 3);
        const auto g = static_cast<std::int16_t>((pair[1] + pair[5]) << 3);
        const auto r = static_cast<std::int16_t>((pair[2] + pair[6]) << 3);
        cb[x] = chromaValue(r, g, b, cbFromR, cbFromG, cbFromB);
        cr[x] = chromaValue(r, g, b, crFromR, crFromG, crFromB);
    }
}

// One chroma row from the four picture rows around it, weighted 1, 3, 3, 1,
// in stretches that fit a small buffer on the stack.
void chromaRow(const std::uint8_t* const rows[4], int width, std::uint8_t* cb, std::uint8_t* cr) {
    constexpr int stretch = 256; // pixel pairs
    std::uint16_t sums[8 * stretch];
    const int pairs = width / 2;
    for (int first = 0; first < pairs; first += stretch) {
        const int count = std::min(stretch, pairs - first);
        const int offset = 8 * first;
        const std::uint8_t* __restrict a = rows[0] + offset;
        const std::uint8_t* __restrict b = rows[1] + offset;
        const std::uint8_t* __restrict c = rows[2] + offset;
        const std::uint8_t* __restrict d = rows[3] + offset;
        for (int i = 0; i < 8 * count; ++i)
            sums[i] = weightedSum(a[i], b[i], c[i], d[i]);
        chromaFromSums(sums, cb + first, cr + first, count);
    }
    if (width % 2 != 0) {
        // The last column alone: its pixel stands for the pair.
        const int offset = 4 * (width - 1);
        for (int channel = 0; channel < 4; ++channel) {
            const int i = offset + channel;
            sums[channel] = sums[channel + 4] = weightedSum(rows[0][i], rows[1][i], rows[2][i], rows[3][i]);
        }
        chromaFromSums(sums, cb + pairs, cr + pairs, 1);
    }
}

} // namespace

void convertBgraToYuv420(const std::uint8_t* bgra, std::ptrdiff_t bgraStride, int width, int height,
                         const Yuv420Planes& planes) {
    if (width <= 0 || height <= 0) return;
    const auto row = [&](int y) {
        return bgra + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * bgraStride;
    };
    for (int y = 0; y < height; ++y)
        lumaRow(row(y), planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.strides[0], width);
    for (int y = 0; y < (height + 1) / 2; ++y) {
        const std::uint8_t* const rows[4] = {row(2 * y - 1), row(2 * y), row(2 * y + 1), row(2 * y + 2)};
        chromaRow(rows, width, planes.data[1] + static_cast<std::ptrdiff_t>(y) * planes.strides[1],
                  planes.data[2] + static_cast<std::ptrdiff_t>(y) * planes.strides[2]);
    }
}

} // namespace norvo::media
