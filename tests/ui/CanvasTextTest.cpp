// The text blocks on the canvas: where the text layer draws them at any view
// size, when they show and how they move, that they match the export's text
// pass, and dragging a block by the selected text's outline.

#include "CanvasFixture.h"

#include "engine/build/BuiltVideo.h"
#include "engine/export/ExportFrameDrawer.h"
#include "engine/text/TextRenderer.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "ui/canvas/SelectedTextGuide.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/PreviewTextLayer.h"

#include <QDialog>
#include <QTransform>

#include <cmath>
#include <optional>

namespace norvo::ui::test {
namespace {

using testing::grabPicture;
using testing::isNear;
using testing::pixelAt;

// Tests the layer that draws text blocks over the canvas picture in three settings: alone in a
// host widget over black, against the export's frame drawer, and inside the full canvas. Blocks
// are opaque boxes of boxColor, so their position is read by scanning for that colour. Block
// coordinates are fractions of the canvas and become view pixels through k, the canvas rectangle's
// width over the canvas's pixel width: 1080 for portrait, 1920 for landscape. The export
// comparison turns measured boxes and white text lines back into canvas pixels, so both drawers
// are compared in the same units.
const QColor boxColor(200, 30, 40);

// An opaque square-cornered box with one short line, still and unshadowed:
// the box's colour shows wherever the box is.
TextOverlay plainBlock(double x, double y, double width) {
    TextOverlay block;
    block.text = "A";
    block.fontSize = 24; // short enough for the least box height
    block.x = x;
    block.y = y;
    block.width = width;
    // The background is boxColor in 0-to-1 channels, so isBox recognises the box in any picture.
    block.background = {200 / 255.0, 30 / 255.0, 40 / 255.0, 1};
    block.cornerRadius = 0;
    block.shadow = false;
    block.animation = TextAnimation::none;
    block.start = 0;
    block.duration = 5;
    return block;
}

// The text layer alone over a black field of a view's size.
class TextLayerHost {
public:
    explicit TextLayerHost(QSize size) {
        // The host fills itself with black, so anything the layer leaves undrawn reads as black.
        host_.setAutoFillBackground(true);
        QPalette palette = host_.palette();
        palette.setColor(QPalette::Window, Qt::black);
        host_.setPalette(palette);
        host_.resize(size);
        layer_ = new PreviewTextLayer(&host_);
        // The layer covers the whole host, so the layer's pixels and the host's share one origin.
        layer_->setGeometry(host_.rect());
        host_.show();
    }

    QImage draw(PreviewTextLayer::Inputs inputs) {
        layer_->setInputs(std::move(inputs));
        // Grabs the host, not the layer, so the picture is the layer composed over the black fill.
        return grabPicture(&host_);
    }
    QRectF canvasRect(CanvasPreset canvas) const { return ui::canvasRect(host_.size(), canvas); }

private:
    // Members are built in declaration order, so this runs before host_ is constructed and a
    // widget application exists when the QWidget is made.
    bool applicationMade_ = (norvo::testing::ensureWidgetApplication(), true);
    QWidget host_;
    PreviewTextLayer* layer_ = nullptr;
};

bool isBox(const QImage& picture, int x, int y) {
    // Points outside the picture are simply not box, so callers may probe past the edges; a pixel
    // within 30 of boxColor counts as box.
    return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
           isNear(pixelAt(picture, {x, y}), boxColor, 30);
}

// The first and last pixel of the box's colour along a row or a column; none
// when it is not there.
std::optional<std::pair<int, int>> boxSpanInRow(const QImage& picture, int y) {
    std::optional<std::pair<int, int>> span;
    // Keeps the first match and moves the second end to each later match, so a gap such as the
    // glyph inside the box does not split the span.
    for (int x = 0; x < picture.width(); ++x)
        if (isBox(picture, x, y)) span = span ? std::pair{span->first, x} : std::pair{x, x};
    return span;
}
std::optional<std::pair<int, int>> boxSpanInColumn(const QImage& picture, int x) {
    std::optional<std::pair<int, int>> span;
    for (int y = 0; y < picture.height(); ++y)
        if (isBox(picture, x, y)) span = span ? std::pair{span->first, y} : std::pair{y, y};
    return span;
}

TEST(CanvasTextLayer, PlacesBlocksByTheCanvasRectangleAndCutsATallBlockAtItsBottom) {
    for (const QSize view : {QSize(600, 800), QSize(1400, 900)}) {
        TextLayerHost host(view);
        const QRectF r = host.canvasRect(CanvasPreset::portrait);
        // In a 600 × 800 view the portrait rectangle is 744 high and 418.5 wide, so k = 0.3875,
        // and a block at 0.25 × 1080 = 270 canvas pixels lands 104.6 from r.left().
        const double k = r.width() / 1080;
        const std::string what = std::to_string(view.width()) + " x " + std::to_string(view.height());

        // A tenth of the width is drawn as the least box: 0.2 × 1080.
        const QImage narrow =
            host.draw({.texts = {plainBlock(0.25, 0.3, 0.1)}, .canvas = CanvasPreset::portrait});
        // The row 2 below the block's top at 0.3 × 1920 = 576 must show the box starting at 270
        // and 216 canvas pixels wide; the column 3 inside its left edge shows it 80 high.
        const auto row = boxSpanInRow(narrow, int(r.top() + 576 * k + 2));
        ASSERT_TRUE(row) << what;
        EXPECT_NEAR(row->first, r.left() + 270 * k, 1) << what;
        EXPECT_NEAR(row->second + 1 - row->first, 216 * k, 1.5) << what;
        const auto column = boxSpanInColumn(narrow, int(r.left() + 270 * k + 3));
        ASSERT_TRUE(column) << what;
        EXPECT_NEAR(column->first, r.top() + 576 * k, 1) << what;
        EXPECT_NEAR(column->second + 1 - column->first, 80 * k, 1.5) << what;

        // Sixty lines are taller than the canvas: the box takes its height.
        TextOverlay tall = plainBlock(0.25, 0.3, 0.5);
        tall.text.clear();
        for (int line = 0; line < 60; ++line)
            tall.text += "Line\n";
        tall.fontSize = 90;
        const QImage cut = host.draw({.texts = {tall}, .canvas = CanvasPreset::portrait});
        // The box of sixty 90-point lines must run from the canvas top to its bottom, and the
        // point 3 below the canvas must stay black, so nothing spills past the rectangle.
        const auto side = boxSpanInColumn(cut, int(r.left() + 270 * k + 3));
        ASSERT_TRUE(side) << what;
        EXPECT_NEAR(side->first, r.top(), 1) << what;
        EXPECT_NEAR(side->second + 1, r.bottom(), 1) << what;
        EXPECT_TRUE(isNear(pixelAt(cut, {int(r.left() + 270 * k + 3), int(r.bottom() + 3)}), Qt::black, 2))
            << what;
    }
}

TEST(CanvasTextLayer, ShowsABlockFromItsStartUntilItsEnd) {
    TextLayerHost host({600, 800});
    const QRectF r = host.canvasRect(CanvasPreset::portrait);
    const double k = r.width() / 1080;
    TextOverlay block = plainBlock(0.25, 0.3, 0.5);
    block.start = 1;
    block.duration = 2;
    const QPoint probe(int(r.left() + 270 * k + 3), int(r.top() + 576 * k + 3));
    const struct {
        double playhead;
        bool shown;
    } cases[] = {{0.99, false}, {1, true}, {2.5, true}, {2.999, true}, {3, false}, {4, false}};
    for (const auto& c : cases)
        for (const bool playing : {false, true}) {
            const QImage picture = host.draw({.texts = {block},
                                              .canvas = CanvasPreset::portrait,
                                              .playhead = c.playhead,
                                              .isPlaying = playing});
            EXPECT_EQ(isBox(picture, probe.x(), probe.y()), c.shown)
                << c.playhead << (playing ? " playing" : "");
        }
}

TEST(CanvasTextLayer, ARisingBlockRestsWhilePausedAndRisesFadingInWhilePlaying) {
    TextLayerHost host({1400, 900});
    const QRectF r = host.canvasRect(CanvasPreset::landscape);
    const double k = r.width() / 1920;
    TextOverlay block = plainBlock(0.3, 0.4, 0.4);
    block.animation = TextAnimation::rise;
    block.start = 1;
    block.duration = 2;
    const double midRise = 1.1;
    const int column = int(r.left() + 0.3 * 1920 * k + 4);

    // While paused, the block sits at its own y of 0.4 × 1080 = 432 canvas pixels and in full
    // colour.
    const QImage paused = host.draw(
        {.texts = {block}, .canvas = CanvasPreset::landscape, .playhead = midRise, .isPlaying = false});
    const auto rest = boxSpanInColumn(paused, column);
    ASSERT_TRUE(rest);
    EXPECT_NEAR(rest->first, r.top() + 0.4 * 1080 * k, 1);
    EXPECT_TRUE(isNear(pixelAt(paused, {column, rest->first + 3}), boxColor, 3));

    const engine::TextRenderLayout rising =
        engine::TextRenderer::layout(block, canvasPixelSize(CanvasPreset::landscape), midRise, true);
    // These guards make sure the chosen time is mid-rise, more than 10 canvas pixels below rest
    // and under 90% opaque, so the playing check can tell the two states apart.
    ASSERT_GT(rising.y - 0.4 * 1080, 10);
    ASSERT_LT(rising.opacity, 0.9);
    const QImage playing = host.draw(
        {.texts = {block}, .canvas = CanvasPreset::landscape, .playhead = midRise, .isPlaying = true});
    // Over black, a box at that opacity shows as boxColor scaled by it, and that colour is
    // searched for from the top of the column down.
    const QColor faint(int(std::lround(200 * rising.opacity)), int(std::lround(30 * rising.opacity)),
                       int(std::lround(40 * rising.opacity)));
    int top = -1;
    for (int y = 0; y < playing.height() && top < 0; ++y)
        if (isNear(pixelAt(playing, {column, y}), faint, 4)) top = y;
    EXPECT_NEAR(top, r.top() + rising.y * k, 1);
    EXPECT_FALSE(isBox(playing, column, int(r.top() + 0.4 * 1080 * k + 2)));
}

TEST(CanvasTextLayer, APositiveRotationTurnsTheBlockClockwise) {
    TextLayerHost host({1400, 900});
    const QRectF r = host.canvasRect(CanvasPreset::landscape);
    const double k = r.width() / 1920;
    for (const double rotation : {20.0, -20.0}) {
        TextOverlay block = plainBlock(0.2, 0.4, 0.6);
        block.rotation = rotation;
        const QImage picture = host.draw({.texts = {block}, .canvas = CanvasPreset::landscape});
        // The block spans 0.2 to 0.8 of the width, so its centre is the canvas centre. The columns
        // 300 canvas pixels to either side see the top edge differ by about 600 × tan 20° ≈ 218,
        // well past the 50 demanded.
        const double centre = r.left() + 0.5 * 1920 * k;
        const auto left = boxSpanInColumn(picture, int(centre - 300 * k));
        const auto right = boxSpanInColumn(picture, int(centre + 300 * k));
        ASSERT_TRUE(left && right) << rotation;
        // On screen y grows downwards: clockwise lowers the right end.
        if (rotation > 0)
            EXPECT_GT(right->first, left->first + 50 * k) << rotation;
        else
            EXPECT_LT(right->first, left->first - 50 * k) << rotation;
    }
}

// --- Canvas against export -----------------------------------------------------------

// The box's bounding rectangle in canvas pixels, found in a picture where
// the canvas lies at `r`.
QRectF boxBounds(const QImage& picture, const QRectF& r, double k) {
    // Starts from an inverted box and widens it with each matching pixel; right and bottom end one
    // past the last match.
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (isBox(picture, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    // Subtracting the canvas origin and dividing by k gives canvas pixels, so boxes from views of
    // different sizes compare with the export's.
    return QRectF((left - r.left()) / k, (top - r.top()) / k, (right - left) / k, (bottom - top) / k);
}

struct InkLine {
    double top = 0, bottom = 0, left = 0, right = 0;
};

// The lines of white text in the block's text area, read along the block's
// own axes in canvas pixels (its black outline and shadow are left out).
std::vector<InkLine> inkLines(const QImage& picture, const QRectF& r, double k, const TextOverlay& block,
                              const engine::TextRenderLayout& box) {
    // When mapping, Qt applies these steps in reverse. A block-local point (u, v), taken from the
    // unrotated box's top-left, is shifted so the box is centred on the origin and rotated by the
    // block's rotation. It is then moved to the box centre in canvas pixels, scaled by k and
    // offset to the canvas rectangle.
    QTransform toPicture;
    toPicture.translate(r.left(), r.top());
    toPicture.scale(k, k);
    toPicture.translate(box.x + box.width / 2, box.y + box.height / 2);
    toPicture.rotate(block.rotation);
    toPicture.translate(-box.width / 2, -box.height / 2);
    std::vector<InkLine> lines;
    bool inLine = false;
    // The scan keeps 14 from the top and bottom and 26 from the sides of the box, reading only its
    // inner area.
    for (double v = 14; v < box.height - 14; v += 1) {
        double left = -1, right = -1;
        for (double u = 26; u < box.width - 26; u += 1) {
            const QPoint at = toPicture.map(QPointF(u, v)).toPoint();
            if (isNear(pixelAt(picture, at), Qt::white, 70)) {
                if (left < 0) left = u;
                right = u;
            }
        }
        // A row with no white ends the current line, so the next inked row starts a new one; the
        // wide line spacing leaves blank rows between lines.
        if (left < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back({v, v, left, right});
        inLine = true;
        InkLine& line = lines.back();
        line.bottom = v;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
    }
    return lines;
}

TEST(CanvasTextLayer, DrawsARotatedOutlinedShadowedBlockAsTheExportDoesAtEveryViewSize) {
    norvo::testing::ensureWidgetApplication();
    TextOverlay block = plainBlock(0.2, 0.35, 0.42);
    block.text = "Harbour lights over the quiet bay";
    block.fontSize = 64;
    block.rotation = 12;
    block.shadow = true;
    block.strokeWidth = 6;
    block.strokeColor = RGBAColor::black();
    block.alignment = TextAlignment::left;
    block.lineSpacing = 40; // lines well apart, for reading them below
    const CanvasPreset canvas = CanvasPreset::landscape;
    const QSizeF size = canvasPixelSize(canvas);
    // This one layout, for the same block, size and time as the export, is the box the ink scan
    // reads in both the export and every view.
    const engine::TextRenderLayout box = engine::TextRenderer::layout(block, size, 1, false);

    engine::BuiltVideo built;
    built.texts = {block};
    QImage frame(int(size.width()), int(size.height()), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    // The export draws the block at time 1 on a black frame of full canvas size; the RGB32 copy is
    // what gets read.
    engine::ExportFrameDrawer(built, size, 1).draw(frame, 1);
    const QImage exported = frame.convertToFormat(QImage::Format_RGB32);
    const QRectF whole(0, 0, size.width(), size.height());
    const QRectF exportedBox = boxBounds(exported, whole, 1);
    const std::vector<InkLine> exportedLines = inkLines(exported, whole, 1, block, box);
    ASSERT_EQ(exportedLines.size(), 2u) << "the fixture's text should break into two lines";

    for (const QSize view : {QSize(1000, 700), QSize(1400, 900)}) {
        TextLayerHost host(view);
        const QRectF r = host.canvasRect(canvas);
        const double k = r.width() / size.width();
        const std::string what = std::to_string(view.width()) + " x " + std::to_string(view.height());
        const QImage shown = host.draw({.texts = {block}, .canvas = canvas, .playhead = 1});
        // One canvas pixel, and the view pixel the canvas pixel falls in.
        const double near = 1 + 1 / k;
        const QRectF shownBox = boxBounds(shown, r, k);
        EXPECT_NEAR(shownBox.left(), exportedBox.left(), near) << what;
        EXPECT_NEAR(shownBox.top(), exportedBox.top(), near) << what;
        EXPECT_NEAR(shownBox.right(), exportedBox.right(), near) << what;
        EXPECT_NEAR(shownBox.bottom(), exportedBox.bottom(), near) << what;

        const std::vector<InkLine> lines = inkLines(shown, r, k, block, box);
        ASSERT_EQ(lines.size(), exportedLines.size()) << what;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Lines are compared by top, left and right within 3 view pixels, which is 3 / k
            // canvas pixels; their bottoms are not compared.
            EXPECT_NEAR(lines[i].top, exportedLines[i].top, 3 / k) << what << " line " << i;
            EXPECT_NEAR(lines[i].left, exportedLines[i].left, 3 / k) << what << " line " << i;
            EXPECT_NEAR(lines[i].right, exportedLines[i].right, 3 / k) << what << " line " << i;
        }
    }
}

// --- On the canvas ---------------------------------------------------------------

using CanvasTexts = CanvasTest;

TEST_F(CanvasTexts, TheCanvasDrawsTheProjectsTextsAtThePlayheadAndWithdrawsThemWhileCropping) {
    // A black frame keeps the picture from matching boxColor anywhere but the block.
    showSolidFrame(Qt::black);
    FramblyProject project = model->document().project();
    TextOverlay block = plainBlock(0.25, 0.3, 0.5);
    block.start = 1;
    block.duration = 2;
    project.texts = {block};
    setProject(project);
    // Probes 3 inside the block's top-left corner and recomputes the point from the current
    // picture rectangle on each call, so it follows resizes.
    const auto shown = [&] {
        const QRectF r = canvas()->pictureRect();
        const double k = r.width() / 1080;
        return isBox(grabPicture(canvas()), int(r.left() + 270 * k + 3), int(r.top() + 576 * k + 3));
    };
    // Before the playhead is moved into the block's span of 1 to 3, the block must not show.
    EXPECT_FALSE(shown());
    model->playback().playhead.set(1.5);
    EXPECT_TRUE(shown()) << "the playhead entered the block";
    view->resize(1500, 900);
    settleLayout();
    EXPECT_TRUE(shown()) << "the block follows the canvas rectangle";
    project.texts[0].start = 2;
    setProject(project);
    EXPECT_FALSE(shown()) << "the block moved away in time";
    model->playback().playhead.set(2.5);
    EXPECT_TRUE(shown());
    view->viewState().cropDraft.set(project.scenes[0]);
    EXPECT_FALSE(shown()) << "cropping withdraws the texts";
    view->viewState().cropDraft.set(std::nullopt);
    EXPECT_TRUE(shown());
}

} // namespace
} // namespace norvo::ui::test
