#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace norvo::editor {

// A text file that could not be read or written; `what()` says why, for the
// user.
class TextFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content of a regular file that must be well-formed UTF-8 text.
// Throws TextFileError for a missing file, anything but a regular file (a
// folder, a pipe), a read failure or bytes that are not UTF-8.
std::string readUtf8Text(const QString& path);

// Replaces the file at `path` by `bytes` in one step: readers see the old
// content or the new one, never a part. Throws TextFileError, leaving any old
// file as it was.
void writeAtomically(const QString& path, const std::string& bytes);

} // namespace norvo::editor
