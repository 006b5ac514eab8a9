#pragma once

#include <filesystem>

namespace norvo::media {

// Renames `from` to `to` in one step, but never over an existing entry: when
// something already exists at `to`, nothing is moved and the result is false.
// Other failures throw std::filesystem::filesystem_error. Both paths must be
// on the same file system.
bool moveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace norvo::media
