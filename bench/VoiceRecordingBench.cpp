// Writes ten minutes of mono 48 kHz float sound into a 24-bit WAV file the way
// a voice-over recording does (pieces of 20 ms, as an input hands them over,
// each also measured by the level meter), and, in the same run, has the
// ffmpeg command line convert the same sound from a raw float file into a
// 24-bit WAV file. Both are held to one core. Prints wall and CPU times,
// multiples of real time and their ratio.
//
// Usage: bench_VoiceRecordingBench [rounds]

#include "media/record/InputLevelMeter.h"
#include "media/record/WaveFileWriter.h"

#include "BenchTiming.h"
#include "PinnedCores.h"
#include "ReferenceCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo::media;
using norvo::bench::ffmpeg;
using norvo::bench::measure;
using norvo::bench::pinToCores;
using norvo::bench::run;
using norvo::bench::Times;

constexpr double seconds = 600;
constexpr std::size_t pieceFrames = 960; // 20 ms

// A voice-like test signal: two tones with a slow swell, now and then past
// full scale so that clipping is part of the work.
std::vector<float> makeSound() {
    std::vector<float> sound(static_cast<std::size_t>(seconds * 48000));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / 48000;
        const double swell = 0.6 + 0.6 * std::sin(2 * std::numbers::pi * 0.3 * t);
        sound[i] = static_cast<float>(swell * (0.7 * std::sin(2 * std::numbers::pi * 220 * t) +
                                               0.3 * std::sin(2 * std::numbers::pi * 1375 * t)));
    }
    return sound;
}

double record(const std::vector<float>& sound, const fs::path& file) {
    fs::remove(file);
    std::optional<WaveFileWriter> writer = WaveFileWriter::createNew(file);
    InputLevelMeter meter;
    double levels = 0;
    const std::span<const float> all(sound);
    for (std::size_t first = 0; first < sound.size(); first += pieceFrames) {
        const std::span<const float> piece = all.subspan(first, std::min(pieceFrames, sound.size() - first));
        writer->append(piece);
        meter.add(piece);
        levels += meter.level();
    }
    writer->finish();
    return levels;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    // One core for both: the command line inherits this affinity.
    pinToCores(1);

    const fs::path folder = fs::temp_directory_path() / "norvo-voice-recording-bench";
    fs::create_directories(folder);
    std::printf("Preparing %.0f s of sound...\n", seconds);
    const std::vector<float> sound = makeSound();
    const fs::path raw = folder / "sound.f32";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(sound.data()), static_cast<std::streamsize>(sound.size() * 4));
    const std::string command = ffmpeg("-threads 1 -f f32le -ar 48000 -ac 1 -i '" + raw.string() +
                                       "' -c:a pcm_s24le '" + (folder / "theirs.wav").string() + "'");

    std::printf("%-6s %10s %10s %10s %10s %12s %12s %10s\n", "round", "ours s", "ffmpeg s", "ours cpu",
                "ffmpeg cpu", "ours x rt", "ffmpeg x rt", "wall ratio");
    Times bestOurs{1e9, 0}, bestTheirs{1e9, 0};
    double levels = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Times a = measure(RUSAGE_SELF, [&] { levels = record(sound, folder / "ours.wav"); });
        const Times b = measure(RUSAGE_CHILDREN, [&] { run(command); });
        if (a.wall < bestOurs.wall) bestOurs = a;
        if (b.wall < bestTheirs.wall) bestTheirs = b;
        std::printf("%-6d %10.3f %10.3f %10.3f %10.3f %12.0f %12.0f %10.3f\n", round, a.wall, b.wall, a.cpu,
                    b.cpu, seconds / a.wall, seconds / b.wall, a.wall / b.wall);
    }
    std::printf("best: recorder %.0f x real time, ffmpeg %.0f x real time on one core; wall ratio %.3f; "
                "sizes %ju and %ju bytes; mean level %.3f\n",
                seconds / bestOurs.wall, seconds / bestTheirs.wall, bestOurs.wall / bestTheirs.wall,
                static_cast<std::uintmax_t>(fs::file_size(folder / "ours.wav")),
                static_cast<std::uintmax_t>(fs::file_size(folder / "theirs.wav")),
                levels / std::ceil(static_cast<double>(sound.size()) / pieceFrames));
    fs::remove_all(folder);
    return 0;
}
