// Where the canvas puts the picture: the canvas rectangle, the player's frame
// on the black field, and the safe-area guide.

#include "CanvasFixture.h"

#include "engine/build/BuiltVideo.h"
#include "support/ui/PixelProbes.h"
#include "ui/canvas/CanvasLayers.h"
#include "ui/canvas/SafeAreaGuide.h"
#include "ui/widgets/CanvasRect.h"

#include <QAccessible>
#include <QPainter>

#include <cmath>
#include <functional>

namespace norvo::ui::test {
namespace {

using testing::grabPicture;
using testing::isNear;
using testing::pixelAt;

// Checks where the canvas draws its picture. The cases are canvasRect's fit of each preset inside
// a 28-point padding, the player's frame filling that rectangle on black at several window sizes,
// the letterboxing of a frame of another shape, and the black warning shown when the picture at
// the playhead can't be drawn. The rest cover the dashed safe-area guide. Picture tests grab the
// canvas and probe single pixels with colour tolerances, and the guide tests walk each guide edge
// and count bright dashes on it and beside it.
constexpr CanvasPreset allPresets[] = {CanvasPreset::portrait, CanvasPreset::landscape, CanvasPreset::square,
                                       CanvasPreset::portraitFourFive};

TEST(CanvasRect, FitsThePresetCentredInsideTheTwentyEightPointPadding) {
    struct Case {
        const char* view;
        QSizeF size;
        CanvasPreset canvas;
        QRectF expected;
    };
    // Wide: 1400 × 800 inside the padding. Tall: 600 × 1200. Tiny: less than
    // 56 points each way leaves one point.
    const Case cases[] = {
        {"wide", {1456, 856}, CanvasPreset::portrait, {503, 28, 450, 800}},
        {"wide", {1456, 856}, CanvasPreset::landscape, {28, 34.25, 1400, 787.5}},
        {"wide", {1456, 856}, CanvasPreset::square, {328, 28, 800, 800}},
        {"wide", {1456, 856}, CanvasPreset::portraitFourFive, {408, 28, 640, 800}},
        {"tall", {656, 1256}, CanvasPreset::portrait, {28, 28 + 200.0 / 3, 600, 3200.0 / 3}},
        {"tall", {656, 1256}, CanvasPreset::landscape, {28, 459.25, 600, 337.5}},
        {"tall", {656, 1256}, CanvasPreset::square, {28, 328, 600, 600}},
        {"tall", {656, 1256}, CanvasPreset::portraitFourFive, {28, 253, 600, 750}},
        {"tiny", {40, 50}, CanvasPreset::portrait, {28.21875, 28, 0.5625, 1}},
        {"tiny", {40, 50}, CanvasPreset::landscape, {28, 28.21875, 1, 0.5625}},
        {"tiny", {40, 50}, CanvasPreset::square, {28, 28, 1, 1}},
        {"tiny", {40, 50}, CanvasPreset::portraitFourFive, {28.1, 28, 0.8, 1}},
    };
    // For the wide view, portrait is 800 high and 800 × 9 / 16 = 450 wide, centred at 28 + (1400 -
    // 450) / 2 = 503. Landscape is 1400 wide and 787.5 high, at y = 28 + 12.5 / 2 = 34.25. A tiny
    // view still gets a 1 × 1 box from (28, 28), so portrait is 0.5625 wide at x = 28 + 0.4375 / 2
    // = 28.21875.
    for (const Case& c : cases) {
        const QRectF r = canvasRect(c.size, c.canvas);
        const std::string what = std::string(c.view) + " " + std::string(rawValue(c.canvas));
        // A tolerance of 1e-9 absorbs rounding in thirds such as 200 / 3 while still demanding the
        // exact arithmetic.
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9) << what;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9) << what;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << what;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << what;
    }
}

using CanvasPicture = CanvasTest;

// Probes a few points just inside and just outside the canvas rectangle.
void expectPictureOnBlack(CanvasView* canvas, CanvasPreset preset, const QColor& frame) {
    const QImage picture = grabPicture(canvas);
    const QRectF r = canvasRect(canvas->size(), preset);
    const std::string what = std::string(rawValue(preset)) + " in " + std::to_string(canvas->width()) +
                             " x " + std::to_string(canvas->height());
    // Floors each coordinate to the pixel that contains the point.
    const auto at = [](double x, double y) { return QPoint(int(std::floor(x)), int(std::floor(y))); };
    // Inside probes are the centre and three points 3 in from the corners, away from any blended
    // edge; each must match the frame colour.
    for (const QPoint inside : {at(r.center().x(), r.center().y()), at(r.left() + 3, r.top() + 3),
                                at(r.right() - 3, r.bottom() - 3), at(r.left() + 3, r.bottom() - 3)})
        EXPECT_TRUE(isNear(pixelAt(picture, inside), frame))
            << what << " inside at " << inside.x() << "," << inside.y();
    // Outside probes are 3 beyond the middle of each edge plus two corners of the view itself, and
    // each must be black within 2.
    for (const QPoint outside : {at(r.left() - 3, r.center().y()), at(r.right() + 3, r.center().y()),
                                 at(r.center().x(), r.top() - 3), at(r.center().x(), r.bottom() + 3),
                                 QPoint(1, 1), QPoint(canvas->width() - 2, canvas->height() - 2)})
        EXPECT_TRUE(isNear(pixelAt(picture, outside), Qt::black, 2))
            << what << " outside at " << outside.x() << "," << outside.y();
}

TEST_F(CanvasPicture, ThePlayersFrameFillsTheCanvasRectangleOnBlackForEveryPresetAndSize) {
    const QColor frame(30, 160, 90);
    for (const CanvasPreset preset : allPresets) {
        showProject(preset);
        showSolidFrame(frame);
        // The last size repeats the first, so the rectangle and the picture are also checked after
        // the view grows and shrinks back.
        for (const QSize window : {QSize(1280, 800), QSize(1700, 1000), QSize(1280, 800)}) {
            view->resize(window);
            settleLayout();
            // The picture rectangle must equal canvasRect for the canvas's current size exactly,
            // not merely nearly.
            EXPECT_EQ(canvas()->pictureRect(), canvasRect(canvas()->size(), preset));
            expectPictureOnBlack(canvas(), preset, frame);
        }
    }
}

TEST_F(CanvasPicture, AFrameOfAnotherShapeIsFittedInsideTheCanvasRectangle) {
    // The player still shows a landscape build while the portrait project's
    // new build is made.
    QImage landscape(480, 270, QImage::Format_ARGB32_Premultiplied);
    landscape.fill(QColor(200, 60, 40));
    environment.player->showFrame(landscape);
    const QImage picture = grabPicture(canvas());
    const QRectF r = canvas()->pictureRect();
    // The frame keeps its 16:9 shape inside the rectangle, so its shown band is width × 270 / 480
    // high, 253.125 for a 450-wide rectangle; probes 4 above and below that band must be black.
    const double shownHeight = r.width() * 270 / 480;
    const int centreX = int(r.center().x());
    EXPECT_TRUE(isNear(pixelAt(picture, QPoint(centreX, int(r.center().y()))), QColor(200, 60, 40)));
    EXPECT_TRUE(
        isNear(pixelAt(picture, QPoint(centreX, int(r.center().y() - shownHeight / 2 - 4))), Qt::black, 2));
    EXPECT_TRUE(
        isNear(pixelAt(picture, QPoint(centreX, int(r.center().y() + shownHeight / 2 + 4))), Qt::black, 2));
}

TEST_F(CanvasPicture, WithoutAFrameTheCanvasIsBlackAndEachNewFrameRepaints) {
    EXPECT_TRUE(
        isNear(pixelAt(grabPicture(canvas()), canvas()->pictureRect().center().toPoint()), Qt::black, 2));
    showSolidFrame(QColor(240, 220, 40));
    EXPECT_TRUE(isNear(pixelAt(grabPicture(canvas()), canvas()->pictureRect().center().toPoint()),
                       QColor(240, 220, 40)));
    // Clearing the player's item must take the canvas back to black.
    environment.player->replaceCurrentItem(nullptr);
    EXPECT_TRUE(
        isNear(pixelAt(grabPicture(canvas()), canvas()->pictureRect().center().toPoint()), Qt::black, 2));
}

// A stand-in for the still of the scene being edited: blue all over.
class BlueStill : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 250)); }
};

// While the picture at the playhead cannot be drawn, the canvas says so on
// black: neither the last frame the player showed nor the still of the
// selected scene (here a blue stand-in) shows in its place.
TEST_F(CanvasPicture, APictureThatCannotBeDrawnIsSaidSoAndNoOtherPictureShows) {
    // The blue layer sits in the editable still slot, so before each failure its colour, not the
    // green frame, covers the picture's corner.
    canvas()->setLayer(CanvasLayer::editableStill, new BlueStill);
    const Uuid second = model->document().project().scenes[1].id;
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"a file the player cannot read",
         [&] {
             environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
             model->playback().unreadableFile.set(QStringLiteral("/m/clipA_half.mp4"));
         }},
        {"a file of the scene that failed the build",
         [&] {
             environment.player->replaceCurrentItem(nullptr);
             model->playback().unreadableFile.set(
                 QString::fromStdString(model->document().project().scenes[1].path));
         }},
        {"a scene whose file is missing", [&] { model->missingMedia().missingSceneIDs.set({second}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second scene selected and paused under the playhead, over an
        // earlier green frame.
        model->playback().unreadableFile.set(std::nullopt);
        model->missingMedia().missingSceneIDs.set({});
        model->selection().selectedSceneID.set(second);
        model->playback().playhead.set(6);
        showSolidFrame(QColor(30, 160, 90));
        const QPoint corner = (canvas()->pictureRect().topLeft() + QPointF(4, 4)).toPoint();
        // ASSERT stops the case if the still isn't showing, because the later check for no blue
        // would then prove nothing.
        ASSERT_TRUE(isNear(pixelAt(grabPicture(canvas()), corner), QColor(0, 0, 250)));

        c.fail();
        const QImage picture = grabPicture(canvas());
        EXPECT_TRUE(isNear(pixelAt(picture, corner), Qt::black, 2));
        int orange = 0, blue = 0, green = 0;
        // Orange means red above 200, green between 80 and 190 and blue below 60. More than 100
        // such pixels must appear, while no pixel anywhere may be near the blue still or the green
        // frame.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor p = picture.pixelColor(x, y);
                orange += p.red() > 200 && p.green() > 80 && p.green() < 190 && p.blue() < 60;
                blue += isNear(p, QColor(0, 0, 250));
                green += isNear(p, QColor(30, 160, 90));
            }
        EXPECT_GT(orange, 100) << "the warning sign and its words";
        EXPECT_EQ(blue, 0);
        EXPECT_EQ(green, 0);
    }
}

// Whether a bright guide dash covers a pixel within one of `point`.
bool bright(const QImage& picture, QPoint point) {
    // Looks at the 3 × 3 pixels around the point, so a dash one off the expected line still
    // counts; bright means all three channels are above 200.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = pixelAt(picture, point + QPoint(dx, dy));
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) return true;
        }
    return false;
}

struct GuideEdges {
    int drawn = 0;   // points along the edge where a dash lies on it
    int strayed = 0; // points 5 away on either side where a dash lies
};

// Walks along one straight edge of the guide, clear of its rounded corners.
GuideEdges walkEdge(const QImage& picture, QPointF from, QPointF to) {
    GuideEdges edge;
    // step is the unit vector along the edge and across is its normal, so for a vertical edge step
    // is (0, 1) and across is (1, 0).
    const QPointF step = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(step.y(), -step.x());
    // The walk starts 12 past from and stops 12 short of to, which leaves both rounded corners
    // out; it samples one point per unit of length.
    for (QPointF p = from + step * 12; QPointF::dotProduct(to - step * 12 - p, step) > 0; p += step) {
        if (bright(picture, p.toPoint())) ++edge.drawn;
        if (bright(picture, (p + across * 5).toPoint()) || bright(picture, (p - across * 5).toPoint()))
            ++edge.strayed;
    }
    return edge;
}

TEST_F(CanvasPicture, LandscapeGuideLiesFiveSixFiveAndTenPercentInsideThePicture) {
    showProject(CanvasPreset::landscape);
    showSolidFrame(QColor(20, 30, 90));
    const auto edges = [this] {
        const QImage picture = grabPicture(canvas());
        const QRectF r = canvas()->pictureRect();
        // The guide is inset 5% from the left and right, 6% from the top and 10% from the bottom
        // of the picture rectangle, so each walk follows one expected edge.
        const double left = r.left() + 0.05 * r.width();
        const double right = r.right() - 0.05 * r.width();
        const double top = r.top() + 0.06 * r.height();
        const double bottom = r.bottom() - 0.10 * r.height();
        return std::vector<GuideEdges>{
            walkEdge(picture, {left, top}, {left, bottom}), walkEdge(picture, {right, top}, {right, bottom}),
            walkEdge(picture, {left, top}, {right, top}), walkEdge(picture, {left, bottom}, {right, bottom})};
    };
    // Before the setting is on, no edge may show a bright dash; the dark frame has no pixel that
    // bright.
    for (const GuideEdges& edge : edges())
        EXPECT_EQ(edge.drawn, 0) << "the guide is off until asked for";

    model->settings().showsSafeArea.set(true);
    const char* names[] = {"left", "right", "top", "bottom"};
    int index = 0;
    for (const GuideEdges& edge : edges()) {
        // Dashes of 7 points with gaps of 5: more than half of the edge is
        // drawn, yet not all of it.
        const char* name = names[index++];
        EXPECT_GT(edge.drawn, 0) << name;
        EXPECT_EQ(edge.strayed, 0) << name;
    }
    const std::vector<GuideEdges> dashed = edges();
    const QRectF r = canvas()->pictureRect();
    // A side edge spans 1 - 0.06 - 0.10 = 0.84 of the height, less 12 at each end. With 7-point
    // dashes and 5-point gaps, 7 of every 12 points lie on a dash, and bright's one-point reach
    // widens that to about 9 of 12, so the count falls between half and 95% of the walk.
    const double walked = r.height() * 0.84 - 24;
    EXPECT_GT(dashed[0].drawn, walked * 0.5);
    EXPECT_LT(dashed[0].drawn, walked * 0.95);
}

TEST_F(CanvasPicture, GuideTakesNoClicksAndIsHiddenFromAssistiveTechnology) {
    model->settings().showsSafeArea.set(true);
    SafeAreaGuide* guide = canvas()->safeAreaGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->isVisible());
    // The probe lies halfway down the left line of the guide's portrait rectangle, where the guide
    // itself is drawn.
    const QRectF drawn = SafeAreaGuide::guideRect(canvas()->size(), CanvasPreset::portrait);
    const QPoint onTheLine(int(drawn.left()), int(drawn.center().y()));
    // The child found at that point must not be the guide, so a click on the line goes to whatever
    // lies beneath it.
    EXPECT_NE(canvas()->childAt(onTheLine), guide);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(guide);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

} // namespace
} // namespace norvo::ui::test
