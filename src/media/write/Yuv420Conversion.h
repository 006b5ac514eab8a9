#pragma once

#include <cstddef>
#include <cstdint>

namespace norvo::media {

// The three planes of an 8-bit 4:2:0 picture: luma at full size, Cb and Cr
// at half the width and half the height (rounded up).
struct Yuv420Planes {
    std::uint8_t* data[3] = {};
    int strides[3] = {};
};

// Converts premultiplied BGRA at full range (QImage's
// Format_ARGB32_Premultiplied bytes) into BT.709 video-range 4:2:0, as every
// H.264 frame is made; alpha is dropped, so partly transparent pixels come
// out as over black. Each chroma sample is the average of a pixel pair across
// and of four rows down weighted 1, 3, 3, 1 (the two rows it sits between
// and their outer neighbours, the picture's edge rows repeated), so chroma
// sits midway between rows as H.264 expects. Luma and chroma are within one
// level of the exact BT.709 values. Runs in 16-bit lanes, which the compiler
// vectorises, and allocates nothing.
void convertBgraToYuv420(const std::uint8_t* bgra, std::ptrdiff_t bgraStride, int width, int height,
                         const Yuv420Planes& planes);

} // namespace norvo::media
