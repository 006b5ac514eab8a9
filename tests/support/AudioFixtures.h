#pragma once

// Small audio files made by the ffmpeg command line, and measurements of
// rendered 48 kHz interleaved stereo frames.

#include "support/MediaFixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::testing {

// An audio file to make: a lavfi source graph ("sine=f=1000:r=48000:d=1")
// written with the given output options ("-ac 2 -c:a aac"). A WAV file may
// get another format tag, so that its stream claims another codec than its
// data has.
struct AudioFileSpec {
    std::string name;
    std::string source;
    std::string options;
    std::uint16_t wavFormatTag = 0; // 0 keeps the tag ffmpeg wrote
};

// The folder holding these files. ctest runs every test in a process of its
// own, so the files are made once, in one run of the ffmpeg command line, into
// a folder of the temporary directory named for their specs, and reused.
inline std::filesystem::path audioFixtureFolder(const std::vector<AudioFileSpec>& specs) {
    std::string key;
    for (const AudioFileSpec& wanted : specs)
        key += wanted.name + '|' + wanted.source + '|' + wanted.options + '|' +
               std::to_string(wanted.wavFormatTag) + '\n';
    return sharedFixtureFolder("norvo-audio-fixtures", key, [&](const std::filesystem::path& work) {
        std::string arguments;
        for (const AudioFileSpec& wanted : specs)
            arguments += " -f lavfi -i " + norvo::testing::quoted(wanted.source);
        for (std::size_t i = 0; i < specs.size(); ++i)
            arguments +=
                " -map " + std::to_string(i) + " " + specs[i].options + " " + quoted(work / specs[i].name);
        runFfmpeg(arguments);
        for (const AudioFileSpec& wanted : specs) {
            if (wanted.wavFormatTag == 0) continue;
            std::fstream stream(work / wanted.name, std::ios::in | std::ios::out | std::ios::binary);
            stream.seekp(20);
            const char bytes[2] = {static_cast<char>(wanted.wavFormatTag & 0xFF),
                                   static_cast<char>(wanted.wavFormatTag >> 8)};
            stream.write(bytes, 2);
        }
    });
}

// The ffmpeg command line's own 48 kHz stereo float conversion of a file.
inline std::vector<float> convertedByFfmpeg(const std::filesystem::path& file) {
    const TemporaryFolder folder;
    const std::filesystem::path converted = folder / "converted.f32";
    runFfmpeg("-i " + quoted(file) + " -ar 48000 -ac 2 -f f32le " + quoted(converted));
    std::vector<float> samples(std::filesystem::file_size(converted) / sizeof(float));
    std::ifstream(converted, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
}

// Root mean square of one channel over frames [first, first + count).
inline double rms(std::span<const float> frames, std::int64_t first, std::int64_t count, int channel = 0) {
    double sum = 0;
    for (std::int64_t i = first; i < first + count; ++i) {
        const double sample = frames[static_cast<std::size_t>(i * 2 + channel)];
        sum += sample * sample;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

inline double decibels(double ratio) {
    return 20 * std::log10(ratio);
}

// The frequency of a tone in frames [first, first + count) of one channel,
// from the time between its first and last upward zero crossing.
inline double toneFrequency(std::span<const float> frames, std::int64_t first, std::int64_t count,
                            int channel = 0) {
    std::int64_t firstCrossing = -1, lastCrossing = -1, crossings = 0;
    for (std::int64_t i = first + 1; i < first + count; ++i) {
        const float before = frames[static_cast<std::size_t>((i - 1) * 2 + channel)];
        const float now = frames[static_cast<std::size_t>(i * 2 + channel)];
        if (before < 0 && now >= 0) {
            if (firstCrossing < 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return static_cast<double>(crossings - 1) * 48000.0 / static_cast<double>(lastCrossing - firstCrossing);
}

// The last frame of one channel whose magnitude exceeds `threshold`, or -1.
inline std::int64_t lastSoundingFrame(std::span<const float> frames, double threshold = 1e-4,
                                      int channel = 0) {
    for (auto i = static_cast<std::int64_t>(frames.size() / 2) - 1; i >= 0; --i)
        if (std::fabs(frames[static_cast<std::size_t>(i * 2 + channel)]) > threshold) return i;
    return -1;
}

} // namespace norvo::testing
