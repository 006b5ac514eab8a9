/*
 * Tests for FrameBandCanvas, which opens a band of rows of a YUV 4:2:0 AVFrame as a QImage and, on
 * writeBack, converts the picture back into those rows of the frame's planes. rampFrame builds
 * frames of smooth gradients, and planeRows extracts the visible samples of a range of rows so
 * comparisons ignore row padding. The tests check that a band round trip leaves every row outside
 * the band as it was and matches a whole-frame round trip inside it, that painting on the band
 * reaches the frame as MovieFrameConverter::yuvOf colours, and that bad band geometry, another
 * pixel format, or writeBack without an open band throw.
 */
#include "media/composite/FrameBandCanvas.h"
#include "media/write/MovieFrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::media {
namespace {

// A 4:2:0 frame of smooth ramps over rows and columns, as a picture has.
FramePtr rampFrame(int width, int height) {
    // av_frame_get_buffer with alignment 0 allocates the planes for the format and size set above;
    // failure is reported as bad_alloc.
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half size rounded up, so a width of 101 gives 51 chroma columns.
        const int w = plane == 0 ? width : (width + 1) / 2;
        const int h = plane == 0 ? height : (height + 1) / 2;
        // The padding past each row too: the converter reads a little of it.
        std::memset(frame->data[plane], 0, static_cast<std::size_t>(frame->linesize[plane]) * h);
        // Luma rises from 40 to below 190 across the frame, chroma from 90 to below 150, with Cr
        // running against Cb horizontally.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] = static_cast<std::uint8_t>(
                    plane == 0 ? 40 + (3 * x + 2 * y) * 150 / (3 * w + 2 * h)
                               : 90 + (plane == 1 ? x + y : w - x + y) * 60 / (w + h));
    }
    return frame;
}

// Only the first width samples of each row, skipping the linesize padding.
std::vector<std::uint8_t> planeRows(const AVFrame& frame, int plane, int first, int end) {
    const int width = plane == 0 ? frame.width : (frame.width + 1) / 2;
    std::vector<std::uint8_t> samples;
    for (int y = first; y < end; ++y)
        samples.insert(samples.end(), frame.data[plane] + y * frame.linesize[plane],
                       frame.data[plane] + y * frame.linesize[plane] + width);
    return samples;
}

// Three identical frames: original stays untouched, band gets a round trip of one band, whole gets
// a round trip of every row.
TEST(FrameBandCanvas, ABandComesBackAsTheWholeFrameWouldAndNoOtherRowChanges) {
    struct Case {
        int width, height, top, bandHeight;
    };
    // Bands in the middle and at the bottom edge, widths that are odd or no
    // multiple of the converter's vectors, and frames far narrower than them.
    for (const Case c :
         {Case{160, 90, 30, 24}, Case{160, 90, 70, 20}, Case{101, 64, 0, 64}, Case{101, 64, 20, 12},
          Case{1080, 40, 10, 10}, Case{1078, 40, 10, 10}, Case{2, 2, 0, 2}, Case{6, 4, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " from " +
                     std::to_string(c.top));
        const FramePtr original = rampFrame(c.width, c.height);
        FramePtr band = rampFrame(c.width, c.height);
        FramePtr whole = rampFrame(c.width, c.height);
        FrameBandCanvas canvas;
        // The picture has the frame's width and the band's height.
        EXPECT_EQ(canvas.open(*band, c.top, c.bandHeight).size(), QSize(c.width, c.bandHeight));
        canvas.writeBack();
        canvas.open(*whole, 0, c.height);
        canvas.writeBack();
        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane == 0 ? 0 : 1;
            // Chroma rows are luma rows halved; e.g. top 30 with 24 rows covers chroma rows 15–27.
            const int top = c.top >> shift, end = (c.top + c.bandHeight) >> shift;
            const int height = plane == 0 ? c.height : (c.height + 1) / 2;
            EXPECT_EQ(planeRows(*band, plane, 0, top), planeRows(*original, plane, 0, top)) << plane;
            EXPECT_EQ(planeRows(*band, plane, end, height), planeRows(*original, plane, end, height))
                << plane;
            // Away from its edges, where the conversion sees no rows beyond,
            // the band is what converting the whole frame makes of it.
            const int inset = plane == 0 ? 2 : 1;
            // Skipped when the band is too thin to have rows away from its edges, as with the
            // 2-row band of the 2x2 frame.
            if (end - top > 2 * inset) {
                EXPECT_EQ(planeRows(*band, plane, top + inset, end - inset),
                          planeRows(*whole, plane, top + inset, end - inset))
                    << plane;
            }
        }
    }
}

// The band starts at frame row 16, so the rectangle at band rows 4–12, columns 16–48 covers frame
// rows 20–28; luma row 24, column 32 and chroma row 12, column 16 lie at its centre.
TEST(FrameBandCanvas, WhatIsPaintedOnTheBandIsWhatTheWriterMakesOfIt) {
    FramePtr frame = rampFrame(64, 48);
    FrameBandCanvas canvas;
    QImage& picture = canvas.open(*frame, 16, 16);
    QPainter painter(&picture);
    painter.fillRect(QRect(16, 4, 32, 8), QColor(200, 30, 90));
    painter.end();
    canvas.writeBack();
    const MovieFrameConverter::YuvSample expected = MovieFrameConverter::yuvOf(QColor(200, 30, 90).rgba());
    // Inside the painted rectangle, away from its edges.
    EXPECT_NEAR(frame->data[0][24 * frame->linesize[0] + 32], expected.y, 1);
    EXPECT_NEAR(frame->data[1][12 * frame->linesize[1] + 16], expected.cb, 1);
    EXPECT_NEAR(frame->data[2][12 * frame->linesize[2] + 16], expected.cr, 1);
}

// Rejected: odd top, odd height, zero height, negative top, a band running past the bottom (30 + 4
// > 32), a band taller than the frame, and an NV12 frame; writeBack with no band opened is a
// logic_error.
TEST(FrameBandCanvas, BandsOutsideTheFrameOrOfOddRowsAreRefused) {
    FramePtr frame = rampFrame(32, 32);
    FrameBandCanvas canvas;
    for (const auto& [top, height] : {std::pair{1, 4}, {0, 3}, {0, 0}, {-2, 4}, {30, 4}, {0, 34}})
        EXPECT_THROW(canvas.open(*frame, top, height), std::invalid_argument) << top << " " << height;
    frame->format = AV_PIX_FMT_NV12;
    EXPECT_THROW(canvas.open(*frame, 0, 4), std::invalid_argument);
    frame->format = AV_PIX_FMT_YUV420P;
    EXPECT_THROW(canvas.writeBack(), std::logic_error);
}

} // namespace
} // namespace norvo::media
