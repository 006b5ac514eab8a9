// The pure steps of automatic captions: moving a source's words to the
// timeline and grouping them into caption lines.

#include "editor/commands/work/AutomaticCaptions.h"

#include "core/captions/CaptionOrder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace norvo::editor {

namespace {

// A caption block as automatic captions make it.
TextOverlay captionBlock(std::string text, double start, double duration) {
    // Every automatic caption shares these fixed settings; the caption preset is then applied over
    // them.
    TextOverlay block = TextOverlay::make({
        .text = std::move(text),
        .start = start,
        .duration = duration,
        .rotation = 0,
        .fontName = "System",
        .strokeColor = RGBAColor::black(),
        .strokeWidth = 0,
        .tracking = 0,
        .lineSpacing = 0,
        .cornerRadius = 18,
        .animation = TextAnimation::fade,
        .isCaption = true,
    });
    block.apply(TextStylePreset::caption);
    return block;
}

bool endsSentence(const std::string& word) {
    // Only the last character counts, so a word ending in a quote after the full stop does not end
    // a sentence.
    return !word.empty() && (word.back() == '.' || word.back() == '!' || word.back() == '?');
}

// The words of one line while it is being filled.
struct Line {
    std::string text;
    int words = 0;
    double start = 0;
    double end = 0;

    void add(const CaptionSegment& word) {
        // A line starts at its first word's timestamp; the caller sets end after each add.
        if (words == 0) start = word.timestamp;
        if (words > 0) text += ' ';
        text += word.text;
        ++words;
    }
};

} // namespace

std::vector<CaptionSegment> AutomaticCaptions::timelineWords(const std::vector<CaptionSegment>& words,
                                                             const SourceRange& range) {
    std::vector<CaptionSegment> placed;
    // A range with any non-finite value or a rate that is not positive gives no words, because
    // positions could not be computed or would divide by zero.
    if (!std::isfinite(range.trimStart) || !std::isfinite(range.rangeEnd) || !std::isfinite(range.place) ||
        !std::isfinite(range.playbackRate) || !(range.playbackRate > 0))
        return placed;
    for (const CaptionSegment& word : words) {
        if (!std::isfinite(word.timestamp) || !std::isfinite(word.duration)) continue;
        // The word is clipped to the range in file time before it is converted.
        const double from = std::max(word.timestamp, range.trimStart);
        const double to = std::min(word.timestamp + word.duration, range.rangeEnd);
        // Words wholly outside the range, or touching it only at an edge, have no length left and
        // are dropped.
        if (!(to > from)) continue;
        // Example: with trimStart 10, rangeEnd 20, place 4 and rate 2, a word at 12 s lasting 1 s
        // lands at 4 + 2/2 = 5 s on the timeline and lasts 0.5 s.
        placed.push_back({word.text, range.place + (from - range.trimStart) / range.playbackRate,
                          (to - from) / range.playbackRate});
    }
    return placed;
}

std::vector<TextOverlay> AutomaticCaptions::captionOverlays(const std::vector<CaptionSegment>& words,
                                                            double limit) {
    // Words without a finite time could not be ordered; they have no place anyway.
    std::vector<CaptionSegment> ordered;
    std::copy_if(words.begin(), words.end(), std::back_inserter(ordered), [](const CaptionSegment& word) {
        return std::isfinite(word.timestamp) && std::isfinite(word.duration);
    });
    // The sort is stable, so words with equal timestamps keep transcript order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CaptionSegment& a, const CaptionSegment& b) {
        return a.timestamp < b.timestamp;
    });

    std::vector<TextOverlay> captions;
    Line line;
    const auto closeLine = [&] {
        // Example: a line from 1.0 to 1.1 with limit 5 lasts max(1.1 + 0.18 - 1.0, 0.35) = 0.35 s;
        // with limit 1.2 it lasts 0.2 s.
        const double duration =
            std::min(limit - line.start, std::max(line.end + holdAfterLine - line.start, shortestLine));
        // A line cut short by the limit can fall under the minimum, and it is then dropped.
        if (duration >= TextOverlay::minimumDuration)
            captions.push_back(captionBlock(std::move(line.text), line.start, duration));
        // Reset so the next word starts a fresh line, even when the closed line was dropped.
        line = Line();
    };
    for (const CaptionSegment& word : ordered) {
        // Words are in start order, so once one starts at or past the limit, every later word is
        // skipped too.
        if (!(word.timestamp < limit)) continue;
        // The pause is measured from the line's clipped end to the next word's start.
        if (line.words > 0 && word.timestamp - line.end > longestPause) closeLine();
        line.add(word);
        // Clipped to the limit, so a word running past the end of the source cannot stretch its
        // line past it.
        line.end = std::min(word.timestamp + word.duration, limit);
        // Example: eight words spoken within one second close the line at the eighth, even without
        // punctuation.
        if (endsSentence(word.text) || line.words >= longestLine || line.end - line.start >= longestSpan)
            closeLine();
    }
    // The last line is closed even when no rule ended it.
    if (line.words > 0) closeLine();
    // The hold time or shortestLine can push a line past the next line's start; this trims it
    // back.
    endBeforeNext(captions);
    return captions;
}

void AutomaticCaptions::endBeforeNext(std::vector<TextOverlay>& captions) {
    // Pointers let the captions be trimmed in start order while the vector keeps its own order.
    std::vector<TextOverlay*> byStart;
    for (TextOverlay& caption : captions)
        byStart.push_back(&caption);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const TextOverlay* a, const TextOverlay* b) { return startsBefore(*a, *b); });
    for (std::size_t i = 0; i + 1 < byStart.size(); ++i) {
        TextOverlay& caption = *byStart[i];
        // Example: captions starting at 1.0 and 1.3, the first lasting 0.5, leave the first 0.3
        // long.
        caption.duration = std::min(caption.duration, byStart[i + 1]->start - caption.start);
    }
    std::erase_if(captions, [](const TextOverlay& caption) {
        // Written as !(>=) so that a NaN duration is removed as well.
        return !(caption.duration >= TextOverlay::minimumDuration);
    });
}

} // namespace norvo::editor
