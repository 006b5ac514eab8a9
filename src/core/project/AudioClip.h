#pragma once

#include "core/project/EditLimits.h"
#include "core/project/SourceWindow.h"
#include "core/values/CutPieces.h"
#include "core/values/Uuid.h"

#include <optional>
#include <string>

namespace norvo {

// An independent audio clip: an added audio file, a voice-over, or sound
// detached from a scene.
struct AudioClip {
    static constexpr Limits volumeLimits{0, 1};

    Uuid id = Uuid::random();
    std::optional<Uuid> linkedSceneID;
    std::optional<Uuid> sourceSceneID; // the scene whose sound was detached into it
    std::string path;
    double sourceDuration = 0;
    double start = 0;
    double trimStart = 0;
    double trimEnd = 0;
    double playbackRate = 1; // playbackRateLimits
    double volume = 1;       // volumeLimits
    double fadeIn = 0;
    double fadeOut = 0;
    bool ducksMusic = true;

    // As the initialiser: raises lengths, start, trims and fades to at least
    // 0, clamps rate and volume, then `clamp()`. No linked scene.
    static AudioClip make(AudioClip fields);

    double duration() const { return timing().playedLength(); }
    SourceWindow window() const { return {path, sourceDuration, trimStart, trimEnd, playbackRate}; }
    // The window without the file: the one to compute lengths from.
    SourceTiming timing() const { return {sourceDuration, trimStart, trimEnd, playbackRate}; }
    double end() const { return start + duration(); }
    // What a fade set by hand may be: 0 up to half the clip, at most
    // `longestEditedFade`.
    Limits fadeLimits() const;

    // Keeps rate, volume and start in range, leaves at least 0.05 s of the
    // source between the trims (the start trim giving way first) and limits
    // each fade to half the clip.
    void clamp();

    // Cuts the clip at an offset from its start; none when either piece would
    // be shorter than 0.05 s (Cuts.cpp); `canSplit` tells whether it would.
    std::optional<CutPieces<AudioClip>> split(double offset) const;
    bool canSplit(double offset) const;

    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

} // namespace norvo
