#include "speech/helper/SpeechAudioFeed.h"

#include "media/AudioFormat.h"
#include "media/AudioSourceReader.h"
#include "media/MediaFacts.h"
#include "media/MediaInput.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <string>
#include <vector>

namespace norvo::speech {

namespace {

constexpr int speechSampleRate = 16000;
constexpr std::int64_t chunkFrames = media::audioSampleRate / 2;

// Converts the media layer's 48 kHz stereo float to 16 kHz mono 16-bit.
class SpeechResampler {
public:
    SpeechResampler() {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* context = nullptr;
        check(swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, speechSampleRate, &stereo,
                                  AV_SAMPLE_FMT_FLT, media::audioSampleRate, 0, nullptr));
        resampler_.reset(context);
        // The mean of both sides: a mono source, read as two equal sides, keeps its level.
        const double matrix[2] = {0.5, 0.5};
        check(swr_set_matrix(resampler_.get(), matrix, 2));
        check(swr_init(resampler_.get()));
        output_.resize(static_cast<std::size_t>(swr_get_out_samples(resampler_.get(), chunkFrames)) + 64);
    }

    // Converts `frames` interleaved stereo frames; none drains what is left.
    std::span<const std::int16_t> convert(const float* input, int frames) {
        const int room = swr_get_out_samples(resampler_.get(), frames);
        check(room);
        if (static_cast<std::size_t>(room) > output_.size()) output_.resize(static_cast<std::size_t>(room));
        auto* out = reinterpret_cast<std::uint8_t*>(output_.data());
        const auto* in = reinterpret_cast<const std::uint8_t*>(input);
        const int converted = swr_convert(resampler_.get(), &out, room, input ? &in : nullptr, frames);
        check(converted);
        return {output_.data(), static_cast<std::size_t>(converted)};
    }

private:
    static void check(int code) {
        if (code < 0)
            throw media::AudioDecodeError("the sound cannot be resampled: " + media::ffmpegErrorText(code));
    }

    media::SwrPtr resampler_;
    std::vector<std::int16_t> output_;
};

} // namespace

void feedSpeechAudio(const std::filesystem::path& path,
                     const std::function<void(std::span<const std::int16_t>)>& sink) {
    media::InputFormatPtr input = media::openMediaInput(path);
    const int stream = media::firstAudioStream(*input);
    if (stream < 0) throw NoAudioError();
    media::AudioSourceReader reader(std::move(input), stream);
    SpeechResampler resampler;
    std::vector<float> chunk(static_cast<std::size_t>(chunkFrames * media::audioChannelCount));
    std::int64_t position = 0;
    while (!reader.atEnd()) {
        reader.read(position, chunk);
        position += chunkFrames;
        sink(resampler.convert(chunk.data(), static_cast<int>(chunkFrames)));
    }
    for (;;) {
        const auto rest = resampler.convert(nullptr, 0);
        if (rest.empty()) break;
        sink(rest);
    }
}

} // namespace norvo::speech
