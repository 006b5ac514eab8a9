#include "editor/analysis/AudioWaveform.h"

#include "engine/errors/VideoComposerError.h"
#include "media/audio/AudioSourceReader.h"
#include "media/audio/WaveformReader.h"
#include "media/decode/MediaInput.h"

#include <exception>

namespace norvo::editor::AudioWaveform {

namespace {

Waveform read(const std::filesystem::path& path, int bins, std::stop_token stop) {
    media::WaveformReader reader(path, bins, std::move(stop));
    while (reader.readBuffer()) {
    }
    return {reader.duration(), {reader.normalizedPeaks(), reader.loudestPeak()}};
}

} // namespace

Waveform analyze(const std::filesystem::path& path, int bins, std::stop_token stop) {
    using engine::VideoComposerError;
    try {
        return read(path, bins, std::move(stop));
    } catch (const media::MediaPathError& refused) {
        throw VideoComposerError::from(refused);
    } catch (const media::AudioDecodeError&) {
        // A stream that exists but whose sound cannot be decoded.
        throw VideoComposerError::exportFailed("The waveform could not be read.");
    } catch (const media::NoReadableAudioError&) {
        // Media without sound: the reason goes along inside.
        std::throw_with_nested(VideoComposerError::unsupported(path.string()));
    } catch (const media::MediaLoadError&) {
        // Not a media file with sound FFmpeg can read.
        throw VideoComposerError::unsupported(path.string());
    }
}

} // namespace norvo::editor::AudioWaveform
