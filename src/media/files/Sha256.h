#pragma once

#include <string>
#include <string_view>

namespace norvo::media {

// The SHA-256 digest of some bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

} // namespace norvo::media
