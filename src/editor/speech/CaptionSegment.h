#pragma once

#include <string>

namespace norvo::editor {

// One recognised word with its time. Straight from the transcriber, the time
// counts from the start of the media file, the text is trimmed and never
// empty, and the duration is at least SpeechTranscriber::minimumWordDuration;
// caption generation reuses the type for words moved to timeline time, where
// those bounds need not hold.
struct CaptionSegment {
    std::string text;
    double timestamp = 0; // seconds
    double duration = 0;  // seconds

    friend bool operator==(const CaptionSegment&, const CaptionSegment&) = default;
};

} // namespace norvo::editor
