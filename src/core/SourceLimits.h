#pragma once

#include "core/Clamp.h"

namespace norvo {

// Limits shared by everything that plays a stretch of a media file: scenes,
// audio clips and the music.

// However it is trimmed, a source plays at least this much of its file.
inline constexpr double shortestSourceRange = 0.05;
// How fast a scene or an audio clip plays its source.
inline constexpr Limits playbackRateLimits{0.5, 2};

} // namespace norvo
