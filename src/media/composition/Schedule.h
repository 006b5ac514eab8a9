#pragma once

#include "media/composition/MediaTime.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace norvo::media {

// Linear interpolation of the numbers a schedule ramps: `fraction` 0 gives
// `from`, 1 gives `to`. Other value types supply their own `interpolate` next to
// their definition (found by argument-dependent lookup).
inline float interpolate(float from, float to, double fraction) {
    return static_cast<float>(from + (static_cast<double>(to) - from) * fraction);
}
inline double interpolate(double from, double to, double fraction) {
    return from + (to - from) * fraction;
}

// How far `t` lies into `range`, from 0 at its start to 1 at its end; exact
// rational arithmetic, rounded only in the final division.
double fractionInto(MediaTimeRange range, MediaTime t);

// A property's values over time, recorded as commands and resolved on demand.
//
// `set(value, at)` fixes a value at an instant; `ramp(from, to, range)` moves it
// linearly from `from` at the range's start to `to` at its end. A ramp covers
// [start, end); a set, or a ramp of zero duration, covers just its instant.
//
// The value at time t:
//  1. of the commands that cover t, the one that starts latest wins, and of equal
//     starts the one issued last; a ramp gives its interpolated value there;
//  2. where none covers t, the command that ended most recently before or at t
//     holds its final value (of equal ends, the one issued last);
//  3. before any command has started, the schedule's default.
// So a ramp holds its end value after it ends until another command takes over.
template <typename T> class Schedule {
public:
    struct Command {
        enum class Kind { set, ramp };
        Kind kind = Kind::set;
        T from{};
        T to{};
        MediaTimeRange range; // a set has duration zero

        friend bool operator==(const Command&, const Command&) = default;
    };

    explicit Schedule(T defaultValue = T{}) : default_(defaultValue) {}

    void set(const T& value, MediaTime at) {
        commands_.push_back({Command::Kind::set, value, value, {at, MediaTime::zero()}});
    }

    // Throws std::invalid_argument for a range of negative duration.
    void ramp(const T& from, const T& to, MediaTimeRange range) {
        if (range.duration < MediaTime::zero()) throw std::invalid_argument("ramp with a negative duration");
        commands_.push_back({Command::Kind::ramp, from, to, range});
    }

    const std::vector<Command>& commands() const { return commands_; }
    const T& defaultValue() const { return default_; }
    bool empty() const { return commands_.empty(); }

    T valueAt(MediaTime t) const {
        const Command* covering = nullptr;
        const Command* ended = nullptr;
        MediaTime endedAt;
        for (const Command& command : commands_) {
            const MediaTime start = command.range.start;
            if (t < start) continue;
            const MediaTime end = command.range.end();
            const bool instant = command.range.duration == MediaTime::zero();
            if (instant ? t == start : t < end) {
                if (covering == nullptr || start >= covering->range.start) covering = &command;
            } else if (ended == nullptr || end >= endedAt) {
                ended = &command;
                endedAt = end;
            }
        }
        if (covering != nullptr) {
            if (covering->range.duration == MediaTime::zero()) return covering->to;
            return interpolate(covering->from, covering->to, fractionInto(covering->range, t));
        }
        if (ended != nullptr) return ended->to;
        return default_;
    }

    friend bool operator==(const Schedule&, const Schedule&) = default;

private:
    T default_;
    std::vector<Command> commands_;
};

} // namespace norvo::media
