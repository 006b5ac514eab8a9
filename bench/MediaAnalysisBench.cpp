// Reads the media analysis of the timeline and, in the same run, does the
// same work with the ffmpeg command line:
//  - the waveform of a 10-minute stereo AAC file (AudioWaveform::analyze,
//    320 slices) against `ffmpeg -i file -f null -`, which decodes it;
//  - the filmstrip of a 60 s 1080p clip (ten frames drawn to 120 × 68 PNG)
//    against ten ffmpeg commands, each taking one of the same frames by an
//    accurate seek and writing it as a 120 × 68 PNG (their start-up, some
//    tens of milliseconds each, included).
// Prints the median wall and CPU times of several rounds and the ratios
// ours / command line (below 1 means faster).
//
// Usage: bench_MediaAnalysisBench [rounds]

#include "editor/analysis/AudioWaveform.h"
#include "editor/analysis/Filmstrips.h"

#include "BenchTiming.h"
#include "ReferenceCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::bench::ffmpeg;
using norvo::bench::medianTimes;
using norvo::bench::quoted;
using norvo::bench::run;
using norvo::bench::Times;

void report(const char* what, const Times& ours, const Times& reference, const char* referenceName) {
    std::printf("\n%s\n", what);
    std::printf("  %-46s wall %7.3f s  cpu %7.3f s\n", "ours", ours.wall, ours.cpu);
    std::printf("  %-46s wall %7.3f s  cpu %7.3f s\n", referenceName, reference.wall, reference.cpu);
    std::printf("  ratio ours / command line: wall %.2f  cpu %.2f\n", ours.wall / reference.wall,
                ours.cpu / reference.cpu);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path folder = fs::temp_directory_path() / ("norvo-analysis-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);

    const fs::path music = folder / "music.m4a";
    std::printf("making a 10 min stereo AAC file (pink noise, 44.1 kHz, 192 kbit/s)…\n");
    run(ffmpeg(
        "-f lavfi -i anoisesrc=c=pink:a=0.3:r=44100:seed=1:d=600 -f lavfi -i "
        "anoisesrc=c=pink:a=0.3:r=44100:seed=2:d=600 -filter_complex amerge=inputs=2 -c:a aac -b:a 192k " +
        quoted(music)));
    const fs::path clip = folder / "clip.mp4";
    std::printf("making a 60 s 1080p30 H.264 clip (a keyframe every 250 frames, the encoder's default: seeks "
                "decode far)…\n");
    run(ffmpeg(
        "-f lavfi -i testsrc2=size=1920x1080:rate=30:duration=60 -c:v libx264 -preset veryfast -b:v 12M "
        "-pix_fmt yuv420p " +
        quoted(clip)));

    // Waveform.
    std::size_t bins = 0;
    const Times ourWaveform = medianTimes(rounds, RUSAGE_SELF, [&] {
        bins = norvo::editor::AudioWaveform::analyze(music, norvo::editor::AudioWaveform::binCount)
                   .sound.samples.size();
    });
    const Times ffmpegDecode =
        medianTimes(rounds, RUSAGE_CHILDREN, [&] { run(ffmpeg("-i " + quoted(music) + " -f null -")); });
    report("waveform of 10 min of stereo AAC (320 slices)", ourWaveform, ffmpegDecode,
           "ffmpeg -i file -f null -");
    std::printf("  %zu slices; ours reads %.0f× real time\n", bins, 600 / ourWaveform.wall);

    // Filmstrip.
    norvo::Scene scene;
    scene.path = clip.string();
    scene.kind = norvo::MediaKind::video;
    scene.sourceDuration = 60;
    std::size_t frames = 0;
    const Times ourFilmstrip = medianTimes(rounds, RUSAGE_SELF, [&] {
        frames = norvo::editor::filmstrip(scene, norvo::editor::filmstripFrameCount).size();
    });
    std::vector<std::string> commands;
    for (const double time : norvo::editor::filmstripTimes(scene, norvo::editor::filmstripFrameCount)) {
        char seek[32];
        std::snprintf(seek, sizeof seek, "%.4f", time);
        commands.push_back(ffmpeg("-ss " + std::string(seek) + " -i " + quoted(clip) +
                                  " -frames:v 1 -vf scale=120:68 " + quoted(folder / "frame.png")));
    }
    const Times ffmpegFrames = medianTimes(rounds, RUSAGE_CHILDREN, [&] {
        for (const std::string& command : commands)
            run(command);
    });
    report("filmstrip of a 60 s 1080p clip (10 frames, 120 × 68 PNG)", ourFilmstrip, ffmpegFrames,
           "ffmpeg -ss T -i clip -frames:v 1, ten times");
    std::printf("  %zu frames\n", frames);

    fs::remove_all(folder);
    return 0;
}
