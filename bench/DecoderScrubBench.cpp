// Scrubbing backwards through a 1080×1920 30 fps H.264 clip at 16 Mbit/s
// with a keyframe every second (the preview player benchmark's first clip
// when it is there, otherwise one made the same way), played four times over
// by stream copy so that one decoder can make four drags over frames it has
// not decoded before. A drag starts from a frame on screen and steps two
// frames back at a time over 2 s, each step one VideoDecoder::frame call
// (decoding and conversion to BGRA).
//
// Measured with no recent frames kept (the reference, in the same run) and
// with several budgets for them, each with one decoder for all four drags:
// per-step latency median and worst for the decoder's first drag (which
// also grows FFmpeg's pool of zeroed frame buffers, once) and for the three
// later ones (a decoder kept open, as the player keeps its readers), and the
// seeks of those.
//
// Usage: bench_DecoderScrubBench [clip]

#include "BenchTiming.h"
#include "media/decode/VideoDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::bench::measure;
using norvo::media::MediaTime;
using norvo::media::VideoDecoder;
using norvo::media::VideoDecoderOptions;

constexpr int fps = 30;
constexpr int stepFrames = 2;
constexpr int dragFrames = 2 * fps;
constexpr int copies = 4;
constexpr std::size_t megabyte = std::size_t(1) << 20;

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool makeClip(const fs::path& clip) {
    return run(
        "ffmpeg -v error -y -nostdin -f lavfi -i testsrc2=s=1080x1920:r=30:d=4 -vf \"noise=alls=8:allf=t,"
        "format=yuv420p\" -c:v libx264 -preset veryfast -g 30 -b:v 16M -maxrate 20M -bufsize 20M " +
        quoted(clip));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

struct Result {
    std::vector<double> firstMs; // the decoder's first drag
    std::vector<double> laterMs; // its later drags
    std::int64_t laterSeeks = 0;
};

// Drags back from frame 15 before the end of each copy of the clip.
Result scrub(const fs::path& clip, int copyFrames, std::size_t budget) {
    Result result;
    VideoDecoder decoder(clip, {}, VideoDecoderOptions{.recentFramesBytes = budget});
    for (int copy = 0; copy < copies; ++copy) {
        const int start = (copy + 1) * copyFrames - 15;
        decoder.frame(MediaTime(start * (600 / fps), 600)); // the frame on screen when the drag starts
        const std::int64_t seeksBefore = decoder.seekCount();
        std::vector<double>& steps = copy == 0 ? result.firstMs : result.laterMs;
        for (int k = start - stepFrames; k >= start - dragFrames; k -= stepFrames) {
            const auto one = measure(RUSAGE_SELF, [&] { decoder.frame(MediaTime(k * (600 / fps), 600)); });
            steps.push_back(one.wall * 1000);
        }
        if (copy > 0) result.laterSeeks += decoder.seekCount() - seeksBefore;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::temp_directory_path() / ("norvo-scrub-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path source = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/norvo-player-bench/clip0.mp4");
    if (!fs::exists(source)) {
        source = folder / "clip.mp4";
        std::printf("making a 4 s 1080×1920 30 fps H.264 clip (16 Mbit/s, keyframe every second)…\n");
        if (!makeClip(source)) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
    }
    const fs::path clip = folder / "copies.mp4";
    if (!run("ffmpeg -v error -y -nostdin -stream_loop " + std::to_string(copies - 1) + " -i " +
             quoted(source) + " -map 0:v -c copy " + quoted(clip))) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    int copyFrames = 0;
    double frameMegabytes = 0;
    {
        VideoDecoder probe(source);
        probe.frame(MediaTime(3600, 1)); // the last frame
        copyFrames = static_cast<int>(probe.frameTime().seconds() * fps + 0.5) + 1;
        frameMegabytes = probe.facts().width * probe.facts().height * 1.5 / double(megabyte);
        std::printf("clip %s: %d×%d, %d frames, %.1f MB a decoded frame, %d copies\n", source.c_str(),
                    probe.facts().width, probe.facts().height, copyFrames, frameMegabytes, copies);
    }
    std::printf("drags of %d steps of %d frames back from 15 frames before the end of each copy\n\n",
                dragFrames / stepFrames, stepFrames);
    std::printf("  %-24s %-20s %-34s %s\n", "", "first drag", "later drags", "");
    std::printf("  %-24s %9s %10s %10s %10s %10s %8s\n", "recent frames kept", "median ms", "worst ms",
                "median ms", "worst ms", "mean ms", "seeks");

    const auto print = [&](const std::string& label, const Result& result) {
        std::printf("  %-24s %9.1f %10.1f %10.1f %10.1f %10.1f %4lld/%zu\n", label.c_str(),
                    median(result.firstMs), worst(result.firstMs), median(result.laterMs),
                    worst(result.laterMs), mean(result.laterMs), static_cast<long long>(result.laterSeeks),
                    result.laterMs.size());
    };
    const Result reference = scrub(clip, copyFrames, 0);
    print("none (reference)", reference);
    for (std::size_t megabytes : {32, 64, 96, 128, 192}) {
        char label[64];
        std::snprintf(label, sizeof label, "%zu MB (~%.0f frames)", megabytes,
                      double(megabytes) / frameMegabytes);
        const Result result = scrub(clip, copyFrames, megabytes * megabyte);
        print(label, result);
        std::printf("  %-24s later drags' mean / reference: %.2f\n", "",
                    mean(result.laterMs) / mean(reference.laterMs));
    }
    fs::remove_all(folder);
    return 0;
}
