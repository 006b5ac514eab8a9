/*
 * Parses SubRip text into caption overlays. overlays strips a UTF-8 byte order mark, turns CRLF
 * and lone CR into LF, splits the text on blank lines, and lets cue turn each block into a caption
 * or skip it. A block needs a line with exactly one arrow, two valid times with the end after the
 * start, and non-empty text after that line. Any cue number is ignored, and the result is sorted
 * by start.
 */
#include "core/SRTImporter.h"

#include "core/CaptionOrder.h"
#include "core/UnicodeText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace norvo::SRTImporter {

namespace {

std::string normalizedLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            // CRLF becomes a single LF, so "a\r\nb" and "a\rb" both give "a\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The pieces between every occurrence of the separator, empty ones included.
std::vector<std::string_view> components(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, begin)) {
        // Example: "1::2" split on ":" gives "1", "", "2".
        pieces.push_back(text.substr(begin, at - begin));
        begin = at + separator.size();
    }
    // The last piece is always added, so an empty text gives one empty piece and a trailing
    // separator gives a final empty one.
    pieces.push_back(text.substr(begin));
    return pieces;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A plain decimal: an optional sign, digits with an optional fraction (or a
// fraction alone). Exponents, "inf" and "nan" are refused, as is a number too
// large to be finite.
std::optional<double> plainDecimal(std::string_view piece) {
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        const bool negative = piece.front() == '-';
        const auto magnitude = plainDecimal(piece.substr(1));
        // A sign applies only once: "--5" and "+-5" fail, and a bare "-" fails because nothing
        // follows it.
        if (!magnitude || piece.size() < 2 || piece[1] == '+' || piece[1] == '-') return std::nullopt;
        return negative ? -*magnitude : *magnitude;
    }
    std::size_t digits = 0;
    std::size_t points = 0;
    for (char c : piece) {
        if (isDigit(c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    // Refuses "." alone and "1.2.3".
    if (digits == 0 || points > 1) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(piece.data(), piece.data() + piece.size(), value, std::chars_format::fixed);
    // from_chars must consume the whole piece, and a value that overflows to infinity is refused.
    if (error != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "hh:mm:ss,mmm" and looser forms: three colon-separated pieces.
std::optional<double> time(std::string_view part) {
    std::string text(part);
    // The comma before the milliseconds becomes a decimal point, so "00:01:02,500" reads as 0 ×
    // 3600 + 1 × 60 + 2.5 = 62.5 seconds.
    for (char& c : text)
        if (c == ',') c = '.';
    std::vector<double> values;
    for (std::string_view piece : components(text, ":")) {
        // Empty pieces are skipped, so "01::02:03" still yields three values.
        if (piece.empty()) continue;
        const auto value = plainDecimal(piece);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    // Exactly three values are required, so "01:02,500" with only two is refused.
    if (values.size() != 3) return std::nullopt;
    const double seconds = values[0] * 3600 + values[1] * 60 + values[2];
    if (!std::isfinite(seconds)) return std::nullopt;
    return seconds;
}

std::optional<TextOverlay> cue(std::string_view block, TextStylePreset style) {
    const std::vector<std::string_view> lines = components(block, "\n");
    std::size_t arrowLine = 0;
    // Lines before the first arrow, such as the cue number, are ignored.
    while (arrowLine < lines.size() && lines[arrowLine].find("-->") == std::string_view::npos)
        ++arrowLine;
    if (arrowLine == lines.size()) return std::nullopt;

    const std::vector<std::string_view> parts = components(lines[arrowLine], "-->");
    // A line with two arrows splits into three parts, and the block is dropped.
    if (parts.size() != 2) return std::nullopt;
    const auto start = time(trimmedHorizontalWhitespace(parts[0]));
    const auto end = time(trimmedHorizontalWhitespace(parts[1]));
    // Zero-length and reversed cues are dropped, and the last check guards against end minus start
    // overflowing. Example: "00:00:01,000 --> 00:00:03,500" gives start 1 and duration 2.5.
    if (!start || !end || !(*end > *start) || !std::isfinite(*end - *start)) return std::nullopt;

    std::string body;
    for (std::size_t i = arrowLine + 1; i < lines.size(); ++i) {
        // Body lines are joined with line feeds, with none before the first.
        if (i > arrowLine + 1) body += '\n';
        body += lines[i];
    }
    // Whitespace and blank lines around the text are trimmed, and a cue with nothing left is
    // dropped.
    const std::string_view text = trimmedWhitespaceAndNewlines(body);
    if (text.empty()) return std::nullopt;

    TextOverlay caption; // the starting values of a new text block
    caption.id = Uuid::random();
    caption.text = std::string(text);
    caption.start = *start;
    caption.duration = *end - *start;
    caption.isCaption = true;
    // The style is applied after the timing and text are set.
    caption.apply(style);
    return caption;
}

} // namespace

std::vector<TextOverlay> overlays(std::string_view text, TextStylePreset style) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // The mark is removed only at the very start of the text.
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) text.remove_prefix(byteOrderMark.size());
    const std::string normalized = normalizedLineEnds(text);
    std::vector<TextOverlay> captions;
    // Splitting happens after normalisation, so CRLF blank lines also separate cues. With three
    // line feeds the next block starts with an empty line, which cue skips while looking for the
    // arrow.
    for (std::string_view block : components(normalized, "\n\n"))
        if (auto caption = cue(block, style)) captions.push_back(std::move(*caption));
    // Equal starts keep their order from the file.
    sortByStart(captions);
    return captions;
}

} // namespace norvo::SRTImporter
