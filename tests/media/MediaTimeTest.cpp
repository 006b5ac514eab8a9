/*
 * Tests MediaTime, a value counted in units of 1 / timescale, together with MediaTimeRange.
 * Conversion from seconds and between timescales must round the exact quotient half away from
 * zero, even where the intermediate product needs more than 64 bits. Non-finite input, overflow
 * and non-positive timescales throw MediaTimeError. Comparison and addition must be exact across
 * timescales, and a range covers [start, start + duration).
 */
#include "media/composition/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using norvo::media::MediaTime;
using norvo::media::MediaTimeError;
using norvo::media::MediaTimeRange;

TEST(MediaTime, SecondsRoundHalfAwayFromZero) {
    struct Row {
        double seconds;
        std::int32_t timescale;
        std::int64_t value;
    };
    // 1.25 at timescale 2 is 2.5 units and rounds to 3. The next double below 1.25 gives just
    // under 2.5 and rounds to 2, so rounding works on the exact double, not on a rounded product.
    // 5e15 s × 600 = 3e18 still fits in 64 bits.
    const Row rows[] = {
        {1.25, 2, 3},
        {-1.25, 2, -3},
        {0.75, 2, 2},
        {-0.75, 2, -2},
        {0.25, 2, 1},
        {-0.25, 2, -1},
        {2.0, 600, 1200},
        {1.0 / 30, 600, 20},
        {0.1, 600, 60},
        {-0.1, 600, -60},
        {std::nextafter(1.25, 0.0), 2, 2},
        {std::nextafter(-1.25, 0.0), 2, -2},
        {0.0, 600, 0},
        {-0.0, 600, 0},
        {1e-300, 600, 0},
        {5e15, 600, 3'000'000'000'000'000'000},
        {305976736.50407171, 1'105'155'139, 338'151'762'761'923'747}, // needs more than 64 bits exactly
    };
    for (const Row& row : rows) {
        const MediaTime time = MediaTime::seconds(row.seconds, row.timescale);
        EXPECT_EQ(time.value(), row.value) << row.seconds << " at " << row.timescale;
        EXPECT_EQ(time.timescale(), row.timescale);
    }
    EXPECT_EQ(MediaTime::seconds(1.5).timescale(), MediaTime::compositionTimescale);
    EXPECT_DOUBLE_EQ(MediaTime(900, 600).seconds(), 1.5);
}

TEST(MediaTime, RefusesNonFiniteOverflowingAndBadTimescales) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          2e16};
    // 2e16 seconds must overflow a 64-bit value at the default timescale, just as 1e300 does.
    for (double seconds : bad)
        EXPECT_THROW(MediaTime::seconds(seconds), MediaTimeError) << seconds;
    EXPECT_THROW(MediaTime(1, 0), MediaTimeError);
    EXPECT_THROW(MediaTime(1, -600), MediaTimeError);
    EXPECT_THROW(MediaTime::seconds(1, 0), MediaTimeError);
    EXPECT_THROW(MediaTime(1, 600).converted(0), MediaTimeError);

    const MediaTime huge(std::numeric_limits<std::int64_t>::max(), 1);
    EXPECT_THROW(huge + MediaTime(1, 1), MediaTimeError);
    EXPECT_THROW(MediaTime(std::numeric_limits<std::int64_t>::min(), 1) - MediaTime(1, 1), MediaTimeError);
    EXPECT_THROW(huge.converted(600), MediaTimeError);
    // The two timescales share no factor, so a common timescale would be their product, about
    // 4e18, far beyond a 32-bit timescale.
    EXPECT_THROW(MediaTime(1, 2'000'000'011) + MediaTime(1, 2'000'000'033), MediaTimeError);
}

TEST(MediaTime, ConvertsExactlyEvenForLargeValues) {
    struct Row {
        MediaTime from;
        std::int32_t timescale;
        std::int64_t value;
    };
    constexpr std::int64_t twoTo62 = std::int64_t(1) << 62;
    // (2^62 + 1) / 4 at timescale 5 is 5 × 2^60 + 1.25, which rounds to +1, and (2^62 + 3) / 4
    // gives + 3.75, which rounds to +4. The product value × 5 exceeds 64 bits, so these rows need
    // exact wide arithmetic.
    const Row rows[] = {
        {MediaTime(1, 1200), 600, 1},   // 0.5 → 1
        {MediaTime(-1, 1200), 600, -1}, // −0.5 → −1
        {MediaTime(1001, 30000), 600, 20},
        {MediaTime(twoTo62 + 1, 4), 5, 5 * (twoTo62 / 4) + 1},
        {MediaTime(twoTo62 + 3, 4), 5, 5 * (twoTo62 / 4) + 4},
        {MediaTime(twoTo62 - 1, 600), 7, 53'803'003'548'319'526},
        {MediaTime(-(twoTo62 - 1), 600), 7, -53'803'003'548'319'526},
        {MediaTime(2'753'445'734'338'098'260, 83666), 91291, 3'004'384'272'386'146'442},
    };
    for (const Row& row : rows) {
        const MediaTime converted = row.from.converted(row.timescale);
        EXPECT_EQ(converted.value(), row.value) << row.from.value() << "/" << row.from.timescale();
        EXPECT_EQ(converted.timescale(), row.timescale);
    }
}

TEST(MediaTime, ComparesAndAddsExactlyAcrossTimescales) {
    EXPECT_EQ(MediaTime(1, 3), MediaTime(200, 600));
    EXPECT_GT(MediaTime(1, 3), MediaTime(333, 1000));
    EXPECT_LT(MediaTime(-1, 3), MediaTime(-333, 1000));
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max() - 1;
    // Cross-multiplying these values would overflow 64 bits, yet the slightly smaller timescale
    // must still give the larger time.
    EXPECT_LT(MediaTime(big, 2'000'000'000), MediaTime(big, 1'999'999'999));

    const MediaTime sum = MediaTime(1, 600) + MediaTime(1, 44100);
    // 88200 is the least common multiple of 600 and 44100, so 1/600 is 147 units and 1/44100 is 2.
    EXPECT_EQ(sum.timescale(), 88200);
    EXPECT_EQ(sum.value(), 147 + 2);
    EXPECT_EQ(MediaTime(1, 2) - MediaTime(1, 3), MediaTime(1, 6));

    const MediaTimeRange range{MediaTime(600, 600), MediaTime(300, 600)};
    EXPECT_EQ(range.end(), MediaTime::seconds(1.5));
    // With start 1 s and duration 0.5 s, 1.499 s is inside, while 1.5 s (the end) and 0.998 s are
    // not.
    EXPECT_TRUE(range.contains(MediaTime(1, 1)));
    EXPECT_TRUE(range.contains(MediaTime(1499, 1000)));
    EXPECT_FALSE(range.contains(MediaTime(3, 2)));
    EXPECT_FALSE(range.contains(MediaTime(599, 600)));
}
