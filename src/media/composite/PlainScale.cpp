#include "media/composite/PlainScale.h"

#include <algorithm>
#include <cmath>

namespace norvo::media {

namespace {

double nearestEven(double v) {
    return 2 * std::round(v / 2);
}

// One axis of the placement.
struct ScaledAxis {
    int sourceStart = 0;
    int sourceLength = 0;
    int scaledLength = 0;
    int window = 0;
    int start = 0;
    int length = 0;
};

std::optional<ScaledAxis> planAxis(double scale, double offset, double cropStart, double cropLength,
                                   int sourceLength, int frameLength) {
    const double s0 = std::max(cropStart, 0.0);
    const double s1 = std::min(cropStart + cropLength, static_cast<double>(sourceLength));
    if (!(s1 > s0)) return std::nullopt;
    // The drawn span, clipped to the frame, and the source span behind it.
    const double v0 = std::max(scale * s0 + offset, 0.0);
    const double v1 = std::min(scale * s1 + offset, static_cast<double>(frameLength));
    if (!(v1 > v0)) return std::nullopt;
    const double u0 = (v0 - offset) / scale;
    const double u1 = (v1 - offset) / scale;

    // Whole source pixels around that span, the first one even, scaled to a
    // picture that starts on an even frame pixel.
    const double w0 = std::max(2 * std::floor(u0 / 2), 0.0);
    const double w1 = std::min(std::ceil(u1), static_cast<double>(sourceLength));
    const double scaled = std::round(scale * (w1 - w0));
    // A picture far larger than the frame: a magnification the canvas handles better.
    if (!(scaled >= 1 && scaled <= 2.0 * frameLength + 64)) return std::nullopt;
    const double pictureStart = nearestEven(scale * w0 + offset);
    const double d0 = std::max(nearestEven(v0), pictureStart);
    const double d1 = std::min({std::round(v1), pictureStart + scaled, static_cast<double>(frameLength)});
    if (!(d1 > d0 && w1 > w0)) return std::nullopt;
    // A picture a pixel longer than the window that starts it is scaled to
    // the window's length instead (less than a pixel's difference).
    const double window = d0 - pictureStart;
    const double length = d1 - d0;
    const double pictureLength = window == 0 && scaled - length <= 1 ? length : scaled;
    return ScaledAxis{static_cast<int>(w0),     static_cast<int>(w1 - w0), static_cast<int>(pictureLength),
                      static_cast<int>(window), static_cast<int>(d0),      static_cast<int>(length)};
}

} // namespace

std::optional<PlainScale> plainScale(const AffineTransform& transform, const CropRectangle& crop,
                                     PixelSize source, PixelSize frame) {
    const AffineTransform& t = transform;
    if (t.b != 0 || t.c != 0 || !(t.a > 0) || !(t.d > 0) || !std::isfinite(t.a) || !std::isfinite(t.d) ||
        !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return std::nullopt;
    const auto across = planAxis(t.a, t.tx, crop.x, crop.width, source.width, frame.width);
    const auto down = planAxis(t.d, t.ty, crop.y, crop.height, source.height, frame.height);
    if (!across || !down) return std::nullopt;
    return PlainScale{.sourceX = across->sourceStart,
                      .sourceY = down->sourceStart,
                      .sourceWidth = across->sourceLength,
                      .sourceHeight = down->sourceLength,
                      .scaledWidth = across->scaledLength,
                      .scaledHeight = down->scaledLength,
                      .windowX = across->window,
                      .windowY = down->window,
                      .x = across->start,
                      .y = down->start,
                      .width = across->length,
                      .height = down->length};
}

} // namespace norvo::media
