#pragma once

#include "engine/color/VisualRenderer.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

// Small helpers for tests that look at premultiplied 32-bit ARGB pictures.
namespace pixels {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// The colour context the tests share: a few threads, so that bands of rows
// meet in every picture.
inline norvo::engine::VisualRenderer::Context& sharedContext() {
    static norvo::engine::VisualRenderer::Context context(3);
    return context;
}

inline Rgba at(const QImage& image, int x, int y) {
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
            static_cast<int>(p >> 24)};
}

inline std::uint32_t packed(int r, int g, int b, int a = 255) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// A picture whose premultiplied pixels come from `color(x, y)`.
inline QImage made(int width, int height, const std::function<std::uint32_t(int, int)>& color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = color(x, y);
    }
    return image;
}

inline QImage filled(int width, int height, int r, int g, int b, int a = 255) {
    return made(width, height, [=](int, int) { return packed(r, g, b, a); });
}

// Every channel of every pixel of two same-sized pictures within `tolerance`.
inline int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = at(a, x, y), q = at(b, x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                std::abs(p.a - q.a)});
        }
    return largest;
}

inline bool sameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 4) != 0)
            return false;
    return true;
}

} // namespace pixels
