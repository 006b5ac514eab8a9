// Where the timeline puts its content and each kind of clip, as pure rules.

#include "ui/timeline/TimelineGeometry.h"
#include "support/NonFiniteNumbers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvo::ui {
namespace {

using norvo::testing::infinity;

namespace geometry = TimelineGeometry;

TEST(TimelineGeometry, ContentSpansTheProjectOrTheVisibleWidth) {
    struct Case {
        const char* what;
        double duration;
        double scale;
        double viewport;
        double width;
    };
    // The expected width is the larger of duration times scale and the viewport less 28 points. 2
    // s × 72 = 144 gives 1000 − 28 = 972, 13.5 s × 72 is exactly 972, and 20 s × 72 = 1440 is
    // wider and scrolls.
    for (const Case c : {
             // Edge cases: a viewport of 0 gives 0, not −28. A NaN duration acts like no scenes
             // (600 − 28 = 572). A huge or infinite duration stops at maximumContentWidth.
             Case{"a short project fills the visible width", 2, 72, 1000, 972},
             Case{"exactly the visible width", 13.5, 72, 1000, 972},
             Case{"a long project scrolls", 20, 72, 1000, 1440},
             Case{"no scenes", 0, 72, 600, 572},
             Case{"before the pane was measured", 0, 72, 0, 0},
             Case{"an undefined duration", std::nan(""), 72, 600, 572},
             Case{"a corrupt duration stops at the widest content", 1e300, 72, 600,
                  geometry::maximumContentWidth},
             Case{"an infinite duration too", infinity, 240, 600, geometry::maximumContentWidth},
         })
        EXPECT_DOUBLE_EQ(geometry::contentWidth(c.duration, c.scale, c.viewport), c.width) << c.what;
    // The widest content plus that 28-point margin must still fit Qt's widget size limit.
    EXPECT_LT(geometry::maximumContentWidth + 28, QWIDGETSIZE_MAX);
}

// Two 4-second scenes with a 1-second dissolve into the second, at scale 72.
TEST(TimelineGeometry, SceneClipsShowTheirVisiblePartAndControlsSitOnTheSeam) {
    // Each placement is id, start, duration and overlap with the scene before.
    const ScenePlacement first{Uuid::random(), 0, 4, 0};
    const ScenePlacement second{Uuid::random(), 3, 4, 1};
    // The first scene is all visible: 4 × 72 = 288 points from 0.
    EXPECT_EQ(geometry::sceneClip(first, 72), (geometry::SceneClipFrame{{0, 0, 288}, 0, 4}));
    // The second starts at 3 s, but its first second lies under the dissolve. Its clip begins at
    // (3 + 1) × 72 = 288 and spans (4 − 1) × 72 = 216. The trailing 1 and 3 match the overlap and
    // the seconds left visible.
    EXPECT_EQ(geometry::sceneClip(second, 72), (geometry::SceneClipFrame{{288, 0, 216}, 1, 3}));
    // The 32-point control starts 16 points before the seam at 288, centring it there.
    EXPECT_EQ(geometry::transitionControl(second, 72), (geometry::ClipFrame{272, 11, 32}));

    // An overlap that reaches the scene's duration leaves nothing visible:
    // a clip of 1 point.
    for (const double overlap : {4.0, 5.0})
        EXPECT_EQ(geometry::sceneClip({Uuid::random(), 3, 4, overlap}, 72),
                  (geometry::SceneClipFrame{{(3 + overlap) * 72, 0, 1}, overlap, 0}))
            << overlap;
}

TEST(TimelineGeometry, ItemClipsKeepTheirMinimumWidthsAndLanes) {
    VisualOverlay overlay;
    overlay.start = 1;
    overlay.duration = 0.2;
    // 0.2 s is 14.4 points, below the 52-point minimum, so the clip is 52 wide at x 1 × 72. Lane 2
    // sits at 84 and lane 0 at 0: 42 points per lane.
    EXPECT_EQ(geometry::overlayClip(overlay, 2, 72), (geometry::ClipFrame{72, 84, 52}));
    overlay.duration = 2;
    // Two seconds give 144 points, above the minimum.
    EXPECT_EQ(geometry::overlayClip(overlay, 0, 72), (geometry::ClipFrame{72, 0, 144}));

    TextOverlay text;
    text.start = 0.5;
    text.duration = 0.1;
    // 0.1 s is 7.2 points, raised to 52. x is 0.5 × 72 = 36, and lane 1 sits at 42.
    EXPECT_EQ(geometry::textClip(text, 1, 72), (geometry::ClipFrame{36, 42, 52}));
}

TEST(TimelineGeometry, AudioClipsEndWithTheProject) {
    AudioClip clip;
    clip.sourceDuration = 5;
    struct Case {
        const char* what;
        double start;
        double rate;
        int lane;
        geometry::ClipFrame frame;
    };
    for (const Case c : {
             // The last argument is the 10 s project end. A 5 s clip at 8 s shows 2 s = 144 at x
             // 576. Lanes step by 38 points. Rate 2 halves 5 s to 2.5 s = 180. Past or near the
             // end, the clip keeps a 42-point minimum.
             Case{"5 s at 8 s of 10 s shows 2 s", 8, 1, 0, {576, 0, 144}},
             Case{"inside the project it shows whole", 1, 1, 1, {72, 38, 360}},
             Case{"twice as fast it is half as long", 1, 2, 0, {72, 0, 180}},
             Case{"starting after the end it keeps 42 points", 12, 1, 2, {864, 76, 42}},
             Case{"near the end it keeps 42 points", 9.9, 1, 0, {9.9 * 72, 0, 42}},
         }) {
        // One clip is reused; only start and rate change per case.
        clip.start = c.start;
        clip.playbackRate = c.rate;
        EXPECT_EQ(geometry::audioClip(clip, c.lane, 72, 10), c.frame) << c.what;
    }
}

TEST(TimelineGeometry, LoopingMusicReachesTheEndAndOtherMusicStopsWithItsSource) {
    MusicTrack music;
    music.sourceDuration = 3;
    music.start = 2;
    music.trimStart = 0.5;
    // The 3 s source trimmed by 0.5 s at each end leaves 2 s, starting at 2 s.
    music.trimEnd = 0.5;
    music.loop = true;
    // Looping runs to the project end: (10 − 2) × 72 = 576.
    EXPECT_EQ(geometry::musicClip(music, 72, 10), (geometry::ClipFrame{144, 0, 576}));
    music.loop = false;
    // Without looping it stops with its source: 2 × 72 = 144.
    EXPECT_EQ(geometry::musicClip(music, 72, 10), (geometry::ClipFrame{144, 0, 144}));
    music.start = 11;
    // Starting at 11 s, past the end, keeps x 792 and the 42-point minimum.
    EXPECT_EQ(geometry::musicClip(music, 72, 10), (geometry::ClipFrame{792, 0, 42}));
}

TEST(TimelineGeometry, WidgetRectanglesMeetWithoutGapsAndStayBounded) {
    // Neighbours at fractional points share their rounded edge.
    const QRect left = geometry::widgetRect(0, 0, 100.4, 30);
    // Each edge is rounded on its own. The left rect ends at 100.4 → 100, and the right runs from
    // 100 to 150.7 → 151, so it is 51 wide though 50.3 alone would round to 50.
    const QRect right = geometry::widgetRect(100.4, 0, 50.3, 30);
    EXPECT_EQ(left.right() + 1, right.left());
    EXPECT_EQ(right, QRect(100, 0, 51, 30));

    const int widest = static_cast<int>(geometry::maximumContentWidth);
    // A huge x clamps to the widest content with no width left. An infinite width becomes the
    // widest. NaN values become 0, and a negatively infinite x goes to −widest.
    EXPECT_EQ(geometry::widgetRect(1e300, 0, 52, 30), QRect(widest, 0, 0, 30));
    EXPECT_EQ(geometry::widgetRect(0, 0, infinity, 30), QRect(0, 0, widest, 30));
    EXPECT_EQ(geometry::widgetRect(std::nan(""), std::nan(""), std::nan(""), 30), QRect(0, 0, 0, 30));
    EXPECT_EQ(geometry::widgetRect(-infinity, 0, 10, 30).left(), -widest);
}

} // namespace
} // namespace norvo::ui
