/*
 * Implements MediaTime's arithmetic on exact integers: every product is formed in 128 bits and
 * narrowed back through checkedNarrow, which throws instead of wrapping. Addition and subtraction
 * first move both operands to the least common multiple of their timescales. Comparison
 * cross-multiplies, so no common timescale is needed there. Conversions from doubles or other
 * timescales round half away from zero.
 */
#include "media/composition/MediaTime.h"

#include "media/composition/WideInteger.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace norvo::media {

namespace {

void checkTimescale(std::int32_t timescale) {
    if (timescale <= 0) throw MediaTimeError("timescale must be positive");
}

std::int64_t checkedNarrow(Wide value) {
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        throw MediaTimeError("time out of range");
    return static_cast<std::int64_t>(value);
}

// numerator / 2^shift, rounded half away from zero, exactly.
Wide shiftRightRounded(Wide numerator, int shift) {
    if (shift == 0) return numerator;
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    // This bound also keeps the shifts below the 128-bit width of Wide.
    if (shift > 120) return 0; // magnitudes here stay below 2^100
    Wide quotient = magnitude >> shift;
    const Wide remainder = magnitude - (quotient << shift);
    // Rounds up when the dropped bits are at least half of 2^shift: 5 shifted right by 1 leaves 2
    // with remainder 1, giving 3.
    if (remainder >= (Wide(1) << (shift - 1))) ++quotient;
    return negative ? -quotient : quotient;
}

// numerator / denominator (positive), rounded half away from zero, exactly.
Wide divideRounded(Wide numerator, Wide denominator) {
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    Wide quotient = magnitude / denominator;
    // 7 / 2 leaves 3 with remainder 1; twice the remainder reaches 2, so 4.
    if (2 * (magnitude % denominator) >= denominator) ++quotient;
    return negative ? -quotient : quotient;
}

// seconds × timescale rounded half away from zero, computed exactly from the
// binary value of the double (53-bit mantissa × 31-bit timescale fits in 128 bits).
std::int64_t exactScaledRound(double seconds, std::int32_t timescale) {
    if (!std::isfinite(seconds)) throw MediaTimeError("time is not finite");
    if (seconds == 0) return 0;
    int exponent = 0;
    const double fraction = std::frexp(seconds, &exponent); // seconds = fraction × 2^exponent
    // frexp puts the fraction in [0.5, 1), so scaling it by 2^53 gives the whole 53-bit mantissa
    // exactly, and exponent − 53 keeps seconds = mantissa × 2^exponent. For 1.5 s at 600: mantissa
    // 3·2^51, exponent −52, scaled 3·2^51·600, shifted right by 52 to give 900.
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const Wide scaled = static_cast<Wide>(mantissa) * timescale; // |scaled| < 2^84
    if (exponent >= 0) {
        // Exponents above 40 are rejected so that the left shift stays inside 128 bits.
        if (exponent > 40) throw MediaTimeError("time out of range");
        return checkedNarrow(scaled * (Wide(1) << exponent));
    }
    return checkedNarrow(shiftRightRounded(scaled, -exponent));
}

// value at timescale `from` expressed at the timescale `to`, which is a multiple of it.
std::int64_t rescaleExact(std::int64_t value, std::int32_t from, std::int32_t to) {
    // Exact only because `to` is a multiple of `from`, as the LCM from commonTimescale always is.
    return checkedNarrow(static_cast<Wide>(value) * (to / from));
}

std::int32_t commonTimescale(std::int32_t a, std::int32_t b) {
    // The LCM is formed in 64 bits, so it cannot overflow before the check: 600 and 44100 give
    // 88200.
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
    return MediaTime(exactScaledRound(seconds, timescale), timescale);
}

MediaTime MediaTime::converted(std::int32_t timescale) const {
    checkTimescale(timescale);
    if (timescale == timescale_) return *this;
    // 1/30 converted to 600 gives 1 × 600 / 30 = 20.
    return MediaTime(checkedNarrow(divideRounded(static_cast<Wide>(value_) * timescale, timescale_)),
                     timescale);
}

MediaTime operator+(MediaTime a, MediaTime b) {
    const std::int32_t scale = commonTimescale(a.timescale_, b.timescale_);
    // Both rescaled values fit in 64 bits, but their sum can exceed that range, so it is added in
    // Wide and then narrowed.
    const Wide sum = static_cast<Wide>(rescaleExact(a.value_, a.timescale_, scale)) +
                     rescaleExact(b.value_, b.timescale_, scale);
    return MediaTime(checkedNarrow(sum), scale);
}

MediaTime operator-(MediaTime a, MediaTime b) {
    const std::int32_t scale = commonTimescale(a.timescale_, b.timescale_);
    const Wide difference = static_cast<Wide>(rescaleExact(a.value_, a.timescale_, scale)) -
                            rescaleExact(b.value_, b.timescale_, scale);
    return MediaTime(checkedNarrow(difference), scale);
}

std::strong_ordering operator<=>(MediaTime a, MediaTime b) {
    // Cross-multiplication in 128 bits never overflows.
    const Wide left = static_cast<Wide>(a.value_) * b.timescale_;
    const Wide right = static_cast<Wide>(b.value_) * a.timescale_;
    return left <=> right;
}

bool operator==(MediaTime a, MediaTime b) {
    // Equality compares instants, not representations: 1/30 and 20/600 cross-multiply to 600 each
    // and are equal.
    return (a <=> b) == std::strong_ordering::equal;
}

} // namespace norvo::media
