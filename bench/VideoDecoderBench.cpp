// Decodes a 1080p H.264 clip with a keyframe every second with VideoDecoder
// and, in the same run, with the ffmpeg command line:
//  - sequential throughput: every frame in order (ours to premultiplied BGRA),
//    against `ffmpeg -i clip -f null -` (decoding only) and against the same
//    command converting to BGRA;
//  - random-access seek latency: the frame at random times in random order,
//    against `ffmpeg -ss T -i clip -frames:v 1 -f null -` (an accurate seek)
//    less the command's own start-up (the same command at -ss 0).
// Prints times and the ratios ours / command line (below 1 means faster).
//
// Usage: bench_VideoDecoderBench [seconds of clip] [seeks]

#include "BenchTiming.h"
#include "ReferenceCommands.h"
#include "media/decode/VideoDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::bench::ffmpeg;
using norvo::bench::measure;
using norvo::bench::run;
using norvo::bench::Times;
using norvo::media::MediaTime;
using norvo::media::VideoDecoder;

constexpr int fps = 30;

// Sorts a copy and takes the middle element; for an even count it is the upper of the two, for
// example index 20 of 40.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes the index at 95% of the size, capped at the last element: 40 values give index 38.
double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// Divides the sum by the count; every vector passed here holds one entry per seek, so at least
// one.
double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

} // namespace

int main(int argc, char** argv) {
    // Arguments below the floors are raised to at least 2 s of clip and 1 seek; atoi gives 0 for
    // text that is not a number, so such text also falls to the floor.
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int seeks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    const int frames = seconds * fps;

    // The process id keeps the folders of runs made side by side apart; the folder is removed at
    // the end.
    const fs::path folder = fs::temp_directory_path() / ("norvo-decoder-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path clip = folder / "clip.mp4";
    // The single quotes make the shell pass a path with spaces as one argument.
    const std::string quotedClip = "'" + clip.string() + "'";
    std::printf("making a %d s 1080p30 H.264 clip (16 Mbit/s, keyframe every second, B-frames)…\n", seconds);
    // -g 30 places a keyframe every 30 frames, one per second at 30 fps, which the seek report's
    // title states.
    run(ffmpeg(
        "-f lavfi -i testsrc2=size=1920x1080:rate=30:duration=" + std::to_string(seconds) +
        " -vf noise=alls=8:allf=t -c:v libx264 -preset veryfast -g 30 -b:v 16M -maxrate 20M -bufsize 20M "
        "-pix_fmt yuv420p " +
        quotedClip));

    // Sequential decoding.
    const Times ours = measure(RUSAGE_SELF, [&] {
        // Frame k is asked for at k * 20 on a timescale of 600, that is k / 30 s: frame 45 is 900
        // / 600 = 1.5 s. Opening the decoder falls inside the timing, just as the command's
        // start-up falls inside its own.
        VideoDecoder decoder(clip);
        for (int k = 0; k < frames; ++k)
            decoder.frame(MediaTime(k * (600 / fps), 600));
    });
    // -threads 0 lets ffmpeg choose its thread count, and the child's CPU time is taken from
    // RUSAGE_CHILDREN.
    const Times cliDecode =
        measure(RUSAGE_CHILDREN, [&] { run(ffmpeg("-threads 0 -i " + quotedClip + " -f null -")); });
    // This is the same command but converts each frame to BGRA, the format ours produces.
    const Times cliBgra = measure(
        RUSAGE_CHILDREN, [&] { run(ffmpeg("-threads 0 -i " + quotedClip + " -pix_fmt bgra -f null -")); });

    std::printf("\nsequential decoding of %d frames\n", frames);
    std::printf("  %-34s %7.1f fps  wall %6.2f s  cpu %6.2f s\n", "VideoDecoder (to BGRA)",
                frames / ours.wall, ours.wall, ours.cpu);
    std::printf("  %-34s %7.1f fps  wall %6.2f s  cpu %6.2f s\n", "ffmpeg -f null (decode only)",
                frames / cliDecode.wall, cliDecode.wall, cliDecode.cpu);
    std::printf("  %-34s %7.1f fps  wall %6.2f s  cpu %6.2f s\n", "ffmpeg -pix_fmt bgra -f null",
                frames / cliBgra.wall, cliBgra.wall, cliBgra.cpu);
    // A ratio below 1 means ours took less wall time.
    std::printf("  wall ratio ours / decode only: %.2f   ours / with BGRA: %.2f\n",
                ours.wall / cliDecode.wall, ours.wall / cliBgra.wall);

    // Random access: times anywhere but the first and last second, in random order.
    std::mt19937 random(11);
    // The range is inclusive: for 10 s, or 300 frames, targets run from 30 to 269, outside the
    // first and last second. The fixed seed gives the same targets in every run.
    std::uniform_int_distribution<int> frameIndex(fps, frames - fps - 1);
    std::vector<int> targets(static_cast<std::size_t>(seeks));
    for (int& target : targets)
        target = frameIndex(random);

    std::vector<double> ourLatencies;
    std::vector<double> ourCpu;
    {
        // One decoder serves every seek, so each seek starts from wherever the previous one left
        // it.
        VideoDecoder decoder(clip);
        // Decoding the first frame untimed keeps the first decode out of the first measured seek.
        decoder.frame(MediaTime::zero());
        for (int target : targets) {
            const Times one =
                measure(RUSAGE_SELF, [&] { decoder.frame(MediaTime(target * (600 / fps), 600)); });
            ourLatencies.push_back(one.wall * 1000);
            ourCpu.push_back(one.cpu * 1000);
        }
    }
    // Returns milliseconds. -ss before -i seeks the input, -frames:v 1 stops after one frame, and
    // %.4f keeps the time to a ten-thousandth of a second.
    const auto cliSeek = [&](double at) {
        char time[32];
        std::snprintf(time, sizeof time, "%.4f", at);
        const Times one = measure(RUSAGE_CHILDREN, [&] {
            run(ffmpeg("-threads 0 -ss " + std::string(time) + " -i " + quotedClip +
                       " -frames:v 1 -f null -"));
        });
        return Times{one.wall * 1000, one.cpu * 1000};
    };
    std::vector<double> startupWall;
    std::vector<double> startupCpu;
    std::vector<double> cliLatencies;
    std::vector<double> cliCpu;
    // Each seek runs right after its own start-up run, so slow drift during the loop affects both
    // alike.
    for (int target : targets) {
        const Times startup = cliSeek(0);
        startupWall.push_back(startup.wall);
        startupCpu.push_back(startup.cpu);
        const Times seek = cliSeek(static_cast<double>(target) / fps);
        cliLatencies.push_back(seek.wall);
        cliCpu.push_back(seek.cpu);
    }
    // The median start-up is subtracted from each seek and clamped at zero, so a seek quicker than
    // the typical start-up counts as 0 ms.
    const double startup = median(startupWall);
    std::vector<double> cliSeekOnly;
    std::vector<double> cliCpuOnly;
    for (double latency : cliLatencies)
        cliSeekOnly.push_back(std::max(0.0, latency - startup));
    for (double cpu : cliCpu)
        cliCpuOnly.push_back(std::max(0.0, cpu - median(startupCpu)));

    std::printf("\nrandom-access seeks (%d, keyframe every 30 frames)\n", seeks);
    std::printf("  %-34s mean %6.1f ms  median %6.1f ms  p95 %6.1f ms\n", "VideoDecoder", mean(ourLatencies),
                median(ourLatencies), percentile95(ourLatencies));
    std::printf("  %-34s mean %6.1f ms  median %6.1f ms  (start-up %.1f ms)\n", "ffmpeg -ss T -frames:v 1",
                mean(cliLatencies), median(cliLatencies), startup);
    std::printf("  %-34s mean %6.1f ms  median %6.1f ms\n", "ffmpeg, less its start-up", mean(cliSeekOnly),
                median(cliSeekOnly));
    // The denominators are floored at 1e-3 ms, since clamped latencies can average to zero.
    std::printf("  latency ratio ours / command line less start-up: mean %.2f  median %.2f\n",
                mean(ourLatencies) / std::max(mean(cliSeekOnly), 1e-3),
                median(ourLatencies) / std::max(median(cliSeekOnly), 1e-3));
    std::printf("  cpu per seek: ours %.1f ms, command line less start-up %.1f ms, ratio %.2f\n",
                mean(ourCpu), mean(cliCpuOnly), mean(ourCpu) / std::max(mean(cliCpuOnly), 1e-3));

    // Removes the clip together with its folder.
    fs::remove_all(folder);
    return 0;
}
