#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>

namespace norvo::media {

// Thrown for a time that cannot be represented: not finite, overflowing, or
// with a timescale that is not positive.
class MediaTimeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A rational time: value / timescale seconds. Compositions use timescale 600.
// Conversions from seconds round half away from zero; every operation checks
// for overflow and throws MediaTimeError instead of wrapping.
class MediaTime {
public:
    static constexpr std::int32_t compositionTimescale = 600;

    constexpr MediaTime() = default;
    MediaTime(std::int64_t value, std::int32_t timescale);

    static MediaTime seconds(double seconds, std::int32_t timescale = compositionTimescale);
    static constexpr MediaTime zero() { return MediaTime(); }

    std::int64_t value() const { return value_; }
    std::int32_t timescale() const { return timescale_; }
    double seconds() const { return static_cast<double>(value_) / timescale_; }

    // The same instant at another timescale, rounded half away from zero.
    MediaTime converted(std::int32_t timescale) const;

    friend MediaTime operator+(MediaTime a, MediaTime b);
    friend MediaTime operator-(MediaTime a, MediaTime b);
    friend bool operator==(MediaTime a, MediaTime b);
    friend std::strong_ordering operator<=>(MediaTime a, MediaTime b);

private:
    std::int64_t value_ = 0;
    std::int32_t timescale_ = compositionTimescale;
};

// A half-open range [start, start + duration).
struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    MediaTime end() const { return start + duration; }
    bool contains(MediaTime t) const { return t >= start && t < end(); }
    friend bool operator==(const MediaTimeRange&, const MediaTimeRange&) = default;
};

} // namespace norvo::media
