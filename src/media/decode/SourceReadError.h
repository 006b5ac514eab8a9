#pragma once

#include "media/decode/MediaInput.h"

#include <filesystem>
#include <optional>
#include <string>

namespace norvo::media {

// Thrown when a source file of a composition cannot be read while rendering:
// names the file, where in it reading failed (seconds of the file's own
// timeline, when known) and FFmpeg's account of it, which is also `what()`.
class SourceReadError : public MediaLoadError {
public:
    SourceReadError(std::filesystem::path file, std::optional<double> seconds, const std::string& detail);

    const std::filesystem::path& file() const { return file_; }
    const std::optional<double>& seconds() const { return seconds_; }

private:
    std::filesystem::path file_;
    std::optional<double> seconds_;
};

// Runs `read`, turning a MediaLoadError it throws into a SourceReadError for
// `file` at `seconds`; a file cut short fails where its data ends instead,
// so that every reader that meets it, asking for whichever time, names one
// time. An error that already names its file passes unchanged.
template <class Read>
decltype(auto) readingSource(const std::filesystem::path& file, std::optional<double> seconds, Read&& read) {
    try {
        return read();
    } catch (const SourceReadError&) {
        throw;
    } catch (const MediaCutShortError& error) {
        throw SourceReadError(file, error.dataEnd(), error.what());
    } catch (const MediaLoadError& error) {
        throw SourceReadError(file, seconds, error.what());
    }
}

} // namespace norvo::media
