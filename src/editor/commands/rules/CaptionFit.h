#pragma once

#include "core/project/TextOverlay.h"

namespace norvo::editor {

// Keeps a caption on a timeline of `length` seconds: one that runs past the
// end is cut there. False when that leaves less than 0.1 s of it (it starts at
// or just before the end): it has no place on the timeline. A caption that
// ends in time is left as it is.
inline bool fitCaptionToTimeline(TextOverlay& caption, double length) {
    if (caption.start + caption.duration <= length) return true;
    caption.duration = length - caption.start;
    return caption.duration >= TextOverlay::minimumDuration;
}

} // namespace norvo::editor
