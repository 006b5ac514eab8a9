#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace norvo::media {
class MediaPathError;
}

namespace norvo::engine {

// The cases of the engine's error, in declaration order.
enum class VideoComposerErrorCase { missingFile, unsupported, writer, export_, cancelled, damaged };

// The engine's error: what the engine refuses itself, with the text the user
// sees. File cases carry only a file name (the last path component), never a
// whole path; message cases carry their message as given.
class VideoComposerError : public std::exception {
public:
    using Case = VideoComposerErrorCase;

    VideoComposerError(Case errorCase, std::string payload = {});

    static VideoComposerError missingFile(std::string_view path);
    static VideoComposerError unsupported(std::string_view path);
    static VideoComposerError writer(std::string message);
    static VideoComposerError exportFailed(std::string message);
    static VideoComposerError cancelled();
    // A video whose data stops short of the length it states.
    static VideoComposerError damaged(std::string_view path);
    // The media layer's refusal of a path: missingFile or unsupported, with its name.
    static VideoComposerError from(const media::MediaPathError& error);

    Case errorCase() const { return case_; }
    // The file name or the message; empty for `cancelled`.
    const std::string& payload() const { return payload_; }
    // The path a file case was made with, whole; empty for the other cases.
    const std::string& path() const { return path_; }
    // The text the user sees.
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const VideoComposerError& a, const VideoComposerError& b) {
        return a.case_ == b.case_ && a.payload_ == b.payload_;
    }

private:
    Case case_;
    std::string payload_;
    std::string path_;
    std::string description_;
};

// The last component of a path or URL path: the text after the last '/',
// ignoring trailing slashes ("/a/b.mov" → "b.mov", "/a/folder/" → "folder").
std::string lastPathComponent(std::string_view path);

} // namespace norvo::engine
