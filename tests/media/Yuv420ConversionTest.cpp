#include "media/write/Yuv420Conversion.h"
#include "media/composite/PlainFrameScaler.h"
#include "media/ffmpeg/FFmpegHandles.h"
#include "media/write/MovieFrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace norvo::media {
namespace {

// A BGRA picture and the 4:2:0 planes it converts into, each plane with a
// few bytes of room past every row and below the last, filled with a marker
// that must survive the conversion.
struct Pictures {
    static constexpr std::uint8_t marker = 0xA5;
    static constexpr int slack = 8;

    int width, height;
    std::vector<std::uint32_t> bgra; // 0xAARRGGBB, B, G, R, A in memory
    std::vector<std::uint8_t> planes[3];

    Pictures(int w, int h, std::uint32_t fill)
        : width(w), height(h), bgra(static_cast<std::size_t>(w) * h, fill) {
        for (int plane = 0; plane < 3; ++plane)
            planes[plane].assign(static_cast<std::size_t>(stride(plane)) * (rows(plane) + 1), marker);
    }
    int stride(int plane) const { return (plane == 0 ? width : (width + 1) / 2) + slack; }
    int rows(int plane) const { return plane == 0 ? height : (height + 1) / 2; }
    std::uint32_t& pixel(int x, int y) { return bgra[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int plane, int x, int y) const {
        return planes[plane][static_cast<std::size_t>(y) * stride(plane) + x];
    }

    void convert() {
        Yuv420Planes target;
        for (int plane = 0; plane < 3; ++plane) {
            target.data[plane] = planes[plane].data();
            target.strides[plane] = stride(plane);
        }
        convertBgraToYuv420(reinterpret_cast<const std::uint8_t*>(bgra.data()), width * 4, width, height,
                            target);
    }

    bool markersIntact() const {
        for (int plane = 0; plane < 3; ++plane) {
            const int used = plane == 0 ? width : (width + 1) / 2;
            for (int y = 0; y <= rows(plane); ++y)
                for (int x = y == rows(plane) ? 0 : used; x < stride(plane); ++x)
                    if (at(plane, x, y) != marker) return false;
        }
        return true;
    }
};

// BT.709 from full-range RGB to video range, rounded.
MovieFrameConverter::YuvSample exactBt709(int r, int g, int b) {
    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    const double luma = kr * r + kg * g + kb * b;
    const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(v)); };
    return {level(16 + 219.0 / 255 * luma), level(128 + 224.0 / 255 * (b - luma) / (2 * (1 - kb))),
            level(128 + 224.0 / 255 * (r - luma) / (2 * (1 - kr)))};
}

TEST(Yuv420Conversion, FlatColoursGetTheirBt709VideoRangeValues) {
    struct Case {
        QRgb premultiplied;
        int r, g, b; // what the encoder is to show
    };
    const Case cases[] = {
        {qRgb(0, 0, 0), 0, 0, 0},           {qRgb(255, 255, 255), 255, 255, 255},
        {qRgb(255, 0, 0), 255, 0, 0},       {qRgb(0, 255, 0), 0, 255, 0},
        {qRgb(0, 0, 255), 0, 0, 255},       {qRgb(128, 128, 128), 128, 128, 128},
        {qRgb(200, 30, 90), 200, 30, 90},   {qRgb(12, 180, 250), 12, 180, 250},
        {qRgba(64, 0, 32, 128), 64, 0, 32}, // half transparent: as over black
    };
    for (const Case& c : cases) {
        const MovieFrameConverter::YuvSample expected = exactBt709(c.r, c.g, c.b);
        // An odd size too: its last column and row stand alone.
        for (const auto& [width, height] : {std::pair{6, 4}, {5, 3}}) {
            Pictures pictures(width, height, c.premultiplied);
            pictures.convert();
            EXPECT_TRUE(pictures.markersIntact()) << width << "x" << height;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(pictures.at(0, x, y), expected.y)
                        << QColor::fromRgba(c.premultiplied).name().toStdString();
            for (int plane = 1; plane < 3; ++plane)
                for (int y = 0; y < pictures.rows(plane); ++y)
                    for (int x = 0; x < (width + 1) / 2; ++x)
                        ASSERT_EQ(pictures.at(plane, x, y), plane == 1 ? expected.cb : expected.cr)
                            << QColor::fromRgba(c.premultiplied).name().toStdString() << " plane " << plane;
        }
        EXPECT_EQ(MovieFrameConverter::yuvOf(c.premultiplied), expected);
    }
}

// Chroma sits midway between two rows and covers a pixel pair: a red line
// across black reaches the chroma row it lies in by 3/8 and the next one out
// by 1/8, a red column gives its pair half; at the picture's edge the edge
// row counts twice.
TEST(Yuv420Conversion, ChromaAveragesAPairAcrossAndFourRowsDownWeightedOneThreeThreeOne) {
    const int redCr = exactBt709(255, 0, 0).cr - 128; // 112
    struct Case {
        bool row;
        int at;
        std::vector<int> crOffsets; // per chroma row or column from 0
    };
    const Case cases[] = {
        {true, 10, {0, 0, 0, 0, redCr / 8, redCr * 3 / 8, 0, 0}},
        {true, 11, {0, 0, 0, 0, 0, redCr * 3 / 8, redCr / 8, 0}},
        {true, 0, {redCr / 2, 0, 0, 0, 0, 0, 0, 0}},
        {true, 15, {0, 0, 0, 0, 0, 0, 0, redCr / 2}},
        {false, 6, {0, 0, 0, redCr / 2, 0, 0, 0, 0}},
        {false, 7, {0, 0, 0, redCr / 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Pictures pictures(16, 16, qRgb(0, 0, 0));
        for (int i = 0; i < 16; ++i)
            (c.row ? pictures.pixel(i, c.at) : pictures.pixel(c.at, i)) = qRgb(255, 0, 0);
        pictures.convert();
        for (int k = 0; k < 8; ++k) {
            const int cr = c.row ? pictures.at(2, 3, k) : pictures.at(2, k, 3);
            EXPECT_NEAR(cr - 128, c.crOffsets[static_cast<std::size_t>(k)], 1)
                << (c.row ? "row " : "column ") << c.at << ", chroma " << k;
        }
    }
}

// Exports made before this converter went through libswscale set up as below;
// pictures of every kind must come out as they did, to within one level.
TEST(Yuv420Conversion, MatchesLibswscaleAsTheWriterUsedItToWithinOneLevel) {
    const int width = 134; // no multiple of any vector width
    const int height = 38;
    Pictures pictures(width, height, 0);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> level(0, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pictures.pixel(x, y) = x < width / 2
                                       ? qRgb(level(random), level(random), level(random))
                                       : qRgb(2 * x, 255 - 6 * y, (x * y) % 256); // smooth, then noise
    pictures.convert();

    const SwsPtr context(sws_alloc_context());
    ASSERT_NE(context, nullptr);
    SwsContext* scaler = context.get();
    av_opt_set_int(scaler, "srcw", width, 0);
    av_opt_set_int(scaler, "srch", height, 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler, "dstw", width, 0);
    av_opt_set_int(scaler, "dsth", height, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
    ASSERT_GE(sws_init_context(scaler, nullptr, nullptr), 0);
    sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    const FramePtr reference = makePlainFrame({width, height});
    const std::uint8_t* const from[4] = {reinterpret_cast<const std::uint8_t*>(pictures.bgra.data())};
    const int fromStrides[4] = {width * 4};
    ASSERT_EQ(sws_scale(scaler, from, fromStrides, 0, height, reference->data, reference->linesize), height);

    for (int plane = 0; plane < 3; ++plane) {
        int largest = 0;
        for (int y = 0; y < pictures.rows(plane); ++y)
            for (int x = 0; x < (plane == 0 ? width : width / 2); ++x)
                largest =
                    std::max(largest, std::abs(pictures.at(plane, x, y) -
                                               reference->data[plane][y * reference->linesize[plane] + x]));
        EXPECT_LE(largest, 1) << "plane " << plane;
    }
}

} // namespace
} // namespace norvo::media
