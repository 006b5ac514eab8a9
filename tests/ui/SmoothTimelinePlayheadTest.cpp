// The playhead line: where it stands for the player's clock or the model's
// playhead, its timer that runs only while playing, and that a second of
// play redraws the line alone.

#include "ui/timeline/SmoothTimelinePlayhead.h"
#include "support/NonFiniteNumbers.h"
#include "support/ui/PixelProbes.h"
#include "ui/TimelinePaneFixture.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TimelineTrack.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QTest>

#include <limits>

namespace norvo::ui::test {
namespace {

using norvo::testing::infinity;
using norvo::testing::notANumber;

TEST(SmoothTimelinePlayheadLine, StaysWithinTheRuler) {
    struct Case {
        double time;
        double width;
        double scale;
        double x;
    };
    const Case cases[] = {
        {2, 700, 72, 144},        {-1, 700, 72, 0},         {100, 700, 72, 698},
        {9.75, 700, 72, 698},     {1, 1.5, 72, 0},          {1, 0, 72, 0},
        {notANumber, 700, 72, 0}, {infinity, 700, 72, 698}, {-infinity, 700, 72, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SmoothTimelinePlayhead::lineX(c.time, c.width, c.scale), c.x)
            << c.time << " s, " << c.width << " wide";
}

class SmoothTimelinePlayheadTest : public TimelinePaneTest {
protected:
    SmoothTimelinePlayheadTest() {
        setScenes({editor::test::video(20)}); // 1440 points at 72
        loadPlayer(20);
    }
    SmoothTimelinePlayhead* line() const { return ruler()->playhead(); }
};

// The player's clock counts only while playing and finite.
TEST_F(SmoothTimelinePlayheadTest, FollowsThePlayersClockWhilePlayingElseThePlayhead) {
    struct Case {
        bool playing;
        double playerTime;
        int x;
    };
    const Case cases[] = {
        {false, 5, 144}, {true, 5, 360},   {true, notANumber, 144}, {true, infinity, 144},
        {true, -1, 0},   {true, 30, 1438}, {false, 30, 144},
    };
    for (const Case& c : cases) {
        model->playback().playhead.set(2);
        environment.player->time = c.playerTime;
        model->playback().isPlaying.set(c.playing);
        EXPECT_EQ(line()->geometry(), QRect(c.x, 0, 2, 28)) << c.playing << ", " << c.playerTime;
        model->playback().isPlaying.set(false);
    }
}

TEST_F(SmoothTimelinePlayheadTest, TicksOnlyWhilePlayingAndFreezesAtThePlayheadOnPause) {
    EXPECT_FALSE(line()->isTicking());
    environment.player->time = 5;
    model->playback().isPlaying.set(true);
    EXPECT_TRUE(line()->isTicking());
    environment.player->time = 5.5; // the clock runs on between observer ticks
    QTest::qWait(60);
    EXPECT_EQ(line()->x(), 396);
    // Paused, the line sits at the model's playhead, not the player's clock.
    model->playback().playhead.set(4.9);
    model->playback().isPlaying.set(false);
    EXPECT_FALSE(line()->isTicking());
    EXPECT_EQ(line()->x(), 352);
}

TEST_F(SmoothTimelinePlayheadTest, ZoomWhilePausedMovesTheLineAtOnce) {
    model->playback().playhead.set(2);
    model->playback().timelineScale.set(108);
    timeline()->layOutPendingChanges();
    EXPECT_EQ(line()->x(), 216);
    // The accent colour is drawn there.
    const QImage picture = testing::grabPicture(ruler());
    EXPECT_TRUE(
        testing::isNear(testing::pixelAt(picture, {217, 14}), line()->palette().color(QPalette::Highlight)));
}

// A second of play inside one scene: the player's clock runs in real time,
// the model's playhead moves 20 times a second.
TEST_F(SmoothTimelinePlayheadTest, OneSecondOfPlayRedrawsTheLineAloneAtMostSixtyTimes) {
    model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
    testing::settle();
    testing::grabPicture(pane.get());
    const int faceDrawn = ruler()->faceDrawCount();

    EventCounter linePaints(QEvent::Paint);
    linePaints.watch(line());
    EventCounter rulerPaints(QEvent::Paint);
    rulerPaints.watch(ruler());
    EventCounter clipPaints(QEvent::Paint);
    clipPaints.watch(timeline()->sceneClip(model->document().project().scenes[0].id));
    clipPaints.watch(timeline()->sceneTrack());

    QElapsedTimer clock;
    clock.start();
    environment.player->time = 2;
    model->playback().isPlaying.set(true);
    QTimer playerClock;
    QObject::connect(&playerClock, &QTimer::timeout,
                     [&] { environment.player->time = 2 + clock.elapsed() / 1000.0; });
    playerClock.start(2);
    QTimer observer;
    QObject::connect(&observer, &QTimer::timeout, [&] {
        environment.advance(0.05);
        environment.settle();
    });
    observer.start(50);
    QTest::qWait(1000);
    playerClock.stop();
    observer.stop();
    const double lastTime = environment.player->time;
    const int shownX = line()->x();
    model->playback().isPlaying.set(false);

    EXPECT_GT(linePaints.count, 0);
    EXPECT_LE(linePaints.count, 60);
    EXPECT_NEAR(shownX, lastTime * 72, 2 + 0.05 * 72);
    EXPECT_GT(model->playback().playhead(), 2);
    EXPECT_EQ(clipPaints.count, 0);
    // The ruler's picture is not drawn again; it only shows what the line
    // left, in strips no wider than the line.
    EXPECT_EQ(ruler()->faceDrawCount(), faceDrawn);
    EXPECT_LE(rulerPaints.count, linePaints.count);
    EXPECT_LE(rulerPaints.widestPaint, SmoothTimelinePlayhead::lineWidth);
}

} // namespace
} // namespace norvo::ui::test
