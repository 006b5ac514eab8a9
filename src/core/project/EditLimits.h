#pragma once

namespace norvo {

// Limits the editing controls share across elements.

// The longest sound fade set by hand, however long the scene, clip or music.
inline constexpr double longestEditedFade = 10;

} // namespace norvo
