#pragma once

#include <stdexcept>
#include <string>

namespace norvo::media {

// Why a movie could not be written. `what()` is readable text naming the step
// that failed and the reason FFmpeg gave.
class MovieWriterError : public std::runtime_error {
public:
    enum class Kind {
        cannotCreate,    // the output file or the muxer could not be made
        inputRejected,   // an encoder refused the settings (size, format, …)
        frameAllocation, // a frame buffer could not be allocated
        writing,         // converting, encoding or muxing failed while writing
        finishing,       // flushing the encoders or writing the trailer failed
    };

    MovieWriterError(Kind kind, const std::string& description)
        : std::runtime_error(description), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace norvo::media
