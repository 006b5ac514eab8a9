/*
 * Checks FrameGrid, which lays frames of one fixed duration from zero over an item's length and
 * maps times to frame indices, to the nearest frame, to neighbouring frames and to the frame shown
 * at a given time.
 */
#include "media/composition/FrameGrid.h"

#include "support/MediaTimes.h"

#include <gtest/gtest.h>

using namespace norvo::media;
using norvo::testing::at;

namespace {

TEST(FrameGrid, FramesOfAnItemAndTheirNeighbours) {
    const FrameGrid grid(MediaTime(1, 30), at(1)); // frames 0…29
    EXPECT_EQ(grid.index(at(0.5)), 15);
    // Half a second minus 1/600 s falls just inside frame 14, so index rounds down rather than to
    // the nearest frame.
    EXPECT_EQ(grid.index(MediaTime(15, 30) - MediaTime(1, 600)), 14);
    // A time before zero gives index -1 rather than being clamped to 0.
    EXPECT_EQ(grid.index(at(-0.01)), -1);
    // 31/60 s lies exactly halfway between frames 15 and 16.
    EXPECT_EQ(grid.nearest(MediaTime(31, 60)), MediaTime(16, 30)); // a half goes later
    EXPECT_EQ(grid.lastFrameTime(), MediaTime(29, 30));
    EXPECT_EQ(grid.pictureTime(at(0.51)), at(0.51));
    EXPECT_EQ(grid.pictureTime(at(1)), MediaTime(29, 30)); // the end shows the last frame
    EXPECT_EQ(grid.next(at(0.51), 1), MediaTime(16, 30));
    EXPECT_EQ(grid.next(at(0.51), -1), MediaTime(15, 30));
    // A time exactly on a frame start counts as that frame, so stepping back from 15/30 lands on
    // 14/30, while stepping back from 0.51 lands on 15/30.
    EXPECT_EQ(grid.next(MediaTime(15, 30), -1), MediaTime(14, 30));
    EXPECT_EQ(grid.next(MediaTime(29, 30), 1), std::nullopt);
    EXPECT_EQ(grid.next(MediaTime::zero(), -1), std::nullopt);

    const FrameGrid offGrid(MediaTime(1, 30), at(1.01)); // frame 30 starts before the end
    EXPECT_EQ(offGrid.lastFrameTime(), MediaTime(30, 30));
    const FrameGrid empty(MediaTime(1, 30), MediaTime::zero());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.next(MediaTime::zero(), 1), std::nullopt);
    // A zero frame duration falls back to 1/30 s.
    EXPECT_EQ(FrameGrid(MediaTime::zero(), at(1)).frameDuration(), MediaTime(1, 30));
}

TEST(FrameGrid, CountsTheFramesThatStartBeforeTheEnd) {
    struct Case {
        int fps;
        MediaTime duration;
        std::int64_t frames;
    };
    // At 30 fps, 606/600 s is 1.01 s, so frame 30 starting at 1.0 s still counts. At 25 fps over
    // 0.1 s the starts are 0, 0.04 and 0.08 s. At 60 fps over 599/600 s the last start is 590/600
    // s. Zero and negative lengths give no frames.
    for (const Case& c : {Case{30, MediaTime(600, 600), 30}, Case{30, MediaTime(606, 600), 31},
                          Case{30, MediaTime(3, 600), 1}, Case{24, MediaTime(1, 1), 24},
                          Case{25, MediaTime(60, 600), 3}, Case{60, MediaTime(599, 600), 60},
                          Case{50, MediaTime::zero(), 0}, Case{30, MediaTime(-20, 600), 0}}) {
        const FrameGrid grid(FrameGrid::frameDurationAt(c.fps), c.duration);
        EXPECT_EQ(grid.frameCount(), c.frames) << c.fps << " fps, " << c.duration.value() << "/600 s";
        if (c.frames > 0) {
            // The last frame's start must equal time(frames − 1).
            EXPECT_EQ(grid.time(c.frames - 1), grid.lastFrameTime()) << c.fps << " fps";
        }
    }
}

} // namespace
