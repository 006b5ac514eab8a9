#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>

namespace norvo::speech {

// Thrown for a media file without an audio stream.
class NoAudioError : public std::runtime_error {
public:
    NoAudioError() : std::runtime_error("the file has no audio stream") {}
};

// Hands the sound of a media file's first audio stream to `sink` as 16 kHz
// mono 16-bit samples, in chunks of at most half a second, from the file's
// start time on: sample k is at k / 16000 seconds of the file. Throws the
// media layer's errors and NoAudioError.
void feedSpeechAudio(const std::filesystem::path& path,
                     const std::function<void(std::span<const std::int16_t>)>& sink);

} // namespace norvo::speech
