#pragma once

#include "core/project/EditLimits.h"
#include "core/project/SourceWindow.h"
#include "core/values/Clamp.h"

#include <string>

namespace norvo {

// The project's one music bed.
struct MusicTrack {
    // The volume the controls set; a file may hold a louder one, kept until a
    // control writes it.
    static constexpr Limits editedVolumeLimits{0, 1};
    static constexpr Limits duckingLevelLimits{0, 1};
    // What a fade set by hand may be before the music's rules halve it to
    // what plays.
    static constexpr Limits fadeLimits{0, longestEditedFade};

    std::string path;
    double sourceDuration = 0;
    double start = 0;
    double trimStart = 0;
    double trimEnd = 0;
    double volume = 0.65; // not limited; editedVolumeLimits by hand
    double fadeIn = 0.5;
    double fadeOut = 2;
    bool loop = true;
    bool duckingEnabled = false;
    double duckingLevel = 0.25; // duckingLevelLimits

    // As the initialiser: raises source length and start to 0, limits the
    // trims as `clampTrims()` and the ducking level to 0…1.
    static MusicTrack make(MusicTrack fields);

    // The stretch of its file the music plays, always at rate 1.
    SourceWindow window() const { return {path, sourceDuration, trimStart, trimEnd, 1}; }
    // The window without the file: the one to compute lengths from.
    SourceTiming timing() const { return {sourceDuration, trimStart, trimEnd, 1}; }
    // How long the music plays in a project of the given length.
    double timelineDuration(double projectDuration) const;
    // Leaves at least 0.05 s of a non-empty source between the trims.
    void clampTrims();

    friend bool operator==(const MusicTrack&, const MusicTrack&) = default;
};

} // namespace norvo
