#include "core/project/MusicVolumeEnvelope.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// GCC 12 sees the case table's vectors as possibly uninitialised when it
// optimises their clean-up after an exception (a false report fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using namespace norvo;

namespace {

using norvo::testing::infinity;
using norvo::testing::notANumber;

struct Input {
    double start;
    double end;
    double volume;
    double fadeIn = 0;
    double fadeOut = 0;
    std::vector<DuckingRange> ranges = {};
    double level = 0.25;
};

std::vector<MusicVolumeRamp> rampsOf(const Input& in) {
    return MusicVolumeEnvelope::ramps(in.start, in.end, in.volume, in.fadeIn, in.fadeOut, in.ranges,
                                      in.level);
}

// The result is one continuous envelope over exactly [start, end].
void expectContinuous(const std::vector<MusicVolumeRamp>& ramps, double start, double end) {
    ASSERT_FALSE(ramps.empty());
    EXPECT_EQ(ramps.front().start, start);
    EXPECT_EQ(ramps.back().end, end);
    for (std::size_t i = 0; i < ramps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(ramps[i].end, ramps[i].start);
        EXPECT_TRUE(ramps[i].from >= 0 && ramps[i].from <= 1 && ramps[i].to >= 0 && ramps[i].to <= 1);
        if (i == 0) continue;
        EXPECT_EQ(ramps[i].start, ramps[i - 1].end);
        EXPECT_EQ(ramps[i].from, ramps[i - 1].to);
    }
}

std::size_t rampsWithin(const std::vector<MusicVolumeRamp>& ramps, double from, double to) {
    std::size_t count = 0;
    for (const MusicVolumeRamp& r : ramps)
        if (r.start >= from - 1e-9 && r.end <= to + 1e-9) {
            ++count;
        }
    return count;
}

} // namespace

TEST(MusicVolumeEnvelope, WorkedExamples) {
    struct Case {
        std::string what;
        Input input;
        std::vector<MusicVolumeRamp> expected;
    };
    const Case cases[] = {
        {"plain", {2, 12, 0.8}, {{2, 12, 0.8, 0.8}}},
        {"clamped volume, fade and level", {2, 12, 1.5, -1, 0, {}, -0.2}, {{2, 12, 1, 1}}},
        {"fades limited to half the span", {0, 4, 0.5, 3, 3}, {{0, 2, 0, 0.5}, {2, 4, 0.5, 0}}},
        {"one dip",
         {0, 10, 1, 0, 0, {{5, 7}}, 0.25},
         {{0, 5 + -0.18, 1, 1},
          {5 + -0.18, 5, 1, 0.25},
          {5, 7, 0.25, 0.25},
          {7, 7.25, 0.25, 1},
          {7.25, 10, 1, 1}}},
        {"ranges 0.4 apart merge",
         {0, 10, 1, 0, 0, {{3.4, 4}, {2, 3}}, 0.5},
         {{0, 2 + -0.18, 1, 1},
          {2 + -0.18, 2, 1, 0.5},
          {2, 4, 0.5, 0.5},
          {4, 4.25, 0.5, 1},
          {4.25, 10, 1, 1}}},
        {"ranges 0.5 apart stay apart",
         {0, 10, 1, 0, 0, {{2, 3}, {3.5, 4}}, 0.5},
         {{0, 2 + -0.18, 1, 1},
          {2 + -0.18, 2, 1, 0.5},
          {2, 3, 0.5, 0.5},
          {3, 3.25, 0.5, 1},
          {3.25, 3.5 + -0.18, 1, 1}, // full gain between the dips
          {3.5 + -0.18, 3.5, 1, 0.5},
          {3.5, 4, 0.5, 0.5},
          {4, 4.25, 0.5, 1},
          {4.25, 10, 1, 1}}},
        {"ranges that reach the span only through their ramps",
         {0, 10, 1, 0, 0, {{-1, -0.125}, {10.125, 11}}, 0.5},
         // 0.125 s into the recovery at the start, 0.055 s into the lead-in at the end.
         {{0, 0.125, 0.75, 1},
          {0.125, 10.125 + -0.18, 1, 1},
          {10.125 + -0.18, 10, 1, 1 - 0.055 * 0.5 / 0.18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MusicVolumeRamp> ramps = rampsOf(c.input);
        ASSERT_EQ(ramps.size(), c.expected.size());
        for (std::size_t i = 0; i < ramps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ramps[i].start, c.expected[i].start);
            EXPECT_EQ(ramps[i].end, c.expected[i].end);
            EXPECT_NEAR(ramps[i].from, c.expected[i].from, 1e-12);
            EXPECT_NEAR(ramps[i].to, c.expected[i].to, 1e-12);
        }
        expectContinuous(ramps, c.input.start, c.input.end);
    }
}

TEST(MusicVolumeEnvelope, RangesThatCannotReachTheSpanAreDropped) {
    const double start = 0;
    const double end = 10.18 + -0.18; // a range at 10.18 would begin lowering exactly at the end
    const std::vector<DuckingRange> ineffective = {
        {-1, -0.25}, // recovers exactly at the start
        {10.18, 12}, // starts lowering exactly at the end
        {4, 4},      // empty
        {6, 5},      // reversed
        {notANumber, 5}, {3, infinity},
    };
    const std::vector<MusicVolumeRamp> ramps =
        MusicVolumeEnvelope::ramps(start, end, 0.5, 0, 0, ineffective, 0);
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0], (MusicVolumeRamp{start, end, 0.5, 0.5}));
}

TEST(MusicVolumeEnvelope, CurvedStretchesAreCutIntoShortPieces) {
    // Ducking under a range inside the 2 s fade-out.
    const std::vector<MusicVolumeRamp> ramps = rampsOf({0, 10, 1, 0, 2, {{8.5, 9}}, 0.5});
    expectContinuous(ramps, 0, 10);
    EXPECT_EQ(ramps.size(), 26u);
    EXPECT_EQ(rampsWithin(ramps, 0, 8), 1u);
    EXPECT_EQ(rampsWithin(ramps, 8, 8.32), 1u);
    EXPECT_EQ(rampsWithin(ramps, 8.32, 8.5), 9u); // lead-in while fading
    EXPECT_EQ(rampsWithin(ramps, 8.5, 9), 1u);    // fully lowered: fade alone
    EXPECT_EQ(rampsWithin(ramps, 9, 9.25), 13u);  // recovery while fading
    EXPECT_EQ(rampsWithin(ramps, 9.25, 10), 1u);
    EXPECT_EQ(ramps.back().to, 0);
    for (const MusicVolumeRamp& r : ramps) {
        const bool curved = (r.start > 8.3 && r.end < 8.51) || (r.start > 8.99 && r.end < 9.26);
        if (curved) {
            EXPECT_LE(r.end - r.start, 0.02 + 1e-12);
        }
    }
}

TEST(MusicVolumeEnvelope, UnusableInputsGiveNoRamps) {
    const std::vector<Input> unusable = {
        {5, 5, 1},
        {6, 5, 1},
        {notANumber, 5, 1},
        {0, infinity, 1},
        {0, 5, notANumber},
        {0, 5, 1, infinity},
        {0, 5, 1, 0, notANumber},
        {0, 5, 1, 0, 0, {}, notANumber},
        {-1.5e308, 1.5e308, 1}, // a span longer than any number
    };
    for (const Input& in : unusable)
        EXPECT_TRUE(rampsOf(in).empty());
}

TEST(MusicVolumeEnvelope, HostileInputGivesABoundedContinuousEnvelope) {
    // At times this large, "0.18 s before 6e15" rounds to 6e15 itself, so the
    // stretch from the fade-out's start to the range is 1e15 s long with both
    // the fade and the ducking changing across it.
    const Input huge{0, 1e16, 1, 5e15, 5e15, {{6e15, 7e15}, {8e15, 8e15 + 4}}, 0.25};
    const std::vector<MusicVolumeRamp> ramps = rampsOf(huge);
    EXPECT_LT(ramps.size(), 1000u);
    expectContinuous(ramps, huge.start, huge.end);

    // Many ranges: the ramps grow with the ranges given, no faster.
    std::vector<DuckingRange> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back({i * 1.0, i + 0.5});
    const std::vector<MusicVolumeRamp> dense = rampsOf({0, 3000, 1, 1500, 1500, many, 0.25});
    EXPECT_LT(dense.size(), 200000u);
    expectContinuous(dense, 0, 3000);
}
