#pragma once

#include "core/values/Uuid.h"

#include <string>
#include <string_view>

namespace norvo {

// Names of a staged export: a movie is written to a hidden staging file beside
// the destination the user chose, and only the finished movie takes the
// destination's name.
namespace SafeExport {

// The longest file name, in bytes, the staging name is kept within.
inline constexpr std::size_t maximumNameBytes = 255;

// The staging file for `destination` (a path): in the same folder, named "."
// + the destination's name without its extension + "-" + `id` + ".partial",
// then "." + the extension when the destination has one ("My Trip.mp4" gives
// ".My Trip-<ID>.partial.mp4"). A dot that starts the name or ends it does not
// begin an extension. When the name would be longer than maximumNameBytes,
// the part taken from the destination's name is shortened (never inside a
// UTF-8 sequence). Touches no file.
std::string stagingURL(std::string_view destination, const Uuid& id);

} // namespace SafeExport

} // namespace norvo
