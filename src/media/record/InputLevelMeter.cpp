/*
 * Adds squared samples across calls and, each time a window fills, turns the window's RMS into
 * decibels and a 0 to 1 level. A partly filled window carries over to the next call.
 */
#include "media/record/InputLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvo::media {

// Held at least 1, so each window has a sample and the division by windowFrames_ is never by zero.
InputLevelMeter::InputLevelMeter(std::int64_t windowFrames)
    : windowFrames_(std::max<std::int64_t>(windowFrames, 1)),
      decibels_(-std::numeric_limits<double>::infinity()) {}

void InputLevelMeter::add(std::span<const float> samples) {
    for (const float sample : samples) {
        // Measured as written: clipped to full scale, NaN as silence.
        const double value = std::isnan(sample) ? 0.0 : std::clamp(static_cast<double>(sample), -1.0, 1.0);
        sumOfSquares_ += value * value;
        if (++framesInWindow_ < windowFrames_) continue;
        // A window of 0.5 throughout gives RMS 0.5, about −6.02 dB, and level 0.5.
        const double rms = std::sqrt(sumOfSquares_ / static_cast<double>(windowFrames_));
        decibels_ = rms > 0 ? 20 * std::log10(rms) : -std::numeric_limits<double>::infinity();
        level_ = levelOfDecibels(decibels_);
        framesInWindow_ = 0;
        sumOfSquares_ = 0;
    }
}

double InputLevelMeter::levelOfDecibels(double decibels) {
    if (std::isnan(decibels)) return 0;
    return std::min(std::max(std::pow(10.0, decibels / 20), 0.0), 1.0);
}

} // namespace norvo::media
