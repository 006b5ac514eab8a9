/*
 * Checks GainCurve, built from a Schedule<float>, against that schedule: each frame's gain must
 * equal the schedule's value at frame / 48000 seconds, and an empty schedule must hold its default
 * at any frame. Mixing must add each input sample times its frame's gain into the output, and
 * silentOver must report where the gain is zero.
 */
#include "media/audio/GainCurve.h"

#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvo::media;
using norvo::testing::at;
using norvo::testing::span;

TEST(GainCurveTest, EveryFrameGetsTheScheduleValueAtItsTime) {
    Schedule<float> schedule(1.0f);
    schedule.set(0.5f, at(0.1));
    schedule.ramp(0.0f, 1.0f, span(1, 2));
    schedule.ramp(1.0f, 0.2f, span(2, 0.5)); // overrides the first ramp while it runs
    schedule.set(0.7f, MediaTime(1, 7));     // an instant between two frames
    schedule.set(0.3f, at(3.5));
    schedule.ramp(0.3f, 0.0f, span(3.75, 0)); // a ramp of no length is an instant
    const GainCurve curve(schedule);
    // Starting at −100 covers times before zero, and 4 × 48000 frames reach past the last change
    // at 3.75 s.
    for (std::int64_t frame = -100; frame < 4 * 48000; ++frame) {
        const double expected = schedule.valueAt(MediaTime(frame, 48000));
        ASSERT_NEAR(curve.gainAt(frame), expected, 1e-6) << "frame " << frame;
    }
}

TEST(GainCurveTest, AnEmptyScheduleHoldsItsDefault) {
    const GainCurve curve(Schedule<float>(0.25f));
    EXPECT_EQ(curve.gainAt(-1'000'000), 0.25);
    EXPECT_EQ(curve.gainAt(1'000'000'000), 0.25);
}

TEST(GainCurveTest, MixesEachFrameWithItsGainAndKnowsSilence) {
    Schedule<float> schedule(0.0f);
    schedule.ramp(0.0f, 1.0f, {MediaTime(100, 48000), MediaTime(100, 48000)});
    const GainCurve curve(schedule);
    std::vector<float> input(2 * 300, 1.0f);
    std::vector<float> output(2 * 300, 0.5f);
    // The output holds 300 interleaved stereo frames starting at frame 50, and each sample must
    // become 0.5 plus the input's 1.0 times that frame's gain.
    curve.mixInto(50, input.data(), output.data(), 300);
    for (std::int64_t i = 0; i < 300; ++i) {
        const double gain = curve.gainAt(50 + i);
        EXPECT_FLOAT_EQ(output[static_cast<std::size_t>(2 * i)], static_cast<float>(0.5 + gain)) << i;
        EXPECT_FLOAT_EQ(output[static_cast<std::size_t>(2 * i + 1)], static_cast<float>(0.5 + gain)) << i;
    }
    // The ramp is 0 on frame 100 and 0.01 on frame 101, so frames 0–100 are silent but 0–101 are
    // not; frames 150–159 lie in the middle of the ramp.
    EXPECT_TRUE(curve.silentOver(0, 101));
    EXPECT_FALSE(curve.silentOver(0, 102));
    EXPECT_FALSE(curve.silentOver(150, 10));
}
