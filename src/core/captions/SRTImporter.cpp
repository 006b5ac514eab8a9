#include "core/captions/SRTImporter.h"

#include "core/captions/CaptionOrder.h"
#include "core/captions/SubRipSyntax.h"
#include "core/values/UnicodeText.h"

#include <cmath>
#include <optional>
#include <string>

namespace norvo::SRTImporter {

namespace {

constexpr std::string_view arrow = "-->";

// The line of the block that begins at `begin`, without its line feed.
std::string_view lineAt(std::string_view block, std::size_t begin) {
    const std::size_t end = block.find('\n', begin);
    return block.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

std::optional<TextOverlay> cue(std::string_view block, TextStylePreset style) {
    // The first line holding the arrow; lines before it (the cue number, stray
    // lines) are ignored.
    std::size_t lineStart = 0;
    std::string_view line = lineAt(block, 0);
    while (line.find(arrow) == std::string_view::npos) {
        lineStart += line.size() + 1;
        if (lineStart > block.size()) return std::nullopt;
        line = lineAt(block, lineStart);
    }

    const std::size_t arrowAt = line.find(arrow);
    if (line.find(arrow, arrowAt + arrow.size()) != std::string_view::npos) return std::nullopt;
    const auto start = SubRipSyntax::seconds(trimmedHorizontalWhitespace(line.substr(0, arrowAt)));
    const auto end = SubRipSyntax::seconds(trimmedHorizontalWhitespace(line.substr(arrowAt + arrow.size())));
    if (!start || !end || !(*end > *start) || !std::isfinite(*end - *start)) return std::nullopt;

    // Every line after the arrow line, line feeds kept.
    const std::size_t textStart = lineStart + line.size() + 1;
    const std::string_view text =
        trimmedWhitespaceAndNewlines(textStart < block.size() ? block.substr(textStart) : std::string_view());
    if (text.empty()) return std::nullopt;

    TextOverlay caption; // the starting values of a new text block
    caption.id = Uuid::random();
    caption.text = std::string(text);
    caption.start = *start;
    caption.duration = *end - *start;
    caption.isCaption = true;
    caption.apply(style);
    return caption;
}

} // namespace

std::vector<TextOverlay> overlays(std::string_view text, TextStylePreset style) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) text.remove_prefix(byteOrderMark.size());
    std::string storage;
    const std::string_view all = SubRipSyntax::withLineFeeds(text, storage);
    std::vector<TextOverlay> captions;
    // Cues are the blocks between blank lines (two line feeds in a row).
    for (std::size_t begin = 0; begin <= all.size();) {
        std::size_t end = all.find("\n\n", begin);
        if (end == std::string_view::npos) end = all.size();
        if (auto caption = cue(all.substr(begin, end - begin), style))
            captions.push_back(std::move(*caption));
        begin = end + 2;
    }
    sortByStart(captions);
    return captions;
}

} // namespace norvo::SRTImporter
