#pragma once

#include "core/values/Clamp.h"

#include <algorithm>
#include <string>

namespace norvo {

// How much of a media file plays and how fast, without naming the file: what
// lengths and durations are computed from. It is cheap to make whatever the
// file's path, so placements and durations never copy a path.
struct SourceTiming {
    // However it is trimmed, a source plays at least this much of its file.
    static constexpr double shortestLength = 0.05;

    double sourceDuration = 0;
    double trimStart = 0;
    double trimEnd = 0;
    double playbackRate = 1;

    // What the trims leave of the file, as stored: it may be shorter than
    // `shortestLength`, even negative.
    double span() const { return sourceDuration - trimStart - trimEnd; }
    // What plays of the file, before the rate: the span, at least
    // `shortestLength`.
    double length() const { return std::max(span(), shortestLength); }
    // How long the length plays at the rate.
    double playedLength() const { return length() / playbackRate; }
    // The second of the file where the end trim stops it.
    double end() const { return sourceDuration - trimEnd; }

    friend bool operator==(const SourceTiming&, const SourceTiming&) = default;
};

// The stretch of a media file that a scene, an audio clip or the music plays:
// the file, its length, what is cut from either end and how fast it plays (1
// for the music).
struct SourceWindow {
    static constexpr double shortestLength = SourceTiming::shortestLength;

    std::string path;
    double sourceDuration = 0;
    double trimStart = 0;
    double trimEnd = 0;
    double playbackRate = 1;

    SourceTiming timing() const { return {sourceDuration, trimStart, trimEnd, playbackRate}; }
    double span() const { return timing().span(); }
    double length() const { return timing().length(); }
    double playedLength() const { return timing().playedLength(); }
    double end() const { return timing().end(); }

    friend bool operator==(const SourceWindow&, const SourceWindow&) = default;
};

// How fast a scene or an audio clip plays its source.
inline constexpr Limits playbackRateLimits{0.5, 2};

} // namespace norvo
