#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace norvo::editor {

// A file that could not be copied; `what()` says which and why, for the user.
class FileCopyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies the regular file at `source` into a new file and returns its path:
// the first of `candidate(1)`, `candidate(2)`, … at which nothing exists yet.
// An existing file is never replaced, and anything but a regular file (a
// folder, a pipe, a device) is refused without being read. A copy that fails
// halfway is removed. Throws FileCopyError.
std::filesystem::path copyToNewFile(const std::filesystem::path& source,
                                    const std::function<std::filesystem::path(int attempt)>& candidate);

} // namespace norvo::editor
