/*
 * Tests InputLevelMeter, which sets its level once per complete window of 2400 samples. The level
 * is the window's root mean square, clamped to full scale, and NaN input gives 0 rather than NaN.
 * Decibels are derived from the level, and levelOfDecibels maps back with the same clamping.
 */
#include "media/record/InputLevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace norvo::media {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

std::vector<float> constantSamples(std::size_t count, float value) {
    return std::vector<float>(count, value);
}

TEST(InputLevelMeter, LevelsOfWholeWindows) {
    struct Case {
        const char* name;
        std::vector<float> window;
        double level;
    };
    // 2400 samples of 1000 Hz at 48000 Hz make exactly 50 cycles, so the RMS is 1/√2, about −3 dB.
    std::vector<float> fullScaleSine(2400);
    for (std::size_t i = 0; i < fullScaleSine.size(); ++i)
        fullScaleSine[i] =
            static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / 48000));
    const std::vector<Case> cases = {
        {"full-scale constant", constantSamples(2400, 1.0F), 1},
        {"full-scale constant, negative", constantSamples(2400, -1.0F), 1},
        {"-20 dB", constantSamples(2400, 0.1F), 0.1},
        {"-40 dB", constantSamples(2400, 0.01F), 0.01},
        {"full-scale sine, -3 dB", fullScaleSine, std::sqrt(0.5)},
        {"silence", constantSamples(2400, 0.0F), 0},
        {"beyond full scale", constantSamples(2400, 4.0F), 1},
        {"not a number", constantSamples(2400, std::numeric_limits<float>::quiet_NaN()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputLevelMeter meter;
        meter.add(c.window);
        EXPECT_NEAR(meter.level(), c.level, 1e-6);
        EXPECT_FALSE(std::isnan(meter.level()));
    }
}

TEST(InputLevelMeter, OnlyAWholeWindowChangesTheLevel) {
    InputLevelMeter meter;
    meter.add(constantSamples(2399, 0.1F));
    EXPECT_EQ(meter.level(), 0);
    meter.add(constantSamples(1, 0.1F));
    EXPECT_NEAR(meter.level(), 0.1, 1e-6);
    EXPECT_NEAR(meter.decibels(), -20, 1e-4);
    // The next window starts afresh: a quiet one falls to its own level, not
    // to an average with the loud one.
    meter.add(constantSamples(2400 + 1200, 0.01F));
    EXPECT_NEAR(meter.level(), 0.01, 1e-6);
    // That window now holds 1200 samples at 0.01 and 1200 at 0, so its RMS is √(1200 × 0.0001 /
    // 2400) = 0.01 × √0.5.
    meter.add(constantSamples(1200, 0.0F));
    EXPECT_NEAR(meter.level(), std::sqrt(0.5) * 0.01, 1e-6);
    meter.add(constantSamples(2400, 0.0F));
    EXPECT_EQ(meter.level(), 0);
    EXPECT_EQ(meter.decibels(), -infinity);
}

TEST(InputLevelMeter, DecibelsToLevel) {
    struct Case {
        double decibels;
        double level;
    };
    // Levels follow 10^(dB / 20), so −20 dB gives 0.1. Both +6 dB and +∞ clamp to 1, and −∞ and
    // NaN give 0.
    for (const Case c : {Case{0, 1}, Case{-20, 0.1}, Case{-40, 0.01}, Case{6, 1}, Case{-infinity, 0},
                         Case{infinity, 1}, Case{nan, 0}}) {
        SCOPED_TRACE(c.decibels);
        EXPECT_NEAR(InputLevelMeter::levelOfDecibels(c.decibels), c.level, 1e-12);
    }
}

} // namespace
} // namespace norvo::media
