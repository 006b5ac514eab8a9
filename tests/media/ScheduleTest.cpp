/*
 * Tests Schedule<T>, which holds a default value plus set and ramp commands in issue order, and
 * answers valueAt for any time. The default holds before the earliest command starts. A set holds
 * until another command starts, and a ramp moves linearly and then holds its end value. Where
 * commands overlap, the later start wins, and equal starts go to the one issued last. Once every
 * command has ended, the end value of the latest-ending command holds, with ties again going to
 * the last issued. The file also checks that AffineTransform::then applies the receiver first.
 */
#include "media/composition/Schedule.h"
#include "media/composition/LayerInstruction.h"

#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvo::media;
using norvo::testing::at;
using norvo::testing::span;

namespace {

// A time in seconds paired with the value the schedule should give there.
struct Probe {
    double time;
    float expected;
};

void expectValues(const Schedule<float>& schedule, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes)
        EXPECT_FLOAT_EQ(schedule.valueAt(at(probe.time)), probe.expected) << "at " << probe.time << " s";
}

} // namespace

TEST(Schedule, DefaultsBeforeAnyCommand) {
    const LayerInstruction layer;
    EXPECT_EQ(layer.transform.valueAt(at(5)), AffineTransform::identity());
    EXPECT_FLOAT_EQ(layer.opacity.valueAt(at(5)), 1.0f);
    EXPECT_EQ(layer.crop.valueAt(at(5)), CropRectangle::wholeSource());

    // The ramp is issued after the set but starts later, so the default 0.25 still covers
    // everything before 2 s.
    Schedule<float> late(0.25f);
    late.set(0.5f, at(2));
    late.ramp(0.0f, 1.0f, span(4, 2));
    expectValues(late, {{0, 0.25f}, {1.99, 0.25f}, {2, 0.5f}});
}

TEST(Schedule, SetsHoldUntilTheNextCommand) {
    Schedule<float> schedule(1.0f);
    schedule.set(0.0f, at(0));
    schedule.set(0.8f, at(2));
    schedule.set(0.0f, at(5));
    expectValues(schedule, {{0, 0}, {1.999, 0}, {2, 0.8f}, {4.999, 0.8f}, {5, 0}, {100, 0}});
}

TEST(Schedule, RampMovesLinearlyAndHoldsItsEndValue) {
    Schedule<float> schedule(1.0f);
    // span(start, length) is in seconds. At 13.5 s the value is 0.2 + 0.8 × 3.5 / 4 = 0.9, and
    // from 14 s the end value 1.0 holds.
    schedule.ramp(0.2f, 1.0f, span(10, 4));
    expectValues(schedule,
                 {{9.99, 1.0f}, {10, 0.2f}, {11, 0.4f}, {12, 0.6f}, {13.5, 0.9f}, {14, 1.0f}, {50, 1.0f}});

    Schedule<float> down(1.0f);
    down.ramp(1.0f, 0.0f, span(1, 1));
    expectValues(down, {{1.5, 0.5f}, {2, 0}, {3, 0}});
}

TEST(Schedule, OverlapsGoToTheLaterStartThenTheLastIssued) {
    // A long ramp interrupted by a shorter one that starts later.
    Schedule<float> schedule(1.0f);
    schedule.ramp(0.0f, 1.0f, span(0, 10));
    // At 3 s the short ramp gives 5 + 1 × 1/2 = 5.5. By 4 s it has ended, so the long ramp resumes
    // at 4/10 = 0.4.
    schedule.ramp(5.0f, 6.0f, span(2, 2));
    expectValues(schedule, {{1, 0.1f}, {2, 5}, {3, 5.5f}, {4, 0.4f}, {9, 0.9f}, {10, 1}, {12, 1}});

    // Equal starts: the one issued last wins while both run, then the longer runs on.
    Schedule<float> tie(1.0f);
    tie.ramp(0.0f, 1.0f, span(0, 4));
    tie.ramp(10.0f, 20.0f, span(0, 2));
    // At 2 s the short ramp has just ended and the long ramp, still running, gives 2/4 = 0.5.
    expectValues(tie, {{0, 10}, {1, 15}, {2, 0.5f}, {3, 0.75f}});

    // A set inside a ramp wins only at its instant.
    Schedule<float> instant(1.0f);
    instant.ramp(0.0f, 1.0f, span(0, 4));
    instant.set(7.0f, at(2));
    // At 2.5 s the ramp is back at 2.5/4 = 0.625, so the set counted only at exactly 2 s.
    expectValues(instant, {{1.5, 0.375f}, {2, 7}, {2.5, 0.625f}});

    // A set at the moment a ramp ends replaces the ramp's end value.
    Schedule<float> ending(1.0f);
    ending.ramp(0.0f, 1.0f, span(0, 4));
    ending.set(0.0f, at(4));
    expectValues(ending, {{3.5, 0.875f}, {4, 0}, {6, 0}});
}

TEST(Schedule, AfterEverythingEndsTheLatestEndHolds) {
    Schedule<float> schedule(1.0f);
    schedule.ramp(0.0f, 0.3f, span(0, 6)); // ends at 6
    schedule.ramp(0.0f, 0.7f, span(2, 2)); // ends at 4, covered by the first until 6
    schedule.set(0.9f, at(1));
    // At 5 s only the six-second ramp runs: 0.3 × 5/6 = 0.25. At 7 s it has the latest end, so 0.3
    // holds.
    expectValues(schedule, {{5, 0.25f}, {7, 0.3f}});

    // Equal ends: the one issued last holds.
    Schedule<float> tie(1.0f);
    tie.ramp(0.0f, 0.3f, span(0, 2));
    tie.ramp(0.0f, 0.6f, span(1, 1));
    tie.set(0.0f, at(0.5));
    // Both ramps end at 2 s, and the one issued second (0.6) holds. The reversed case below swaps
    // issue order, and 0.3 holds instead.
    expectValues(tie, {{3, 0.6f}});
    Schedule<float> reversed(1.0f);
    reversed.ramp(0.0f, 0.6f, span(1, 1));
    reversed.ramp(0.0f, 0.3f, span(1.5, 0.5));
    expectValues(reversed, {{3, 0.3f}});

    // A zero-length ramp acts as a set of its end value.
    Schedule<float> jump(1.0f);
    jump.ramp(0.2f, 0.4f, span(3, 0));
    expectValues(jump, {{2.9, 1}, {3, 0.4f}, {9, 0.4f}});
}

TEST(Schedule, RecordsCommandsInIssueOrder) {
    LayerInstruction layer = LayerInstruction::forTrack(7);
    layer.opacity.set(0.0f, MediaTime::zero());
    // Commands are stored at timescale 600, so span(1, 0.5) becomes start 600/600 and length
    // 300/600. A set stores its value as both ends, with zero length.
    layer.opacity.ramp(0.0f, 1.0f, span(1, 0.5));
    using Command = Schedule<float>::Command;
    const std::vector<Command> expected{
        {Command::Kind::set, 0.0f, 0.0f, {MediaTime::zero(), MediaTime::zero()}},
        {Command::Kind::ramp, 0.0f, 1.0f, {MediaTime(600, 600), MediaTime(300, 600)}},
    };
    EXPECT_EQ(layer.opacity.commands(), expected);
    EXPECT_EQ(layer.trackID, 7);
    EXPECT_TRUE(layer.transform.empty());
    // A negative length is rejected with invalid_argument.
    EXPECT_THROW(layer.opacity.ramp(0.0f, 1.0f, {at(2), at(-1)}), std::invalid_argument);
}

TEST(Schedule, TransformAndCropInterpolateEveryNumber) {
    Schedule<AffineTransform> transform(AffineTransform::identity());
    transform.ramp({1, 0, 0, 1, 0, 0}, {3, 2, -2, 5, 100, -40}, span(0, 1));
    // Each of the six numbers interpolates on its own; at the halfway point, a goes (1 + 3) / 2 =
    // 2 and tx goes (0 + 100) / 2 = 50.
    EXPECT_EQ(transform.valueAt(at(0.5)), (AffineTransform{2, 1, -1, 3, 50, -20}));

    Schedule<CropRectangle> crop(CropRectangle::wholeSource());
    crop.ramp({0, 0, 1, 1080}, {0, 0, 1920, 1080}, span(2, 1));
    // Halfway, the width is (1 + 1920) / 2 = 960.5. At 1 s, before the ramp starts, the default
    // whole-source crop applies.
    EXPECT_EQ(crop.valueAt(at(2.5)), (CropRectangle{0, 0, 960.5, 1080}));
    EXPECT_EQ(crop.valueAt(at(1)), CropRectangle::wholeSource());
}

TEST(AffineTransform, ThenAppliesTheFirstTransformFirst) {
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform shift{1, 0, 0, 1, 10, 20};
    const AffineTransform quarterTurn{0, 1, -1, 0, 0, 0};
    EXPECT_EQ(scale.then(shift), (AffineTransform{2, 0, 0, 3, 10, 20}));
    // The shift comes first, so its offset (10, 20) is scaled to (20, 60). Scaling first leaves
    // the offset untouched.
    EXPECT_EQ(shift.then(scale), (AffineTransform{2, 0, 0, 3, 20, 60}));
    // (1, 0) turns to (0, 1), then moves by (10, 20).
    const AffineTransform t = quarterTurn.then(shift);
    EXPECT_EQ(t.a * 1 + t.c * 0 + t.tx, 10);
    EXPECT_EQ(t.b * 1 + t.d * 0 + t.ty, 21);
}
