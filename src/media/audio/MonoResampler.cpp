/*
 * Wraps a libswresample context that is set up once for 48 kHz stereo float input and mono signed
 * 16-bit output at the caller's rate. convert pushes one block through and returns a view of
 * output_, which the next call overwrites.
 */
#include "media/audio/MonoResampler.h"

#include "media/audio/AudioFormat.h"
#include "media/audio/AudioSourceReader.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <string>

namespace norvo::media {

namespace {

// Negative FFmpeg codes become AudioDecodeError carrying FFmpeg's text.
void checkResampling(int code) {
    if (code < 0) throw AudioDecodeError("the sound cannot be resampled: " + ffmpegErrorText(code));
}

} // namespace

MonoResampler::MonoResampler(int outputRate, std::int64_t typicalInputFrames) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    checkResampling(swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, outputRate, &stereo,
                                        AV_SAMPLE_FMT_FLT, audioSampleRate, 0, nullptr));
    resampler_.reset(context);
    // The custom matrix makes mono = 0.5 × left + 0.5 × right.
    const double matrix[2] = {0.5, 0.5};
    checkResampling(swr_set_matrix(resampler_.get(), matrix, 2));
    checkResampling(swr_init(resampler_.get()));
    // Sized for a typical block plus 64 spare samples, so convert resizes only for larger blocks.
    output_.resize(static_cast<std::size_t>(
                       swr_get_out_samples(resampler_.get(), static_cast<int>(typicalInputFrames))) +
                   64);
}

std::span<const std::int16_t> MonoResampler::convert(const float* input, int frames) {
    // The room covers this input plus whatever the converter still buffers.
    const int room = swr_get_out_samples(resampler_.get(), frames);
    checkResampling(room);
    if (static_cast<std::size_t>(room) > output_.size()) output_.resize(static_cast<std::size_t>(room));
    auto* out = reinterpret_cast<std::uint8_t*>(output_.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(input);
    // A null input passes no input planes, which makes swr_convert flush.
    const int converted = swr_convert(resampler_.get(), &out, room, input ? &in : nullptr, frames);
    checkResampling(converted);
    return {output_.data(), static_cast<std::size_t>(converted)};
}

} // namespace norvo::media
