#pragma once

#include "core/TextOverlay.h"

#include <string>
#include <vector>

namespace norvo {

// Writes captions as SubRip text.
namespace SRTExporter {

// The captions of the list (blocks with `isCaption`) as numbered cues in start
// order, one blank line between cues and one line feed at the end; the empty
// string when the list holds no caption. Texts are written as stored.
std::string string(const std::vector<TextOverlay>& texts);

} // namespace SRTExporter

} // namespace norvo
