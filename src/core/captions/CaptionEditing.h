#pragma once

#include "core/project/TextOverlay.h"
#include "core/values/CutPieces.h"

#include <optional>
#include <string>
#include <vector>

namespace norvo {

// Editing rules that apply to captions only (text blocks with `isCaption`).
namespace CaptionEditing {

// Cuts a caption at a time on the timeline and divides its words between the
// two pieces in proportion to the time, at least one word each. Nothing when
// the block is not a caption, has fewer than two words, or either piece would
// be shorter than 0.1 s.
std::optional<CutPieces<TextOverlay>> split(const TextOverlay& caption, double time);

// The first caption extended to the later end of the two, with both texts
// joined. Nothing unless both are captions, they differ in identity and the
// second does not start before the first.
std::optional<TextOverlay> merge(const TextOverlay& first, const TextOverlay& second);

// The first problem of a caption list as a message for the user, or nothing.
// Captions are numbered from 1 in start order.
std::optional<std::string> validationMessage(const std::vector<TextOverlay>& texts, double projectDuration);

} // namespace CaptionEditing

} // namespace norvo
