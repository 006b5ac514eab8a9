#include "core/captions/SRTExporter.h"

#include "core/captions/CaptionOrder.h"
#include "core/captions/SubRipSyntax.h"
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace norvo::SRTExporter {

namespace {

// Whole milliseconds, rounded half away from zero, with negative times as 0;
// nothing for a time that is not finite or is beyond the largest written.
std::optional<std::int64_t> milliseconds(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    if (seconds <= 0) return 0;
    const double ms = std::round(seconds * 1000);
    if (!(ms <= static_cast<double>(SubRipSyntax::largestMilliseconds))) return std::nullopt;
    return static_cast<std::int64_t>(ms);
}

// The timing line of a cue, or nothing when its times cannot be written so
// that a reader finds the end after the start.
std::optional<std::string> timingLine(const TextOverlay& caption) {
    const auto start = milliseconds(caption.start);
    const auto end = milliseconds(caption.start + caption.duration);
    if (!start || !end) return std::nullopt;
    const std::int64_t shownEnd = std::max(*end, *start + 1);
    if (shownEnd > SubRipSyntax::largestMilliseconds) return std::nullopt;
    const std::string startText = SubRipSyntax::timestamp(*start);
    const std::string endText = SubRipSyntax::timestamp(shownEnd);
    // Near the largest time a reader adding up hours, minutes and seconds in
    // doubles can no longer tell one millisecond apart: check what it reads.
    const auto readStart = SubRipSyntax::seconds(startText);
    const auto readEnd = SubRipSyntax::seconds(endText);
    if (!readStart || !readEnd || !(*readEnd > *readStart)) return std::nullopt;
    return startText + " --> " + endText;
}

// The text as cue lines: line feeds only, and no blank line, which would end
// the cue early and cut the rest of the text from it.
std::string cueLines(std::string_view text) {
    std::string storage;
    const std::string_view lines = SubRipSyntax::withLineFeeds(text, storage);
    std::string result;
    result.reserve(lines.size());
    std::size_t begin = 0;
    while (begin <= lines.size()) {
        std::size_t end = lines.find('\n', begin);
        if (end == std::string_view::npos) end = lines.size();
        const std::string_view line = lines.substr(begin, end - begin);
        if (!trimmedWhitespaceAndNewlines(line).empty()) {
            if (!result.empty()) result += '\n';
            result += line;
        }
        begin = end + 1;
    }
    return result;
}

} // namespace

Document string(const std::vector<TextOverlay>& texts) {
    std::vector<TextOverlay> captions;
    for (const auto& text : texts)
        if (text.isCaption) captions.push_back(text);
    sortByStart(captions);
    Document document;
    std::size_t written = 0;
    for (const TextOverlay& caption : captions) {
        const auto timing = timingLine(caption);
        const std::string lines = cueLines(caption.text);
        if (!timing || lines.empty()) {
            document.leftOut.push_back(caption.id);
            continue;
        }
        if (written > 0) document.text += "\n\n";
        document.text += std::to_string(++written) + "\n" + *timing + "\n" + lines;
    }
    if (written > 0) document.text += '\n';
    return document;
}

} // namespace norvo::SRTExporter
