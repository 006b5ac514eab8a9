/*
 * Keeps a time as an integer tick count over a positive timescale and does exact arithmetic on it.
 * Sums and differences move both operands to the least common multiple of their timescales.
 * Conversions from seconds or another timescale round half away from zero. Comparison
 * cross-multiplies, so equal instants are equal whatever their timescales, and every failure
 * raises MediaTimeError.
 */
#include "media/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace norvo::media {

namespace {

void checkTimescale(std::int32_t timescale) {
    if (timescale <= 0) throw MediaTimeError("timescale must be positive");
}

std::int64_t checkedRound(long double scaled) {
    if (!std::isfinite(scaled)) throw MediaTimeError("time is not finite");
    // 2.5 becomes 3 and -2.5 becomes -3.
    const long double rounded = scaled < 0 ? -std::floor(-scaled + 0.5L) : std::floor(scaled + 0.5L);
    constexpr long double limit = 9.2e18L; // inside int64 with room to spare
    if (rounded > limit || rounded < -limit) throw MediaTimeError("time out of range");
    return static_cast<std::int64_t>(rounded);
}

// a/ta compared or combined with b/tb on a common timescale, all checked.
std::int64_t rescaleExact(std::int64_t value, std::int32_t from, std::int32_t to) {
    std::int64_t result = 0;
    // `to` is the least common multiple here, so it is a multiple of `from` and the factor is
    // exact: 600 to 3000 gives 5.
    const std::int64_t factor = to / from;
    if (__builtin_mul_overflow(value, factor, &result)) throw MediaTimeError("time out of range");
    return result;
}

std::int32_t commonTimescale(std::int32_t a, std::int32_t b) {
    // Computed in 64 bits so the product cannot wrap before the range check; lcm(600, 1000) is
    // 3000.
    const std::int64_t lcm = std::lcm<std::int64_t>(a, b);
    if (lcm > std::numeric_limits<std::int32_t>::max()) throw MediaTimeError("timescales too far apart");
    return static_cast<std::int32_t>(lcm);
}

} // namespace

MediaTime::MediaTime(std::int64_t value, std::int32_t timescale) : value_(value), timescale_(timescale) {
    checkTimescale(timescale);
}

MediaTime MediaTime::seconds(double seconds, std::int32_t timescale) {
    checkTimescale(timescale);
    // 1.5 s at timescale 600 gives 900 ticks.
    return MediaTime(checkedRound(static_cast<long double>(seconds) * timescale), timescale);
}

MediaTime MediaTime::converted(std::int32_t timescale) const {
    checkTimescale(timescale);
    if (timescale == timescale_) return *this;
    // The multiply comes before the division: 900 at 600 converted to 1000 gives 1500, and 1 at 3
    // converted to 2 gives 0.667, rounded to 1.
    return MediaTime(checkedRound(static_cast<long double>(value_) * timescale / timescale_), timescale);
}

MediaTime operator+(MediaTime a, MediaTime b) {
    const std::int32_t scale = commonTimescale(a.timescale_, b.timescale_);
    std::int64_t sum = 0;
    if (__builtin_add_overflow(rescaleExact(a.value_, a.timescale_, scale), rescaleExact(b.value_, b.timescale_, scale),
                               &sum))
        throw MediaTimeError("time out of range");
    // 900/600 plus 1500/1000 becomes 4500 + 4500 at 3000, so 9000/3000; the common timescale is
    // kept, not reduced.
    return MediaTime(sum, scale);
}

MediaTime operator-(MediaTime a, MediaTime b) {
    const std::int32_t scale = commonTimescale(a.timescale_, b.timescale_);
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(rescaleExact(a.value_, a.timescale_, scale),
                               rescaleExact(b.value_, b.timescale_, scale), &difference))
        throw MediaTimeError("time out of range");
    return MediaTime(difference, scale);
}

std::strong_ordering operator<=>(MediaTime a, MediaTime b) {
    // Cross-multiplication in 128 bits never overflows.
    __extension__ typedef __int128 Wide;
    const Wide left = static_cast<Wide>(a.value_) * b.timescale_;
    const Wide right = static_cast<Wide>(b.value_) * a.timescale_;
    return left <=> right;
}

// 1/2 and 2/4 are equal even though their fields differ.
bool operator==(MediaTime a, MediaTime b) { return (a <=> b) == std::strong_ordering::equal; }

} // namespace norvo::media
