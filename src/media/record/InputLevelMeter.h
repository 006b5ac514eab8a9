#pragma once

#include <cstdint>
#include <span>

namespace norvo::media {

// The loudness of incoming mono sound for a level meter: the RMS of each
// window of `windowFrames` samples, in decibels below full scale, shown as
// a level from 0 to 1.
class InputLevelMeter {
public:
    // 0.05 s at 48 kHz.
    static constexpr std::int64_t defaultWindowFrames = 2400;

    explicit InputLevelMeter(std::int64_t windowFrames = defaultWindowFrames);

    void add(std::span<const float> samples);
    // The level of the last whole window; 0 before the first one ends.
    double level() const { return level_; }
    // The RMS of the last whole window in dBFS (−infinity for silence).
    double decibels() const { return decibels_; }

    // min(max(10^(dB / 20), 0), 1); 0 for −infinity and NaN.
    static double levelOfDecibels(double decibels);

private:
    std::int64_t windowFrames_;
    std::int64_t framesInWindow_ = 0;
    double sumOfSquares_ = 0;
    double decibels_;
    double level_ = 0;
};

} // namespace norvo::media
