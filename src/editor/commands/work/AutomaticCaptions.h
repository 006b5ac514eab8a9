#pragma once

#include "core/project/TextOverlay.h"
#include "editor/speech/CaptionSegment.h"

#include <QString>

#include <vector>

namespace norvo::editor {

class AppModel;

// Captions made from the project's own sound: every audible scene and audio
// clip is transcribed on this computer, its words are moved to the timeline
// and grouped into short lines, and the lines replace the project's captions
// in one commit without a preview rebuild.
class AutomaticCaptions {
public:
    // Where one source's words come from in its file and where they go.
    struct SourceRange {
        double trimStart = 0; // the range used, in file seconds
        double rangeEnd = 0;
        double place = 0;        // timeline time of the range's start
        double playbackRate = 1; // file seconds per timeline second
    };

    static constexpr double longestPause = 0.6;   // seconds between two words of one line
    static constexpr int longestLine = 8;         // words
    static constexpr double longestSpan = 2.4;    // seconds from a line's first word to its last word's end
    static constexpr double holdAfterLine = 0.18; // seconds a line stays after its last word
    static constexpr double shortestLine = 0.35;  // seconds

    explicit AutomaticCaptions(AppModel& model) : model_(model) {}

    // Starts the caption job, after asking to replace existing captions. Does
    // nothing without scenes, while media load or while a caption job runs.
    // The job's outcome goes to the status line or the error alert; cancel it
    // through `Captions::cancelTranscription`.
    void transcribeProject();

    // The words of a source that fall in its range, moved to the timeline and
    // clipped to the range, in transcript order. Words with a time that is not
    // finite, and every word of a range that is not, are left out.
    static std::vector<CaptionSegment> timelineWords(const std::vector<CaptionSegment>& words,
                                                     const SourceRange& range);

    // Groups a source's timeline words into caption blocks in start order: a
    // line ends after a pause over 0.6 s, at a word ending a sentence, at 8
    // words, or once it spans 2.4 s. A line lasts 0.18 s past its last word,
    // at least 0.35 s, but never past `limit`, where the source ends, nor past
    // the start of the next line; lines under 0.1 s are dropped. The blocks
    // have the caption style and no link.
    static std::vector<TextOverlay> captionOverlays(const std::vector<CaptionSegment>& words, double limit);

    // Ends every caption no later than the next one in start order begins, so
    // that no two are shown at once; a caption left shorter than 0.1 s is
    // dropped. The others keep their order in the list.
    static void endBeforeNext(std::vector<TextOverlay>& captions);

    // The status texts of a job.
    static QString progressText();
    static QString cancelledText();
    static QString createdText(int captions, int failedFiles);

private:
    bool confirmReplacingCaptions() const;

    AppModel& model_;
};

} // namespace norvo::editor
