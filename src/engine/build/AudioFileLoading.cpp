/*
 * loadSound checks that the path names an existing file, opens it, picks its first audio stream
 * and proves the stream decodes by reading once. loadAudio turns a file without sound into an
 * unsupported error.
 */
#include "engine/build/AudioFileLoading.h"

#include "engine/errors/SourceFile.h"
#include "engine/errors/VideoComposerError.h"
#include "media/audio/AudioFormat.h"
#include "media/audio/AudioSourceReader.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"
#include "media/files/StoredPaths.h"

#include <array>
#include <filesystem>

namespace norvo::engine {

std::optional<LoadedAudio> loadSound(const std::string& path, std::stop_token stop) {
    std::error_code error;
    // The error_code overload makes a path that cannot be checked count as missing instead of
    // throwing.
    if (!media::isNameablePath(path) || !std::filesystem::exists(path, error))
        throw VideoComposerError::missingFile(path);
    media::InputFormatPtr input = openSourceFile(path, stop);
    const int stream = media::firstAudioStream(*input);
    // A negative stream index means the file has no audio stream.
    if (stream < 0) return std::nullopt;
    // Built before `input` is moved into the reader, because the duration is read from it.
    LoadedAudio loaded{{path, stream}, media::mediaFacts(*input).duration};
    try {
        // Decoding the first frames proves the stream plays: a stream that
        // cannot be decoded must not become a silent track.
        media::AudioSourceReader reader(std::move(input), stream);
        std::array<float, media::audioChannelCount> frame{};
        reader.read(0, frame);
    } catch (const media::AudioDecodeError&) {
        // Only decode failures are renamed; open and cancellation errors pass through.
        throw VideoComposerError::unsupported(path);
    }
    return loaded;
}

LoadedAudio loadAudio(const std::string& path, std::stop_token stop) {
    std::optional<LoadedAudio> sound = loadSound(path, std::move(stop));
    if (!sound) throw VideoComposerError::unsupported(path);
    return std::move(*sound);
}

} // namespace norvo::engine
