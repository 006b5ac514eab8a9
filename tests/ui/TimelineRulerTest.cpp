// The ruler: scrubs at the reported x reach the model's scrub commands
// within the project's length and with a tolerance of 8 points, and its
// picture shows the ticks and the beat markers.

#include "editor/EditableDocument.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "ui/TimelinePaneFixture.h"
#include "ui/timeline/RulerTicks.h"
#include "ui/timeline/SlipKey.h"
#include "ui/timeline/SmoothTimelinePlayhead.h"
#include "ui/timeline/TimelineScrubSurface.h"
#include "ui/widgets/SystemColors.h"

#include <QApplication>
#include <QtTest/QTest>

#include <optional>
#include <string>
#include <vector>

namespace norvo::ui::test {
namespace {

using TimelineRulerTest = TimelinePaneTest;

// One scrub: scenes gives each video's length in seconds, x the press point on the scrub surface,
// and expected the playhead in seconds after the press and after the release.
struct ScrubCase {
    std::string name;
    std::vector<double> scenes; // video lengths
    std::vector<double> beatMarkers;
    bool snapping;
    int x;
    double expected;
};

// The pane runs at 72 points a second, so x / 72 is the unsnapped time: 144 gives 2.0 s. Snapping
// reaches 8 points, 8 / 72 ≈ 0.111 s. The boundary at 3.05 lies 3.6 points from x = 216 and wins.
// The marker at 2.11 lies 0.11 s from 2.0 and wins, while the one at 2.12 does not. x = 1000 would
// be 13.9 s and stops at the project's 8 s; with no scenes the length is 0.
TEST_F(TimelineRulerTest, ClickScrubsToXOverScaleSnappingWithinEightPoints) {
    const ScrubCase cases[] = {
        {"plain", {8}, {}, false, 144, 2.0},
        {"boundary within reach", {3.05, 4}, {}, true, 216, 3.05},
        {"snapping off", {3.05, 4}, {}, false, 216, 3.0},
        {"beat marker", {8}, {1.0}, true, 76, 1.0},
        {"beat marker, snapping off", {8}, {1.0}, false, 76, 76.0 / 72},
        {"just within 8 / 72 s", {8}, {2.11}, true, 144, 2.11},
        {"just beyond 8 / 72 s", {8}, {2.12}, true, 144, 2.0},
        {"past the project's end", {8}, {}, false, 1000, 8.0},
        {"no scenes", {}, {}, false, 300, 0.0},
    };
    // The one surface is reused; each case replaces the project and its history through
    // setProject.
    TimelineScrubSurface* surface = ruler()->scrubSurface();
    for (const ScrubCase& c : cases) {
        FramblyProject project = editor::AppModel::emptyProject();
        for (const double length : c.scenes)
            project.scenes.push_back(editor::test::video(length));
        project.beatMarkers = c.beatMarkers;
        setProject(project);
        model->settings().snappingEnabled.set(c.snapping);
        // The playhead starts at 5 s, a time no case expects, so a press that failed to move it
        // shows.
        model->playback().playhead.set(5);

        // y = 14 lies in the middle of the 28-point ruler.
        testing::pressMouse(surface, QPoint(c.x, 14), Qt::LeftButton);
        EXPECT_TRUE(model->playback().isTimelineScrubbing()) << c.name;
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.expected) << c.name << ", pressed";
        testing::releaseMouse(surface, QPoint(c.x, 14), Qt::LeftButton);
        EXPECT_FALSE(model->playback().isTimelineScrubbing()) << c.name;
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.expected) << c.name << ", released";
    }
}

TEST_F(TimelineRulerTest, DragBeyondTheProjectInWiderContentStopsAtTheEnd) {
    setScenes({editor::test::video(10)});
    // At 36 points a second the 10 s project ends at x = 360, well inside 700 points of content.
    model->playback().timelineScale.set(36);
    ContentViewState narrowState;
    TimelineView narrow(*model, narrowState);
    narrow.resize(728, 700); // no vertical scroll bar: content 700 wide
    narrow.show();
    testing::settle();
    TimelineScrubSurface* surface = narrow.ruler()->scrubSurface();
    ASSERT_EQ(surface->width(), 700);
    testing::pressMouse(surface, QPoint(100, 14), Qt::LeftButton);
    // x = 600 would be 16.7 s; the drag stops the playhead at the project's 10 s, and the release
    // keeps it there.
    testing::moveMouse(surface, QPoint(600, 14), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 10);
    testing::releaseMouse(surface, QPoint(600, 14), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 10);
}

TEST_F(TimelineRulerTest, WithTHeldADragStillScrubs) {
    setScenes({editor::test::video(8)});
    // The pane is made active and waited for, so the key press reaches its window and SlipKey sees
    // T as held there.
    pane->activateWindow();
    QApplication::setActiveWindow(pane.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    QTest::keyPress(pane->windowHandle(), Qt::Key_T);
    ASSERT_TRUE(SlipKey::isHeldIn(pane->windowHandle()));
    TimelineScrubSurface* surface = ruler()->scrubSurface();
    testing::pressMouse(surface, QPoint(72, 14), Qt::LeftButton);
    // Dragging from 72 to 288 points at 72 a second ends at 4 s: the ruler keeps scrubbing and
    // never starts a slip while T is held.
    testing::moveMouse(surface, QPoint(288, 14), Qt::LeftButton);
    EXPECT_FALSE(surface->isSlipping());
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4);
    testing::releaseMouse(surface, QPoint(288, 14), Qt::LeftButton);
    QTest::keyRelease(pane->windowHandle(), Qt::Key_T);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4);
}

TEST_F(TimelineRulerTest, ScrubSurfaceLiesOverThePlayheadUnderTheRulersHelp) {
    TimelineScrubSurface* surface = ruler()->scrubSurface();
    EXPECT_EQ(surface->objectName(), "timeline.ruler");
    // The surface covers the whole ruler; coming later among the ruler's children stacks it above
    // the playhead, so presses reach the surface and not the playhead.
    EXPECT_EQ(surface->geometry(), ruler()->rect());
    EXPECT_EQ(ruler()->height(), 28);
    EXPECT_EQ(ruler()->toolTip(), "Click or drag to move the playhead");
    const QObjectList layers = ruler()->children();
    EXPECT_GT(layers.indexOf(surface), layers.indexOf(ruler()->playhead()));
}

bool isOrange(const QColor& color) {
    return testing::isNear(color, systemOrange(), 40);
}

// Probes at scale 72 on the ruler's own picture, the playhead at 0.
TEST_F(TimelineRulerTest, DrawsBeatMarkersAsOrangeDiamondsAndTicksByTheLength) {
    FramblyProject project = editor::AppModel::emptyProject();
    project.scenes = {editor::test::video(8)};
    project.beatMarkers = {2.5};
    setProject(project);
    QImage picture = testing::grabPicture(ruler());
    // Leading edge at 2.5 × 72 − 3 = 177, top at 16, 6 points across.
    EXPECT_TRUE(isOrange(testing::pixelAt(picture, {180, 19})));
    EXPECT_TRUE(isOrange(testing::pixelAt(picture, {178, 19})));
    // Row 15 lies just above the top at 16, and columns 176 and 184 lie just outside 177 … 183.
    EXPECT_FALSE(isOrange(testing::pixelAt(picture, {180, 15})));
    EXPECT_FALSE(isOrange(testing::pixelAt(picture, {176, 19})));
    EXPECT_FALSE(isOrange(testing::pixelAt(picture, {184, 19})));
    // A minor tick at 1 s: 5 points of line at x = 72.
    const QColor background = testing::pixelAt(picture, {100, 3});
    EXPECT_FALSE(testing::isNear(testing::pixelAt(picture, {72, 3}), background, 20));
    EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {72, 7}), background, 4));

    // Without markers nothing orange; without scenes only the tick at 0.
    setProject(editor::AppModel::emptyProject());
    picture = testing::grabPicture(ruler());
    // Every pixel of the 28 rows is checked; ASSERT stops at the first orange one instead of
    // reporting them all.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < 28; ++y)
            ASSERT_FALSE(isOrange(testing::pixelAt(picture, {x, y}))) << x << ", " << y;
    EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {72, 3}), background, 4));
}

// One time, one x: a major tick's line stands where the playhead stands at
// that time, at every zoom, with its label centred on it.
TEST_F(TimelineRulerTest, MajorTicksStandWhereThePlayheadStandsAtTheirTime) {
    FramblyProject project = editor::AppModel::emptyProject();
    project.scenes = {editor::test::video(12)};
    setProject(project);
    // At 72 and 144 points a second, the 5 s tick stands at 360 and 720.
    for (const double scale : {72.0, 144.0}) {
        SCOPED_TRACE(scale);
        model->playback().timelineScale.set(scale);
        testing::settle();
        const QImage picture = testing::grabPicture(ruler());
        const QColor background = testing::pixelAt(picture, {static_cast<int>(2.5 * scale), 3});
        const int five = static_cast<int>(5 * scale);
        // lineX is where the playhead draws its line at 5 s; it must equal the tick's x so the two
        // meet.
        EXPECT_EQ(SmoothTimelinePlayhead::lineX(5, ruler()->width(), scale), five);
        // 9 points of line at the tick's x, none beside it.
        EXPECT_FALSE(testing::isNear(testing::pixelAt(picture, {five, 7}), background, 20));
        // Row 7 is past a minor tick's 5 points but within a major tick's 9, so ink there marks
        // the major ticks, here at 5 s and at 0.
        EXPECT_FALSE(testing::isNear(testing::pixelAt(picture, {0, 7}), background, 20));
        // Three and ten points right of the tick, three points left of it, and x = 10 near 0 all
        // show background at row 3.
        for (const int beside : {five - 3, five + 3, five + 10, 10})
            EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {beside, 3}), background, 4)) << beside;
    }
}

TEST(RulerTicks, LabelsAreCentredOnTheirLineAndKeptWholeOnTheRuler) {
    struct Case {
        double x, labelWidth, rulerWidth, left;
    };
    // labelLeft centres the label on the middle of the 1-point line, x + 0.5, then keeps it inside
    // the ruler. At 360 this gives 360.5 − 10.5 = 350. At 0 it would be −10 and becomes 0. At 795
    // it would be 785 and end at 806, so it becomes 800 − 21 = 779. A 1000-wide label would need
    // −200 and starts at 0.
    const Case cases[] = {
        {360, 21, 800, 350}, // centred on the 1-point line at 360
        {0, 21, 800, 0},     // "0:00" starts at the edge instead of half off it
        {795, 21, 800, 779}, // the last one ends at the edge
        {100, 1000, 800, 0}, // wider than the ruler: from its start
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RulerTicks::labelLeft(c.x, c.labelWidth, c.rulerWidth), c.left) << c.x;
}

// faceDrawCount counts how often the ruler draws its face; grabbing the picture makes any pending
// draw happen, so the count is read after each grab.
TEST_F(TimelineRulerTest, DrawsItsPictureAgainOnlyWhenTheScaleOrMarkersChange) {
    setScenes({editor::test::video(8)});
    testing::grabPicture(ruler());
    const int drawn = ruler()->faceDrawCount();
    // Neither selection nor playhead changes draw it.
    model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
    model->playback().playhead.set(3);
    testing::settle();
    testing::grabPicture(ruler());
    EXPECT_EQ(ruler()->faceDrawCount(), drawn);
    // A beat-marker edit draws the face once more, and a scale change once more again.
    editableDocument(*model).project.edit([](FramblyProject& project) { project.beatMarkers = {1}; });
    testing::settle();
    testing::grabPicture(ruler());
    EXPECT_EQ(ruler()->faceDrawCount(), drawn + 1);
    model->playback().timelineScale.set(90);
    testing::settle();
    testing::grabPicture(ruler());
    EXPECT_EQ(ruler()->faceDrawCount(), drawn + 2);
}

} // namespace
} // namespace norvo::ui::test
