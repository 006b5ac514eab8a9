/*
 * Tests a cache of player frames that is bounded by bytes and keyed by frame time. Keeping a frame
 * past the budget drops the least recently used ones. Looking a frame up with at() makes it the
 * most recently used. nearest() searches only an inclusive time range. Each test frame is a 4 × 4
 * image at four bytes a pixel, so a budget of 3 * 64 holds exactly three frames. The tests rely on
 * frame(i) naming the same time as frameAt(i).
 */
#include "media/playback/RecentPlayerFrames.h"

#include "support/MediaTimes.h"

#include <gtest/gtest.h>

using namespace norvo::media;
using norvo::testing::frame;

namespace {

// A 4 × 4 BGRA frame: 64 bytes.
std::shared_ptr<PlayerFrame> frameAt(std::int64_t index) {
    auto frame = std::make_shared<PlayerFrame>();
    frame->image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Time is the index over a timescale of 30, so frame 3 is at 3/30 s.
    frame->time = MediaTime(index, 30);
    return frame;
}

} // namespace

TEST(RecentPlayerFramesTest, KeepsWithinTheBudgetDroppingTheLeastRecentlyUsed) {
    RecentPlayerFrames recent(3 * 64);
    for (int i = 0; i < 3; ++i)
        recent.keep(frameAt(i));
    // Before this lookup the order from oldest is 0, 1, 2. Afterwards it is 1, 2, 0, so the fourth
    // frame (256 bytes against 192) pushes out 1.
    ASSERT_TRUE(recent.at(frame(0))); // 0 is now the most recently used
    recent.keep(frameAt(3));          // over budget: 1 goes
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.bytes(), 3 * 64);
    EXPECT_TRUE(recent.at(frame(0)));
    EXPECT_FALSE(recent.at(frame(1)));
    EXPECT_TRUE(recent.at(frame(2)));
    EXPECT_TRUE(recent.at(frame(3)));

    // A frame kept again at the same time replaces the one there.
    const auto again = frameAt(2);
    // Replacing keeps the count at three because the old entry's 64 bytes leave as the new one's
    // arrive.
    recent.keep(again);
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.at(frame(2)), again);

    // Clearing resets the byte total as well as the entries.
    recent.clear();
    EXPECT_EQ(recent.size(), 0u);
    EXPECT_EQ(recent.bytes(), 0);
    EXPECT_FALSE(recent.at(frame(0)));
}

TEST(RecentPlayerFramesTest, ABudgetBelowOneFrameKeepsOneAndZeroKeepsNone) {
    // A 10-byte budget is below one 64-byte frame, yet the newest frame is still kept and the
    // previous one dropped.
    RecentPlayerFrames small(10);
    small.keep(frameAt(0));
    small.keep(frameAt(1));
    EXPECT_EQ(small.size(), 1u);
    EXPECT_TRUE(small.at(frame(1)));

    RecentPlayerFrames none(0);
    none.keep(frameAt(0));
    EXPECT_EQ(none.size(), 0u);
}

// Frames 10, 12 and 20 are kept, and each case gives a target with an inclusive low and high
// bound.
TEST(RecentPlayerFramesTest, NearestLooksOnlyWithinTheRangeAndPrefersTheEarlierOfTwo) {
    RecentPlayerFrames recent(1 << 20);
    for (const int i : {10, 12, 20})
        recent.keep(frameAt(i));
    struct Case {
        MediaTime target, low, high;
        std::int64_t expected; // -1: none
    };
    for (const Case& c : {
             // Target 11 is 1/30 s from both 10 and 12, so the tie goes to the earlier frame.
             // Target 12 minus 1/600 s is 1/600 from 12 but 19/600 from 10, so 12 wins. No kept
             // frame lies in 14..16.
             Case{frame(11), frame(10), frame(12), 10}, // as near: the earlier
             Case{frame(12) - MediaTime(1, 600), frame(11), frame(13), 12},
             Case{frame(15), frame(14), frame(16), -1},
             Case{frame(19), frame(18), frame(20), 20}, // the high end counts
             Case{frame(21), frame(20), frame(22), 20}, // the low end counts
         }) {
        const auto found = recent.nearest(c.target, c.low, c.high);
        if (c.expected < 0) {
            EXPECT_FALSE(found) << c.target.seconds();
        } else {
            ASSERT_TRUE(found) << c.target.seconds();
            EXPECT_EQ(found->time, frame(c.expected)) << c.target.seconds();
        }
    }
}
