#include "editor/analysis/AudioWaveform.h"

#include "editor/analysis/WaveformReader.h"

namespace norvo::editor::AudioWaveform {

Waveform analyze(const std::filesystem::path& path, int bins, std::stop_token stop) {
    WaveformReader reader(path, bins, std::move(stop));
    while (reader.readBuffer()) {
    }
    return {reader.duration(), reader.normalizedPeaks()};
}

} // namespace norvo::editor::AudioWaveform
