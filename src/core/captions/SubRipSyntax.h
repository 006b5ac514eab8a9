#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// The pieces of SubRip text that its reader and its writer share, so that
// what one writes is exactly what the other reads.
namespace SubRipSyntax {

// The largest number of milliseconds a cue time is written with: beyond it a
// double no longer holds every whole millisecond.
inline constexpr std::int64_t largestMilliseconds = std::int64_t{1} << 53;

// The text with every carriage return and line feed pair, and every other
// carriage return, turned into a line feed: the text itself when it holds no
// carriage return, else a copy made in `storage`.
std::string_view withLineFeeds(std::string_view text, std::string& storage);

// Seconds from a cue time such as "01:02:03,456": three colon-separated pieces
// (empty pieces dropped), each a plain decimal number with at most one sign and
// "," or "." as its point. Nothing when the text is no such time, a piece is
// too large to be finite, or the total is not finite. Works in time linear in
// the length of the text, whatever it holds.
std::optional<double> seconds(std::string_view time);

// "hh:mm:ss,mmm" for a whole number of milliseconds from 0 to
// `largestMilliseconds`; hours take as many digits as they need.
std::string timestamp(std::int64_t milliseconds);

} // namespace SubRipSyntax

} // namespace norvo
