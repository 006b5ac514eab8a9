/*
 * Builds the engine's error values: each factory passes a case and a payload to one constructor,
 * which keeps the whole path for file cases, cuts the payload down to its file name, and composes
 * the user's text from the case and that name.
 */
#include "engine/errors/VideoComposerError.h"

#include "media/decode/MediaInput.h"

#include <utility>

namespace norvo::engine {

namespace {

// Curly double quotes, as UTF-8, around file names in the user's text.
constexpr std::string_view openQuote = "\u201C";
constexpr std::string_view closeQuote = "\u201D";

std::string describe(VideoComposerErrorCase errorCase, const std::string& payload) {
    using Case = VideoComposerErrorCase;
    switch (errorCase) {
    case Case::missingFile:
        return "The source file " + std::string(openQuote) + payload + std::string(closeQuote) +
               " could not be found.";
    case Case::unsupported:
        return std::string(openQuote) + payload + std::string(closeQuote) +
               " does not contain supported video or audio.";
    case Case::writer:
        return "A still image could not be rendered: " + payload;
    case Case::export_:
        return "The video could not be exported: " + payload;
    case Case::cancelled:
        return "Export cancelled.";
    case Case::damaged:
        return std::string(openQuote) + payload + std::string(closeQuote) + " is damaged or incomplete.";
    }
    // Reached only for a value outside the enum's cases, which gets an empty description.
    return {};
}

bool carriesFileName(VideoComposerErrorCase errorCase) {
    return errorCase == VideoComposerErrorCase::missingFile ||
           errorCase == VideoComposerErrorCase::unsupported || errorCase == VideoComposerErrorCase::damaged;
}

} // namespace

std::string lastPathComponent(std::string_view path) {
    std::size_t end = path.size();
    // Drops trailing slashes but keeps a lone leading one, so "/" and "///" stay "/", "a//"
    // becomes "a", and an empty path stays empty.
    while (end > 1 && path[end - 1] == '/')
        --end;
    path = path.substr(0, end);
    if (path == "/") return std::string(path);
    // With no slash the whole path is the name, e.g. "clip.mov" gives "clip.mov".
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// path_ copies the payload before the body may move it; payload_ then becomes empty for cancelled
// whatever was passed, the file name for file cases, and the message itself otherwise.
VideoComposerError::VideoComposerError(Case errorCase, std::string payload)
    : case_(errorCase), path_(carriesFileName(errorCase) ? payload : std::string()) {
    payload_ = errorCase == Case::cancelled ? std::string()
               : carriesFileName(errorCase) ? lastPathComponent(payload)
                                            : std::move(payload);
    // The description is built from the shortened payload, so the user sees only the file name.
    description_ = describe(case_, payload_);
}

VideoComposerError VideoComposerError::missingFile(std::string_view path) {
    return VideoComposerError(Case::missingFile, std::string(path));
}

VideoComposerError VideoComposerError::unsupported(std::string_view path) {
    return VideoComposerError(Case::unsupported, std::string(path));
}

VideoComposerError VideoComposerError::writer(std::string message) {
    return VideoComposerError(Case::writer, std::move(message));
}

VideoComposerError VideoComposerError::exportFailed(std::string message) {
    return VideoComposerError(Case::export_, std::move(message));
}

VideoComposerError VideoComposerError::cancelled() {
    return VideoComposerError(Case::cancelled);
}

VideoComposerError VideoComposerError::damaged(std::string_view path) {
    return VideoComposerError(Case::damaged, std::string(path));
}

VideoComposerError VideoComposerError::from(const media::MediaPathError& error) {
    // Any reason other than missingFile maps to unsupported.
    const Case errorCase =
        error.reason() == media::MediaPathError::Reason::missingFile ? Case::missingFile : Case::unsupported;
    return VideoComposerError(errorCase, error.path().string());
}

} // namespace norvo::engine
