// The waveform that clips and inspectors draw: which bin each column shows,
// the lines it strokes, and inputs that must not harm it.

#include "support/ui/PixelProbes.h"
#include "support/ui/WidgetApplication.h"
#include "ui/widgets/WaveformView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace norvo::ui {
namespace {

// Bin i holds i/count, from 0 up to but not including 1; for example ramp(4) is 0, 0.25, 0.5,
// 0.75.
std::vector<float> ramp(std::size_t count) {
    std::vector<float> bins(count);
    for (std::size_t i = 0; i < count; ++i)
        bins[i] = static_cast<float>(i) / static_cast<float>(count);
    return bins;
}

TEST(WaveformDrawing, EachColumnShowsTheBinUnderIt) {
    struct Case {
        const char* what;
        Waveform waveform;
        int columns;
        // The bin column i must show, worked out with integers.
        std::function<std::size_t(int)> expected;
    };
    // Worked numbers: with 320 bins over 100 columns, column i shows bin i*3.2 truncated, so
    // columns 4 and 5 show bins 12 and 16. In the three-copies case column 150 shows 10 +
    // 50*10/100 = 15. The range 8..500 over 10 bins is cut to 8..10, so its 4 columns show 8, 8,
    // 9, 9.
    const std::vector<Case> cases = {
        {"320 bins over 100 columns skip to every 3rd or 4th bin",
         {ramp(320)},
         100,
         [](int i) { return static_cast<std::size_t>(i * 320 / 100); }},
        {"320 bins over 640 columns show each bin twice",
         {ramp(320)},
         640,
         [](int i) { return static_cast<std::size_t>(i / 2); }},
        {"a one-bin range fills the width", {ramp(320), SampleRange{7, 8}}, 90, [](int) { return 7u; }},
        {"three copies of bins 10..<20 restart every 100 columns",
         {ramp(320), SampleRange{10, 20}, 3},
         300,
         [](int i) { return static_cast<std::size_t>(10 + (i % 100) * 10 / 100); }},
        {"repetitions below 1 count as 1",
         {ramp(40), std::nullopt, -3},
         40,
         [](int i) { return static_cast<std::size_t>(i); }},
        {"a range past the bins is cut to them",
         {ramp(10), SampleRange{8, 500}},
         4,
         [](int i) { return static_cast<std::size_t>(8 + i * 2 / 4); }},
    };
    for (const Case& c : cases) {
        const std::vector<std::size_t> bins = WaveformDrawing::columnBins(c.waveform, c.columns);
        // ASSERT rather than EXPECT, so a short result stops the case before the loop indexes past
        // its end.
        ASSERT_EQ(bins.size(), static_cast<std::size_t>(c.columns)) << c.what;
        for (int i = 0; i < c.columns; ++i)
            ASSERT_EQ(bins[static_cast<std::size_t>(i)], c.expected(i)) << c.what << ", column " << i;
    }
}

TEST(WaveformDrawing, NothingToDrawWithoutBinsOrWithAnEmptyRange) {
    EXPECT_TRUE(WaveformDrawing::columnBins({}, 100).empty());
    EXPECT_TRUE(WaveformDrawing::columnBins({ramp(10), SampleRange{4, 4}}, 100).empty());
    // A range that ends before it starts counts as empty, as 4..4 does.
    EXPECT_TRUE(WaveformDrawing::columnBins({ramp(10), SampleRange{6, 2}}, 100).empty());
    // A zero width or a negative height yields an empty path even when there are bins.
    EXPECT_TRUE(WaveformDrawing::path({ramp(10)}, QSizeF(0, 30), 0, 10).isEmpty());
    EXPECT_TRUE(WaveformDrawing::path({ramp(10)}, QSizeF(100, -1), 0, 10).isEmpty());
}

TEST(WaveformDrawing, ColumnsAreTheWidthRoundedUpAndBounded) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The width is rounded up, so 99.2 needs 100 columns and 0.3 still needs one. NaN also gives
    // one column, while infinite or huge widths stop at QWIDGETSIZE_MAX.
    EXPECT_EQ(WaveformDrawing::columnCount(99.2), 100);
    EXPECT_EQ(WaveformDrawing::columnCount(0.3), 1);
    EXPECT_EQ(WaveformDrawing::columnCount(std::nan("")), 1);
    EXPECT_EQ(WaveformDrawing::columnCount(infinity), QWIDGETSIZE_MAX);
    EXPECT_EQ(WaveformDrawing::columnCount(1e300), QWIDGETSIZE_MAX);
}

// One vertical line per column, mirrored about the middle, at most 92 % of
// the height, and 3.68 % for silence.
TEST(WaveformDrawing, LinesAreMirroredAndSilenceIsAThinMiddleLine) {
    struct Case {
        const char* what;
        float bin;
        double halfLength; // of each line, for a height of 50
    };
    for (const Case c :
         {Case{"full scale", 1.0f, 23}, Case{"half", 0.5f, 11.5}, Case{"silence", 0.0f, 0.92},
          Case{"below the floor", 0.01f, 0.92}, Case{"beyond full scale", 3.0f, 23},
          Case{"not a number", std::nanf(""), 0.92},
          Case{"infinite", std::numeric_limits<float>::infinity(), 23}, Case{"negative", -1.0f, 0.92}}) {
        // Eight bins across 20 columns give 20 lines, and each line is two path elements, a move
        // and a line, which makes 40 elements.
        const QPainterPath lines =
            WaveformDrawing::path({std::vector<float>(8, c.bin)}, QSizeF(20, 50), 0, 20);
        ASSERT_EQ(lines.elementCount(), 40) << c.what;
        for (int i = 0; i < lines.elementCount(); i += 2) {
            const QPainterPath::Element top = lines.elementAt(i);
            const QPainterPath::Element bottom = lines.elementAt(i + 1);
            // Element pair i/2 belongs to column i/2, and its x is that column's centre, for
            // example 3.5 for column 3.
            EXPECT_DOUBLE_EQ(top.x, i / 2 + 0.5) << c.what;
            EXPECT_DOUBLE_EQ(bottom.x, top.x) << c.what;
            EXPECT_NEAR(top.y, 25 - c.halfLength, 1e-9) << c.what;
            EXPECT_NEAR(bottom.y, 25 + c.halfLength, 1e-9) << c.what;
        }
    }
}

// A waveform far wider than the screen draws only the columns that show.
TEST(WaveformDrawing, OnlyTheExposedColumnsAreDrawn) {
    const Waveform waveform{ramp(320), std::nullopt, 4};
    // Only columns 5,000,000 to 5,000,010 are asked for: that is 10 lines, so 20 elements, and the
    // first sits at that column's centre.
    const QPainterPath part = WaveformDrawing::path(waveform, QSizeF(1e12, 30), 5'000'000, 5'000'010);
    ASSERT_EQ(part.elementCount(), 20);
    EXPECT_DOUBLE_EQ(part.elementAt(0).x, 5'000'000.5);

    testing::ensureWidgetApplication();
    QImage picture(200, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The middle of a 16-million-point waveform, scrolled into a 200-point window.
    WaveformDrawing::paint(painter, QRectF(-8'000'000, 0, 16'000'000, 30), waveform, Qt::black,
                           QRectF(0, 0, 200, 30));
    painter.end();
    // Any non-white pixel at the window's centre shows that the exposed middle columns were
    // painted.
    EXPECT_NE(testing::pixelAt(picture, {100, 15}), QColor(Qt::white));
}

TEST(WaveformView, StrokesInItsForegroundColorAtSeventyTwoPercent) {
    testing::ensureWidgetApplication();
    WaveformView view;
    QPalette colors = view.palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    view.setPalette(colors);
    view.resize(100, 40);
    view.setWaveform({std::vector<float>(320, 1.0f)});
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // Black at 72 % over white, across 92 % of the height; nothing near the edges.
    EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {50, 20}), QColor(71, 71, 71), 6));
    EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {50, 3}), QColor(71, 71, 71), 6));
    EXPECT_EQ(testing::pixelAt(picture, {50, 0}), QColor(Qt::white));
    EXPECT_EQ(testing::pixelAt(picture, {50, 39}), QColor(Qt::white));
    // The view passes mouse events through to whatever lies beneath it.
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace norvo::ui
