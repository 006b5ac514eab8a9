/*
 * Tests TextRenderer and the font helpers on a 1080 × 1920 portrait canvas. layout turns a
 * TextOverlay at a given time into a box with position, size and opacity, using measuredBoxHeight
 * unless a height is passed, and keeps the box, rotated or not, on the canvas. attributedString
 * builds the font, alignment, line breaks and stroke, and draw paints every overlay visible at
 * that time through a QPainter, optionally keeping measurements in a Cache between calls.
 * resolveFont maps "System" and weights to Inter, and other names to their own faces. The fixture
 * creates the GUI application once per suite, and the pixel tests read the painted QImage
 * directly.
 */
#include "engine/text/TextRenderer.h"
#include "engine/text/FontResolver.h"

#include "support/GuiApplication.h"
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace norvo;
using namespace norvo::engine;

namespace {

// Qt's font machinery needs an application object; tests run offscreen.
class TextRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }
};

const QSizeF portraitSize(1080, 1920);

// All fields other than text and timing keep make's defaults, which several tests rely on, such as
// a width of 0.8 and a fade animation.
TextOverlay block(double start = 0, double duration = 10) {
    TextOverlay t = TextOverlay::make({.text = "Hello", .start = start, .duration = duration});
    return t;
}

QImage canvasImage(QSizeF size, QColor fill) {
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Counts pixels that differ from `fill` inside a rectangle.
int changedPixels(const QImage& image, QRect area, QColor fill) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != fill) ++count;
    return count;
}

} // namespace

// The width is a fraction of the canvas width: 0.5 gives 540, 1.5 is capped at the canvas's 1080,
// and 0.1 gives 216 rather than 108, so narrow boxes are raised to a minimum.
TEST_F(TextRendererTest, BoxWidthIsLimitedToTheCanvas) {
    TextOverlay t = block();
    t.width = 0.1;
    EXPECT_EQ(TextRenderer::boxWidth(t, QSizeF(1080, 1920)), 216);
    t.width = 1.5;
    EXPECT_EQ(TextRenderer::boxWidth(t, QSizeF(1080, 1920)), 1080);
    t.width = 0.5;
    EXPECT_EQ(TextRenderer::boxWidth(t, QSizeF(1080, 1920)), 540);
}

TEST_F(TextRendererTest, BoxHeightComesFromTheMeasuredTextWithAMinimum) {
    TextOverlay one = block();
    one.fontSize = 20;
    // One line at 20 points comes out below the minimum, so it is raised to 80.
    EXPECT_EQ(TextRenderer::measuredBoxHeight(one, 800), 80) << "a short line gets the minimum";

    TextOverlay many = block();
    many.text = "one\ntwo\nthree\nfour\nfive";
    many.fontSize = 40;
    const double tall = TextRenderer::measuredBoxHeight(many, 800);
    EXPECT_GT(tall, 5 * 40);
    EXPECT_EQ(tall, std::ceil(tall)) << "the text height is rounded up to a whole point";

    // A passed height is used as it is, and never taller than the canvas.
    EXPECT_EQ(TextRenderer::layout(one, portraitSize, 1, false, 124).height, 124);
    EXPECT_EQ(TextRenderer::layout(one, QSizeF(1080, 100), 1, false, 124).height, 100);

    // Wrapping: the same text in a narrower box is taller.
    TextOverlay wide = block();
    wide.text = "a sentence long enough to wrap onto several lines in a narrow box";
    EXPECT_GT(TextRenderer::measuredBoxHeight(wide, 300), TextRenderer::measuredBoxHeight(wide, 1000));
}

TEST_F(TextRendererTest, ExtraLineSpacingAddsBetweenLines) {
    TextOverlay t = block();
    t.text = "one\ntwo\nthree";
    const double plain = TextRenderer::measuredBoxHeight(t, 800);
    t.lineSpacing = 20;
    // Three lines have two gaps between them, so a spacing of 20 adds 40.
    EXPECT_EQ(TextRenderer::measuredBoxHeight(t, 800), plain + 40);
}

TEST_F(TextRendererTest, SystemFontWeights) {
    struct Case {
        double weight;
        QFont::Weight expected;
    };
    // The thresholds are: 0.5 and above ExtraBold, 0.3 and above Bold, 0.15 and above Medium,
    // anything lower Normal.
    for (const Case& c : {Case{1, QFont::ExtraBold}, Case{0.5, QFont::ExtraBold}, Case{0.49, QFont::Bold},
                          Case{0.3, QFont::Bold}, Case{0.29, QFont::Medium}, Case{0.15, QFont::Medium},
                          Case{0.1, QFont::Normal}, Case{0, QFont::Normal}}) {
        EXPECT_EQ(systemFontWeight(c.weight), c.expected) << c.weight;
        QFont font = resolveFont("System", c.weight, 40);
        EXPECT_EQ(QFontInfo(font).family(), "Inter");
        EXPECT_EQ(font.weight(), c.expected);
    }
}

TEST_F(TextRendererTest, NamedFontsAndFallback) {
    // A PostScript-style name picks its own face, so the bold comes from the name even though the
    // weight is 0.
    QFont serifBold = resolveFont("DejaVuSerif-Bold", 0, 30);
    EXPECT_EQ(QFontInfo(serifBold).family(), "DejaVu Serif");
    EXPECT_TRUE(QFontInfo(serifBold).bold()) << "a PostScript name keeps its own face";
    QFont family = resolveFont("DejaVu Sans", 1, 30);
    EXPECT_EQ(QFontInfo(family).family(), "DejaVu Sans");
    EXPECT_FALSE(QFontInfo(family).bold()) << "the weight value is ignored for named fonts";
    EXPECT_EQ(QFontInfo(resolveFont("No Such Font", 0.4, 30)).family(), "Inter");
    // The point size is passed through unchanged.
    EXPECT_EQ(resolveFont("System", 0.4, 37).pointSizeF(), 37);
}

TEST_F(TextRendererTest, StyledTextAttributes) {
    TextOverlay t = block();
    t.tracking = 4;
    t.alignment = TextAlignment::right;
    t.text = "a\nb\r\nc";
    // Tracking becomes letter spacing, and both "\n" and "\r\n" become a single Unicode line
    // separator; there is no stroke until a width is set.
    StyledText s = TextRenderer::attributedString(t);
    EXPECT_FALSE(s.stroke);
    EXPECT_EQ(s.font.letterSpacing(), 4);
    EXPECT_EQ(s.option.alignment(), Qt::AlignRight);
    EXPECT_EQ(s.text, QString("a") + QChar::LineSeparator + "b" + QChar::LineSeparator + "c");
    t.strokeWidth = 3;
    t.strokeColor = {1, 0, 0, 1};
    s = TextRenderer::attributedString(t);
    ASSERT_TRUE(s.stroke);
    EXPECT_EQ(s.stroke->widthPercent, 3);
    EXPECT_EQ(s.stroke->color, QColor(Qt::red));
    // strokeWidth is widthPercent × 64 / 100, here 1.92.
    EXPECT_DOUBLE_EQ(s.strokeWidth(), 3 * 64 / 100.0);
}

TEST_F(TextRendererTest, FadeAndRiseAnimations) {
    TextOverlay shortFade = block(2, 0.2);
    shortFade.animation = TextAnimation::fade;
    struct Case {
        const TextOverlay* block;
        double time;
        double opacity;
    };
    // longFade sets no animation, so it fades through make's default.
    TextOverlay longFade = block(2, 10);
    // Half opacity comes 0.075 s after the start and before the end of the 10 s block but only
    // 0.025 s into the 0.2 s block, so a short block gets a shorter fade, fully opaque at its
    // middle.
    for (const Case& c : {Case{&shortFade, 2, 0}, Case{&shortFade, 2.025, 0.5}, Case{&shortFade, 2.1, 1},
                          Case{&shortFade, 2.175, 0.5}, Case{&longFade, 2.075, 0.5}, Case{&longFade, 5, 1},
                          Case{&longFade, 11.925, 0.5}, Case{&longFade, 12, 0}}) {
        EXPECT_NEAR(TextRenderer::layout(*c.block, portraitSize, c.time, true, 100).opacity, c.opacity, 1e-9)
            << c.time;
    }

    TextOverlay rise = block(2, 10);
    rise.animation = TextAnimation::rise;
    rise.y = 0.5;
    // The rest position is y 0.5 of 1920, i.e. 960; 0.15 s in, the box is still 16 points lower,
    // and by 0.3 s it has arrived.
    const double rest = TextRenderer::layout(rise, portraitSize, 2.5, true, 100).y;
    EXPECT_DOUBLE_EQ(rest, 960);
    EXPECT_NEAR(TextRenderer::layout(rise, portraitSize, 2.15, true, 100).y, rest + 16, 1e-9);
    EXPECT_DOUBLE_EQ(TextRenderer::layout(rise, portraitSize, 2.3, true, 100).y, rest);

    // With animation off (false) the box sits at rest and fully opaque even at its first instant,
    // as it does with the none animation.
    const TextRenderLayout still = TextRenderer::layout(rise, portraitSize, 2.0, false, 100);
    EXPECT_EQ(still.opacity, 1);
    EXPECT_EQ(still.y, rest);
    rise.animation = TextAnimation::none;
    EXPECT_EQ(TextRenderer::layout(rise, portraitSize, 2.0, true, 100).opacity, 1);
}

// A 400 × 100 box turned 90° occupies 100 × 400 about its centre. Clamped to the top left, its
// centre is at (50, 200), so x = 50 − 200 = −150 and y = 200 − 50 = 150; at the bottom right the
// centre is at (1030, 1720), giving 830 and 1670.
TEST_F(TextRendererTest, RotatedBoxStaysOnTheCanvas) {
    TextOverlay t = block();
    t.width = 400.0 / 1080;
    t.rotation = 90;
    TextPositionLimits limits;
    // The limits with a measured height of 100 points.
    t.x = -5;
    t.y = -5;
    TextRenderLayout topLeft = TextRenderer::layout(t, portraitSize, 1, false, 100);
    EXPECT_NEAR(topLeft.x, -150, 1e-9);
    EXPECT_NEAR(topLeft.y, 150, 1e-9);
    t.x = 5;
    t.y = 5;
    TextRenderLayout bottomRight = TextRenderer::layout(t, portraitSize, 1, false, 100);
    EXPECT_NEAR(bottomRight.x, 830, 1e-9);
    EXPECT_NEAR(bottomRight.y, 1670, 1e-9);

    // Taller than the canvas once turned: centred vertically whatever y says.
    TextOverlay tall = block();
    tall.width = 1000.0 / 1080;
    tall.rotation = 90;
    for (double y : {0.0, 0.5, 1.0}) {
        tall.y = y;
        // Turned, the 1000-wide box is 1000 tall on a 600-high canvas, so its centre stays at 300
        // whatever y is.
        TextRenderLayout box = TextRenderer::layout(tall, QSizeF(1080, 600), 1, false, 100);
        EXPECT_NEAR(box.y + box.height / 2, 300, 1e-9) << y;
    }

    limits = TextRenderer::positionLimits(block(), portraitSize);
    EXPECT_EQ(limits.minX, 0);
    EXPECT_EQ(limits.minY, 0);
    // The default 0.8 width leaves (1080 − 864) / 1080 = 0.2 of room for x.
    EXPECT_NEAR(limits.maxX, (1080 - 0.8 * 1080) / 1080, 1e-12);
}

TEST_F(TextRendererTest, DrawsOnlyWhileVisible) {
    TextOverlay t = block(2, 2);
    t.animation = TextAnimation::none;
    t.background = {1, 0, 0, 1};
    t.backgroundEnabled = true;
    const QColor black(Qt::black);
    // A block is drawn from its start up to but not including its end, so only 2.0 and 3.999 draw;
    // the cache keeps an entry only while its block is drawn.
    for (double time : {1.999, 2.0, 3.999, 4.0}) {
        QImage image = canvasImage(portraitSize, black);
        QPainter painter(&image);
        TextRenderer::Cache cache;
        TextRenderer::draw({t}, time, painter, portraitSize, true, &cache);
        painter.end();
        const bool expected = time >= 2 && time < 4;
        EXPECT_EQ(changedPixels(image, image.rect(), black) > 0, expected) << time;
        EXPECT_EQ(cache.size(), expected ? 1u : 0u) << time;
    }
}

TEST_F(TextRendererTest, BackgroundTextAndShadowLandInTheBox) {
    TextOverlay t = block();
    t.text = "HELLO";
    t.fontSize = 80;
    t.animation = TextAnimation::none;
    t.x = 0.1;
    t.y = 0.5;
    t.width = 0.8;
    t.background = {0, 0, 1, 1};
    t.backgroundEnabled = true;
    t.shadow = false;
    QImage image = canvasImage(portraitSize, Qt::black);
    QPainter painter(&image);
    TextRenderer::draw({t}, 1, painter, portraitSize, false);
    painter.end();
    const TextRenderLayout box = TextRenderer::layout(t, portraitSize, 1, false);
    // The insets keep the samples inside the box's coloured area, so the top-left sample must be
    // the box's blue.
    const QRect inner(int(box.x) + 30, int(box.y) + 4, int(box.width) - 60, int(box.height) - 8);
    EXPECT_EQ(image.pixelColor(inner.topLeft()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(int(box.x) - 2, int(box.y) + 40), QColor(Qt::black))
        << "nothing left of the box";
    EXPECT_GT(changedPixels(image, inner, QColor(Qt::blue)), 500) << "white glyphs over the box";

    // Without a box, a shadow darkens the canvas around white glyphs on white.
    TextOverlay shadowed = t;
    shadowed.backgroundEnabled = false;
    shadowed.shadow = true;
    QImage white = canvasImage(portraitSize, Qt::white);
    QPainter shadowPainter(&white);
    TextRenderer::draw({shadowed}, 1, shadowPainter, portraitSize, false);
    shadowPainter.end();
    EXPECT_GT(changedPixels(white, inner, QColor(Qt::white)), 500);
}

TEST_F(TextRendererTest, AlignmentMovesTheTextWithinTheBox) {
    // Averages the x of pixels whose red exceeds 128 on every other row; white glyphs qualify and
    // the black canvas does not. With the box spanning the full width, left ink sits below 200,
    // centred ink near 540 and right ink above 880.
    auto inkCentre = [](TextAlignment alignment) {
        TextOverlay t = block();
        t.text = "Hi";
        t.animation = TextAnimation::none;
        t.backgroundEnabled = false;
        t.shadow = false;
        t.alignment = alignment;
        t.x = 0;
        t.width = 1;
        QImage image = canvasImage(portraitSize, Qt::black);
        QPainter painter(&image);
        TextRenderer::draw({t}, 1, painter, portraitSize, false);
        painter.end();
        double sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) > 128) sum += x, ++count;
        return count ? sum / count : -1.0;
    };
    const double left = inkCentre(TextAlignment::left);
    const double centre = inkCentre(TextAlignment::center);
    const double right = inkCentre(TextAlignment::right);
    EXPECT_LT(left, 200);
    EXPECT_NEAR(centre, 540, 30);
    EXPECT_GT(right, 880);
}

TEST_F(TextRendererTest, CacheKeepsVisibleBlocksOnlyAndDrawsTheSameAsWithout) {
    TextOverlay a = block(0, 2);
    TextOverlay b = block(1, 2);
    b.y = 0.2;
    TextRenderer::Cache cache;
    QImage cached = canvasImage(portraitSize, Qt::black);
    QImage fresh = canvasImage(portraitSize, Qt::black);
    // At 0.5 only a is visible and at 1.5 and 1.6 both are, giving two measurements in all; each
    // painter ends when the loop pass ends.
    for (double time : {0.5, 1.5, 1.6}) {
        cached.fill(Qt::black);
        QPainter painter(&cached);
        TextRenderer::draw({a, b}, time, painter, portraitSize, true, &cache);
    }
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.measurements(), 2u) << "unchanged blocks reuse their entries";
    {
        QPainter painter(&fresh);
        TextRenderer::draw({a, b}, 1.6, painter, portraitSize, true);
    }
    // The cached drawing must be pixel-identical to one made without a cache.
    EXPECT_EQ(cached, fresh);
    QImage later = canvasImage(portraitSize, Qt::black);
    QPainter painter(&later);
    // At 2.5 block a (visible from 0 to 2) has ended, so its entry is dropped.
    TextRenderer::draw({a, b}, 2.5, painter, portraitSize, true, &cache);
    EXPECT_EQ(cache.size(), 1u);
    a.color = {1, 0, 0, 1}; // a changed block is measured again, not drawn from the old entry
    TextRenderer::draw({a, b}, 1.5, painter, portraitSize, true, &cache);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.measurements(), 3u) << "a was pruned and changed, b stayed visible";
}

TEST_F(TextRendererTest, WhiteTextLightsPixelsOnlyInsideItsRotatedBox) {
    TextOverlay t = block();
    t.text = "Rotated words on two lines";
    t.fontSize = 70;
    t.width = 0.5;
    t.x = 0.25;
    t.y = 0.4;
    t.rotation = 30;
    t.shadow = false;
    t.animation = TextAnimation::none;
    for (bool background : {false, true}) {
        t.backgroundEnabled = background;
        t.background = {1, 1, 1, 1};
        QImage image = canvasImage(portraitSize, Qt::black);
        QPainter painter(&image);
        TextRenderer::draw({t}, 1, painter, portraitSize, false);
        painter.end();
        const TextRenderLayout box = TextRenderer::layout(t, portraitSize, 1, false);
        // Back into the box's own frame: rotate each lit pixel about the box centre by −30°.
        const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
        // cos and sin of −30° undo the box's rotation, putting each pixel centre into the box's
        // own axes.
        const double c = std::cos(-30 * M_PI / 180), s = std::sin(-30 * M_PI / 180);
        int lit = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (qRed(image.pixel(x, y)) == 0) continue;
                ++lit;
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double u = c * dx - s * dy, v = s * dx + c * dy;
                // A margin of 1.5 pixels allows for antialiased edges.
                if (std::abs(u) > box.width / 2 + 1.5 || std::abs(v) > box.height / 2 + 1.5) ++outside;
            }
        // With the white background at least 90% of the box's area must be lit; without it the
        // glyphs alone must light over 1000 pixels.
        EXPECT_GT(lit, background ? box.width * box.height * 0.9 : 1000.0) << background;
        EXPECT_EQ(outside, 0) << background;
    }
}
