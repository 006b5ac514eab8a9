#pragma once

#include "core/project/TextOverlay.h"

#include <string>
#include <vector>

namespace norvo {

// Writes captions as SubRip text.
namespace SRTExporter {

// SubRip text and the captions it could not hold.
struct Document {
    std::string text;
    // The captions left out, in start order: those whose start or end is not
    // finite or lies so far out (past some 278,000 years) that SubRip times
    // no longer keep one millisecond apart, and those whose text is empty or
    // only white space. Every other caption reads back from `text` as a cue
    // with the same words.
    std::vector<Uuid> leftOut;
};

// The captions of the list (blocks with `isCaption`) as numbered cues in start
// order, one blank line between cues and one line feed at the end; empty text
// when no caption is written. Times are rounded to the millisecond, negative
// times written as zero, and a cue that would not end after its start ends one
// millisecond after it. Texts are written as stored, except that their line
// ends become line feeds and their blank lines (empty or only white space),
// which would end the cue, are left out.
Document string(const std::vector<TextOverlay>& texts);

} // namespace SRTExporter

} // namespace norvo
