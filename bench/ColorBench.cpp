// The export's effects pass on 1080×1920 frames: a 16:9 picture fitted into
// the portrait canvas over its blurred, dimmed cover, with all nine colour
// adjustments, and with the warm look of the export benchmark's fitted scene
// (contrast, saturation, temperature and tint: no sharpening, no vignette).
// In the same run the ffmpeg command line applies comparable filters (gblur
// on the scaled cover, then eq, colortemperature, unsharp and vignette; eq
// and colortemperature for the warm look) to the same raw frames. Both run
// on one thread, pinned to two cores, and on all cores; ffmpeg's time for
// reading the frames alone is taken off its time. Prints wall and CPU
// milliseconds per frame of both and the ratios (CPU time shows the work
// done even on a busy machine).
//
// Usage: bench_ColourBench [frames]

#include "PinnedCores.h"
#include "engine/color/VisualRenderer.h"
#include "engine/export/VideoEffects.h"

#include <QImage>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::engine;
using norvo::bench::pinToCores;
using Clock = std::chrono::steady_clock;

constexpr int width = 1080;
constexpr int height = 1920;
constexpr int distinctFrames = 12;
// A 1920×1080 picture fitted into the canvas: 1080 × 607.5 at y 656.25.
const QRectF foreground(0, 656.25, 1080, 607.5);
constexpr double blurAmount = 0.5; // the scene default
constexpr double blurDim = 0.15;
const VisualAdjustments allNine{.exposure = 0.3,
                                .contrast = 0.2,
                                .highlights = 0.3,
                                .shadows = 0.2,
                                .saturation = 0.15,
                                .temperature = 0.3,
                                .tint = 0.1,
                                .sharpness = 0.4,
                                .vignette = 0.3};
const VisualAdjustments warmLook{.contrast = 0.08, .saturation = 0.12, .temperature = 0.24, .tint = 0.04};

// ffmpeg's counterparts of the two halves of the pass.
std::string ffmpegBlur() {
    const double sigma = VisualRenderer::backgroundBlurRadius(blurAmount, width, height);
    char text[512];
    std::snprintf(
        text, sizeof text,
        "[0:v]split[a][b];[a]crop=1080:608:0:656,scale=3411:1920,crop=1080:1920,gblur=sigma=%.2f,"
        "colorchannelmixer=rr=%.2f:gg=%.2f:bb=%.2f[bg];[b]crop=1080:608:0:656[fg];[bg][fg]overlay=0:656",
        sigma, 1 - blurDim, 1 - blurDim, 1 - blurDim);
    return text;
}
const std::string ffmpegAdjust =
    "eq=contrast=1.15:saturation=1.15:gamma=1.23,colortemperature=temperature=5750,"
    "unsharp=5:5:0.48:5:5:0,vignette=angle=0.42";
const std::string ffmpegWarm = "eq=contrast=1.08:saturation=1.12,colortemperature=temperature=5400";

enum class Mode { adjustments, blur, both, warm };
const char* name(Mode mode) {
    switch (mode) {
    case Mode::adjustments:
        return "nine adjustments";
    case Mode::blur:
        return "blurred background";
    case Mode::both:
        return "adjustments + background";
    case Mode::warm:
        return "warm look + background";
    }
    return "";
}

struct Cost {
    double wall = 0; // milliseconds per frame
    double cpu = 0;
};

double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) /
           1e3;
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Camera-like frames made by ffmpeg: a moving test picture with grain,
// fitted into the portrait canvas with black above and below.
bool makeFrames(const fs::path& file) {
    return run("ffmpeg -v error -y -f lavfi -i testsrc2=s=1080x608:r=30 -frames:v " +
               std::to_string(distinctFrames) +
               " -vf \"noise=alls=14:allf=t,pad=1080:1920:0:656:black,format=bgra\" -f rawvideo '" +
               file.string() + "'");
}

std::vector<QImage> readFrames(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<QImage> frames;
    for (int i = 0; i < distinctFrames; ++i) {
        QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height; ++y)
            in.read(reinterpret_cast<char*>(frame.scanLine(y)), width * 4);
        if (!in) break;
        frames.push_back(frame);
    }
    return frames;
}

// Cost per frame of the effects pass (the frame copy not counted).
Cost ours(const std::vector<QImage>& frames, Mode mode, unsigned threads, int count) {
    VisualRenderer::Context context(threads);
    BuiltVideo built;
    Scene scene;
    scene.kind = MediaKind::video;
    if (mode == Mode::adjustments || mode == Mode::both) scene.adjustments = allNine;
    if (mode == Mode::warm) scene.adjustments = warmLook;
    built.sceneLooks = {{scene.kind, scene.adjustments}};
    built.placements = {{.start = 0, .duration = 1000}};
    if (mode != Mode::adjustments)
        built.blurRegions = {
            {.start = 0, .end = 1000, .foreground = foreground, .amount = blurAmount, .dim = blurDim}};

    QImage work(width, height, QImage::Format_ARGB32_Premultiplied);
    Clock::duration spent{};
    double cpu = 0;
    for (int i = -3; i < count; ++i) { // three rounds to warm up
        const QImage& source = frames[static_cast<std::size_t>(std::max(i, 0)) % frames.size()];
        std::memcpy(work.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds(RUSAGE_SELF);
        applyVideoEffects(built, i / 30.0, work, context);
        if (i >= 0) {
            spent += Clock::now() - start;
            cpu += cpuMilliseconds(RUSAGE_SELF) - cpuStart;
        }
    }
    return {std::chrono::duration<double, std::milli>(spent).count() / count, cpu / count};
}

// Cost per frame of ffmpeg running `graph` over the raw frames, less the
// cost of reading them and passing them on unchanged.
Cost ffmpeg(const fs::path& frames, const std::string& graph, unsigned threads, unsigned cores, int count) {
    const int loops = (count + distinctFrames - 1) / distinctFrames;
    const std::string pin = cores ? "taskset -c 0-" + std::to_string(cores - 1) + " " : "";
    const std::string threading = threads ? " -threads " + std::to_string(threads) + " -filter_threads " +
                                                std::to_string(threads) + " -filter_complex_threads " +
                                                std::to_string(threads)
                                          : "";
    const auto timed = [&](const std::string& filter) {
        const std::string command = pin + "ffmpeg -v error -nostdin" + threading +
                                    " -f rawvideo -pix_fmt bgra -s 1080x1920 -stream_loop " +
                                    std::to_string(loops - 1) + " -i '" + frames.string() + "' " + filter +
                                    " -f null -";
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds(RUSAGE_CHILDREN);
        if (!run(command)) std::fprintf(stderr, "failed: %s\n", command.c_str());
        return Cost{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                    cpuMilliseconds(RUSAGE_CHILDREN) - cpuStart};
    };
    const Cost reading = timed("-vf null");
    const Cost filtering = timed("-filter_complex \"" + graph + "\"");
    const double read = loops * distinctFrames;
    return {std::max(filtering.wall - reading.wall, 0.0) / read,
            std::max(filtering.cpu - reading.cpu, 0.0) / read};
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 48;
    const fs::path folder = fs::temp_directory_path() / "norvo-colour-bench";
    fs::create_directories(folder);
    const fs::path raw = folder / "frames.bgra";
    if (!makeFrames(raw)) {
        std::fprintf(stderr, "ffmpeg could not make the frames\n");
        return 1;
    }
    const std::vector<QImage> frames = readFrames(raw);
    if (frames.size() != distinctFrames) {
        std::fprintf(stderr, "could not read the frames\n");
        return 1;
    }

    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    struct Setting {
        const char* label;
        unsigned threads; // 0: ffmpeg's own choice
        unsigned cores;   // 0: not pinned
    };
    const Setting settings[] = {{"1 thread", 1, 1}, {"2 cores", 2, 2}, {"all cores", 0, 0}};
    std::printf("1080x1920, %d frames per measurement, %u hardware threads\n", count, all);
    std::printf("%-10s %-26s %9s %11s %7s | %9s %11s %7s\n", "setting", "work", "ours ms", "ffmpeg ms",
                "ratio", "ours cpu", "ffmpeg cpu", "ratio");
    for (const Setting& setting : settings) {
        pinToCores(setting.cores ? setting.cores : all);
        for (const Mode mode : {Mode::adjustments, Mode::blur, Mode::both, Mode::warm}) {
            const Cost mine = ours(frames, mode, setting.threads ? setting.threads : all, count);
            const std::string graph = mode == Mode::adjustments ? "[0:v]" + ffmpegAdjust
                                      : mode == Mode::blur      ? ffmpegBlur()
                                      : mode == Mode::both      ? ffmpegBlur() + "," + ffmpegAdjust
                                                                : ffmpegBlur() + "," + ffmpegWarm;
            const Cost theirs = ffmpeg(raw, graph, setting.threads, setting.cores, count);
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            std::printf("%-10s %-26s %9.2f %11.2f %7.2f | %9.2f %11.2f %7.2f\n", setting.label, name(mode),
                        mine.wall, theirs.wall, ratio(mine.wall, theirs.wall), mine.cpu, theirs.cpu,
                        ratio(mine.cpu, theirs.cpu));
            std::fflush(stdout);
        }
    }
    std::printf(
        "ms: wall milliseconds per frame; cpu: CPU milliseconds per frame over all threads.\n"
        "ratio = ours / ffmpeg (below 1: ours is faster). Targets for the full pass: 15 ms on 8 cores, "
        "40 ms on 2.\n");
    fs::remove_all(folder);
    return 0;
}
