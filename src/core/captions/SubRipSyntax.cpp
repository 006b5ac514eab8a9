/*
 * Reads and writes SubRip cue times and normalises line ends. seconds splits a time on colons and
 * reads each piece with a strict decimal parser that takes a comma as the point; timestamp writes
 * whole milliseconds back in that shape.
 */
#include "core/captions/SubRipSyntax.h"

#include "core/values/NumericCharacters.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace norvo::SubRipSyntax {

namespace {

// A plain decimal: one optional sign, then digits with an optional fraction
// (or a fraction alone), its point written "." or ",". Exponents, "inf",
// "nan", a second sign and a number too large to be finite are refused.
std::optional<double> plainDecimal(std::string_view piece) {
    // from_chars takes no '+', so any sign is removed here and reapplied at the end.
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    std::size_t digits = 0;
    std::size_t points = 0;
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (isAsciiDigit(piece[i])) {
            ++digits;
        } else if (piece[i] == '.' || piece[i] == ',') {
            ++points;
            if (piece[i] == ',') comma = i;
        } else {
            return std::nullopt;
        }
    }
    // This refuses a bare sign or point, and a second point of either kind, as in "1.2,3".
    if (digits == 0 || points > 1) return std::nullopt;
    std::string withPoint;
    // from_chars reads only '.', so a comma is replaced in a copy that piece then views.
    if (comma != std::string_view::npos) {
        withPoint.assign(piece);
        withPoint[comma] = '.';
        piece = withPoint;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(piece.data(), piece.data() + piece.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::string_view withLineFeeds(std::string_view text, std::string& storage) {
    std::size_t at = text.find('\r');
    if (at == std::string_view::npos) return text;
    storage.clear();
    storage.reserve(text.size());
    std::size_t begin = 0;
    for (; at != std::string_view::npos; at = text.find('\r', begin)) {
        storage.append(text.substr(begin, at - begin));
        storage += '\n';
        begin = at + 1;
        // Skipping a following line feed makes "\r\n" one line feed, like a lone "\r".
        if (begin < text.size() && text[begin] == '\n') ++begin;
    }
    storage.append(text.substr(begin));
    return storage;
}

std::optional<double> seconds(std::string_view time) {
    double values[3];
    std::size_t count = 0;
    for (std::size_t begin = 0; begin <= time.size();) {
        std::size_t end = time.find(':', begin);
        if (end == std::string_view::npos) end = time.size();
        // Empty pieces are skipped, so "1::2:3" counts three; a fourth non-empty piece stops the
        // scan at once.
        if (end > begin) {
            if (count == 3) return std::nullopt;
            const auto value = plainDecimal(time.substr(begin, end - begin));
            if (!value) return std::nullopt;
            values[count++] = *value;
        }
        begin = end + 1;
    }
    if (count != 3) return std::nullopt;
    // Example: "01:02:03,456" gives 3600 + 120 + 3.456 = 3723.456; pieces are not range-checked,
    // so "0:90:0" reads as 5400.
    const double total = values[0] * 3600 + values[1] * 60 + values[2];
    if (!std::isfinite(total)) return std::nullopt;
    return total;
}

// Hours never wrap: 90,061,001 ms gives "25:01:01,001".
std::string timestamp(std::int64_t ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ",%03" PRId64, ms / 3600000,
                  (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    return text;
}

} // namespace norvo::SubRipSyntax
