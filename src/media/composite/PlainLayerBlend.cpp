/*
 * Blends a layer into a frame, or fills rows with one colour, in place, plane by plane and limited
 * to a band of rows. The layer is read at the same coordinates as the frame, so both must have the
 * same size.
 */
#include "media/composite/PlainLayerBlend.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace norvo::media {

namespace {

// Mixes `count` samples of `from` into `to` with a weight out of 256.
void mixRow(const std::uint8_t* from, std::uint8_t* to, int count, unsigned weight) {
    // Example: from 200, to 100, weight 128 gives (25600 + 12800 + 128) >> 8 = 150. The +128
    // rounds to nearest, and weight 256 copies `from` exactly.
    const unsigned keep = 256 - weight;
    for (int i = 0; i < count; ++i)
        to[i] = static_cast<std::uint8_t>((from[i] * weight + to[i] * keep + 128) >> 8);
}

} // namespace

void blendPlainLayer(const AVFrame& layer, const PlainScale& placement, float opacity, int firstRow,
                     int endRow, AVFrame& frame) {
    // Opacity is clamped to [0, 1] and rounded to 0..256 parts, so 1 becomes 256, a full copy; a
    // weight of 0 would change nothing, so it returns early.
    const unsigned weight = static_cast<unsigned>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 256));
    if (weight == 0) return;
    for (int plane = 0; plane < 3; ++plane) {
        const bool chroma = plane > 0;
        const auto scaled = [chroma](int v) { return chroma ? chromaLength(v) : v; };
        const int x0 = scaled(placement.x);
        const int x1 = scaled(placement.x + placement.width);
        // Rows are clipped to both the placement and the band, so threads given disjoint bands
        // never write the same row of any plane.
        const int y0 = std::max(scaled(placement.y), scaled(firstRow));
        const int y1 = std::min(scaled(placement.y + placement.height), scaled(endRow));
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* from =
                layer.data[plane] + static_cast<std::ptrdiff_t>(y) * layer.linesize[plane];
            std::uint8_t* to = frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane];
            mixRow(from + x0, to + x0, x1 - x0, weight);
        }
    }
}

void fillPlainRows(AVFrame& frame, int firstRow, int endRow, MovieFrameConverter::YuvSample colour) {
    const std::uint8_t values[3] = {colour.y, colour.cb, colour.cr};
    for (int plane = 0; plane < 3; ++plane) {
        const bool chroma = plane > 0;
        const int width = chroma ? chromaLength(frame.width) : frame.width;
        const int first = chroma ? chromaLength(firstRow) : firstRow;
        const int end = chroma ? chromaLength(endRow) : endRow;
        for (int row = first; row < end; ++row)
            std::memset(frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane],
                        values[plane], static_cast<std::size_t>(width));
    }
}

} // namespace norvo::media
