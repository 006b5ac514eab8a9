#pragma once

#include <filesystem>
#include <span>
#include <stop_token>
#include <vector>

namespace norvo::editor {

// What the editor keeps of a file's sound for its views: the shape to draw,
// scaled to the file's loudest sample, and how loud that sample really is.
struct SoundShape {
    // One entry per slice: the loudest sample magnitude in it, divided by the
    // loudest of the whole file (so the largest is 1 unless the file is
    // silent). Empty only when the duration is 0 or no slices were asked for.
    std::vector<float> samples;
    // The loudest sample magnitude of the whole file: 1 is full scale, float
    // sound may go beyond it, 0 for silence.
    float truePeak = 0;

    friend bool operator==(const SoundShape&, const SoundShape&) = default;
};

// A file's sound as read: its duration and its shape.
struct Waveform {
    double duration = 0; // seconds, at least 0
    SoundShape sound;

    friend bool operator==(const Waveform&, const Waveform&) = default;
};

namespace AudioWaveform {

// The number of slices every waveform of the editor has.
inline constexpr int binCount = 320;

// Reads the first audio stream of `path` once, start to end, at its own rate
// and channels, into `bins` peaks; the slices are counted from the file's
// start time over the file's duration. Only regular files are read, and
// stopping `stop` ends the read within one buffer (also a blocking one).
// Never returns a partial waveform. Throws engine::VideoComposerError
// (`missingFile`; `unsupported` with the file name for a file without sound,
// one that is not media, or sound without a decoder; `export_` with "The
// waveform could not be read." when the sound cannot be read or decoded), or
// media::CancellationError.
Waveform analyze(const std::filesystem::path& path, int bins, std::stop_token stop = {});

// The beat times in a peak list spanning `duration` seconds, each plus
// `offset`, ascending: a bin is a beat when it is loud against the list's
// mean, rises clearly over the two bins before it, is not exceeded by the two
// after it, and lies at least 0.22 s after the previous beat.
std::vector<double> detectBeats(std::span<const float> peaks, double duration, double offset);

} // namespace AudioWaveform

} // namespace norvo::editor
