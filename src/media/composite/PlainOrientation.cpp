#include "media/composite/PlainOrientation.h"

#include "media/composite/PlainFrameScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace norvo::media {

namespace {

// The part of a picture of `length` pixels that a crop from `start` over
// `extent` leaves, on one axis (the whole-source crop is infinite).
struct Span {
    double begin, end;
};

Span cropped(double start, double extent, int length) {
    return {std::max(start, 0.0), std::min(start + extent, static_cast<double>(length))};
}

// One axis of the turned picture: its scale, offset and crop once mirrored
// when the scale is negative.
struct UprightAxis {
    double scale, offset;
    Span span;
    bool mirrored;
};

UprightAxis upright(double scale, double offset, Span span, int length) {
    if (scale > 0) return {scale, offset, span, false};
    // u = length − x: the canvas position scale·x + offset becomes
    // −scale·u + scale·length + offset.
    return {-scale, offset + scale * length, {length - span.end, length - span.begin}, true};
}

int planeWidth(const AVFrame& frame, int plane) {
    return plane == 0 ? frame.width : (frame.width + 1) / 2;
}

int planeHeight(const AVFrame& frame, int plane) {
    return plane == 0 ? frame.height : (frame.height + 1) / 2;
}

void orientPlane(const std::uint8_t* from, int fromStride, std::uint8_t* to, int toStride, int width,
                 int height, PlainOrientation orientation) {
    // `width` × `height` is the turned plane; (u, v) in it comes from (x, y).
    const auto sourceRow = [&](int y) { return from + static_cast<std::ptrdiff_t>(y) * fromStride; };
    if (!orientation.transposed) {
        for (int v = 0; v < height; ++v) {
            const std::uint8_t* row = sourceRow(orientation.mirroredDown ? height - 1 - v : v);
            std::uint8_t* out = to + static_cast<std::ptrdiff_t>(v) * toStride;
            if (orientation.mirroredAcross)
                std::reverse_copy(row, row + width, out);
            else
                std::copy(row, row + width, out);
        }
        return;
    }
    // Swapped rows and columns, in blocks that stay in the caches.
    constexpr int block = 32;
    for (int v0 = 0; v0 < height; v0 += block)
        for (int u0 = 0; u0 < width; u0 += block)
            for (int v = v0; v < std::min(v0 + block, height); ++v) {
                const int x = orientation.mirroredDown ? height - 1 - v : v;
                std::uint8_t* out = to + static_cast<std::ptrdiff_t>(v) * toStride;
                for (int u = u0; u < std::min(u0 + block, width); ++u) {
                    const int y = orientation.mirroredAcross ? width - 1 - u : u;
                    out[u] = sourceRow(y)[x];
                }
            }
}

} // namespace

std::optional<OrientedDraw> orientedDraw(const AffineTransform& t, const CropRectangle& crop,
                                         PixelSize size) {
    const Span across = cropped(crop.x, crop.width, size.width);
    const Span down = cropped(crop.y, crop.height, size.height);
    UprightAxis x{}, y{};
    bool transposed = false;
    if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) {
        // x' = a·x + tx, y' = d·y + ty.
        x = upright(t.a, t.tx, across, size.width);
        y = upright(t.d, t.ty, down, size.height);
    } else if (t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0) {
        // x' = c·y + tx, y' = b·x + ty: the picture's rows become columns.
        transposed = true;
        x = upright(t.c, t.tx, down, size.height);
        y = upright(t.b, t.ty, across, size.width);
    } else {
        return std::nullopt;
    }
    OrientedDraw draw;
    draw.orientation = {transposed, x.mirrored, y.mirrored};
    draw.transform = {x.scale, 0, 0, y.scale, x.offset, y.offset};
    draw.crop = {x.span.begin, y.span.begin, x.span.end - x.span.begin, y.span.end - y.span.begin};
    draw.size = transposed ? PixelSize{size.height, size.width} : size;
    return draw;
}

void orientPlainFrame(const AVFrame& source, PlainOrientation orientation, FramePtr& target) {
    if (source.format != AV_PIX_FMT_YUV420P)
        throw std::invalid_argument("only planar 4:2:0 frames can be turned");
    const int width = orientation.transposed ? source.height : source.width;
    const int height = orientation.transposed ? source.width : source.height;
    if (!target || target->width != width || target->height != height ||
        av_frame_is_writable(target.get()) == 0) {
        target = makePlainFrame({width, height});
    }
    for (int plane = 0; plane < 3; ++plane)
        orientPlane(source.data[plane], source.linesize[plane], target->data[plane], target->linesize[plane],
                    planeWidth(*target, plane), planeHeight(*target, plane), orientation);
}

} // namespace norvo::media
