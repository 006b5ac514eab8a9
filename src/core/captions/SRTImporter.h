#pragma once

#include "core/project/Presets.h"
#include "core/project/TextOverlay.h"

#include <string_view>
#include <vector>

namespace norvo {

// Reads SubRip text into caption text blocks.
namespace SRTImporter {

// One caption per well-formed cue, in the given style, sorted by start (cues
// of equal start keep their file order). Malformed cues, and cues whose times
// are not finite plain decimal numbers, are skipped one by one; the result may
// be empty. A leading byte-order mark is ignored. Callers check the bytes with
// `isValidUtf8` first: this function never fails.
std::vector<TextOverlay> overlays(std::string_view text, TextStylePreset style);

} // namespace SRTImporter

} // namespace norvo
