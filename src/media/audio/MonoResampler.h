#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <cstdint>
#include <span>
#include <vector>

namespace norvo::media {

// Converts the media layer's sound (48 kHz stereo float, see AudioFormat.h) to
// mono 16-bit samples at another rate, the mean of both sides (a mono source,
// read as two equal sides, keeps its level). The output buffer is kept between
// calls, so steady conversion allocates nothing of its own.
class MonoResampler {
public:
    // Throws AudioDecodeError when FFmpeg refuses the conversion.
    MonoResampler(int outputRate, std::int64_t typicalInputFrames);

    MonoResampler(const MonoResampler&) = delete;
    MonoResampler& operator=(const MonoResampler&) = delete;

    // Converts `frames` interleaved stereo frames; a null `input` drains what
    // the converter still holds. The samples stay valid until the next call.
    std::span<const std::int16_t> convert(const float* input, int frames);

private:
    SwrPtr resampler_;
    std::vector<std::int16_t> output_;
};

} // namespace norvo::media
