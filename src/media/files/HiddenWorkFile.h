#pragma once

#include <filesystem>

namespace norvo::media {

// A file being made for a final name: it is written under a hidden name in
// the same folder ("." + a new upper-case UUID + the final name's extension)
// and moved to the final name only when complete, so the final name never
// holds a partial file. Destroying the object without a successful place()
// removes the hidden file (errors ignored).
class HiddenWorkFile {
public:
    explicit HiddenWorkFile(std::filesystem::path finalPath);
    ~HiddenWorkFile();

    HiddenWorkFile(const HiddenWorkFile&) = delete;
    HiddenWorkFile& operator=(const HiddenWorkFile&) = delete;

    // Where to write.
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& finalPath() const { return finalPath_; }

    // Moves the finished file to the final name without replacing anything.
    // When another job has put a file there meanwhile, the hidden file is
    // removed and the file in place is kept: the result is false. Other
    // failures throw std::filesystem::filesystem_error (the hidden file is
    // removed on destruction).
    bool place();

private:
    std::filesystem::path finalPath_;
    std::filesystem::path path_;
    bool placed_ = false;
};

} // namespace norvo::media
