/*
 * Reads a file's first audio stream in fixed chunks through the media layer's reader and resamples
 * each chunk to 16 kHz mono for the sink. Once the stream ends, it drains whatever the resampler
 * still holds.
 */
#include "speech/helper/SpeechAudioFeed.h"

#include "media/audio/AudioFormat.h"
#include "media/audio/AudioSourceReader.h"
#include "media/audio/MonoResampler.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"

#include <vector>

namespace norvo::speech {

namespace {

constexpr int speechSampleRate = 16000;
// Half a second of frames at the media layer's audio rate.
constexpr std::int64_t chunkFrames = media::audioSampleRate / 2;

} // namespace

void feedSpeechAudio(const std::filesystem::path& path,
                     const std::function<void(std::span<const std::int16_t>)>& sink) {
    media::InputFormatPtr input = media::openMediaInput(path);
    const int stream = media::firstAudioStream(*input);
    if (stream < 0) throw NoAudioError();
    media::AudioSourceReader reader(std::move(input), stream);
    media::MonoResampler resampler(speechSampleRate, chunkFrames);
    // An interleaved buffer of chunkFrames frames times the media layer's channel count.
    std::vector<float> chunk(static_cast<std::size_t>(chunkFrames * media::audioChannelCount));
    std::int64_t position = 0;
    while (!reader.atEnd()) {
        reader.read(position, chunk);
        // Positions advance from 0 by whole chunks, so each read continues where the previous one
        // ended.
        position += chunkFrames;
        sink(resampler.convert(chunk.data(), static_cast<int>(chunkFrames)));
    }
    // Calls with no input until the result is empty, to hand on the samples the resampler still
    // holds.
    for (;;) {
        const auto rest = resampler.convert(nullptr, 0);
        if (rest.empty()) break;
        sink(rest);
    }
}

} // namespace norvo::speech
