// The video compositor on a 1080×1920 canvas: one, two and three full-canvas
// layers, each a 1920×1080 H.264 clip under the fill transform (scaled by
// 16/9 and centred), the layers above the first at opacity 0.5. Measured
// with decoding excluded (frames decoded beforehand and kept as pictures)
// and included (each layer decodes its clip while rendering), on one thread,
// pinned to two cores and on all cores.
//
// In the same run the ffmpeg command line does the same scale-and-overlay of
// the same clips to a null output: scale to 3414×1920 (bilinear), crop the
// centre 1080×1920, halve the alpha of the upper layers and overlay. With
// decoding excluded it reads the same frames as raw YUV, and the time it takes
// to read them alone is taken off. Each side's start-up (opening the files and
// the first frame) is left out. Prints wall-clock and processor milliseconds
// per frame and the ratios; processor time says what a frame costs even when
// other work shares the machine.
//
// With "cropped", each layer shows only the middle half of its clip's width
// (a crop of 960×1080 from x 480), filling the canvas as the composition
// builder lays out a cropped scene; ffmpeg crops the same before scaling
// (to 1706×1920).
//
// Usage: bench_CompositorBench [frames] [cropped]

#include "PinnedCores.h"
#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"
#include "media/decode/VideoDecoder.h"

#include <QImage>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo::media;
using norvo::bench::pinToCores;
using Clock = std::chrono::steady_clock;

constexpr int fps = 30;
constexpr int preloadedFrames = 24; // distinct frames per clip when decoding is excluded
const char* const looks[] = {"", ",hue=h=120", ",hue=h=240:s=0.6"};

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Milliseconds of processor time (user and system, all threads) used so far
// by this process (RUSAGE_SELF) or by its finished children (RUSAGE_CHILDREN).
double processorMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Milliseconds per frame: wall clock, and processor time summed over threads.
struct Cost {
    double wall = 0;
    double processor = 0;

    Cost operator-(const Cost& other) const { return {wall - other.wall, processor - other.processor}; }
    Cost per(int frames) const { return {std::max(wall, 0.0) / frames, std::max(processor, 0.0) / frames}; }
};

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Camera-like clips: a moving test picture with grain at a phone's bit rate
// (16 Mbit/s), a keyframe every second.
bool makeClip(const fs::path& file, const fs::path& raw, int index, int frames) {
    const std::string source = "-f lavfi -i testsrc2=s=1920x1080:r=" + std::to_string(fps) +
                               " -vf \"noise=alls=6:allf=t" + looks[index] + ",format=yuv420p\" -frames:v ";
    return run("ffmpeg -v error -y -nostdin " + source + std::to_string(frames) +
               " -c:v libx264 -preset veryfast -b:v 16M -maxrate 20M -bufsize 32M -g 30 " + quoted(file)) &&
           run("ffmpeg -v error -y -nostdin -i " + quoted(file) + " -frames:v " +
               std::to_string(preloadedFrames) + " -f rawvideo " + quoted(raw));
}

// Pictures decoded once before the measurement, shown in a loop.
class PreloadedReader : public VideoFrameReader {
public:
    explicit PreloadedReader(const std::vector<QImage>& frames) : frames_(frames) {}
    const QImage* frameAt(MediaTime time) override {
        const auto index = static_cast<std::size_t>(time.value() * fps / time.timescale());
        return &frames_[index % frames_.size()];
    }

private:
    const std::vector<QImage>& frames_;
};

std::vector<QImage> preload(const fs::path& clip) {
    VideoDecoder decoder(clip);
    std::vector<QImage> frames;
    for (int k = 0; k < preloadedFrames; ++k)
        frames.push_back(decoder.frame(MediaTime(k, fps)).copy());
    return frames;
}

struct Layout {
    Composition composition;
    VideoComposition video;
};

Layout layout(const std::vector<fs::path>& clips, int layers, int frames, bool cropped) {
    Layout result;
    result.video.renderSize = {1080, 1920};
    result.video.frameDuration = MediaTime(1, fps);
    const MediaTimeRange whole{MediaTime::zero(), MediaTime(frames, fps)};
    result.video.instructions.push_back({whole, {0, 0, 0, 1}, {}});
    const double k = 1920.0 / 1080.0;
    const double left = cropped ? 480 : 0, width = cropped ? 960 : 1920;
    for (int i = 0; i < layers; ++i) {
        CompositionTrack& track = result.composition.addTrack(MediaType::video);
        track.insertTimeRange(whole, {clips[static_cast<std::size_t>(i)], 0}, MediaTime::zero());
        LayerInstruction layer = LayerInstruction::forTrack(track.trackID());
        layer.transform.set({k, 0, 0, k, (1080 - width * k) / 2 - left * k, 0}, MediaTime::zero());
        if (cropped) layer.crop.set({left, 0, width, 1080}, MediaTime::zero());
        layer.opacity.set(i == 0 ? 1.0f : 0.5f, MediaTime::zero());
        // Top first: the last layer made is the top one.
        auto& list = result.video.instructions[0].layerInstructions;
        list.insert(list.begin(), layer);
    }
    return result;
}

// Cost per frame, the first frame (opening the readers) not counted.
Cost ours(const Layout& layout, VideoFrameReaderFactory readers, unsigned threads, int frames) {
    VideoFrameRenderer renderer(layout.composition, layout.video, std::move(readers), threads);
    renderer.render(MediaTime::zero());
    const auto start = Clock::now();
    const double processor = processorMs(RUSAGE_SELF);
    for (int k = 1; k < frames; ++k)
        renderer.render(MediaTime(k, fps));
    return Cost{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                processorMs(RUSAGE_SELF) - processor}
        .per(frames - 1);
}

std::string overlayGraph(int layers, bool cropped) {
    std::string graph;
    for (int i = 0; i < layers; ++i) {
        if (i > 0) graph += ";";
        graph += "[" + std::to_string(i) + ":v]" +
                 (cropped ? "crop=960:1080:480:0,scale=1706" : "scale=3414") +
                 ":1920:flags=bilinear,crop=1080:1920";
        if (i > 0) graph += ",format=yuva420p,lut=a=val*0.5";
        if (layers > 1) graph += "[l" + std::to_string(i) + "]";
    }
    std::string below = "l0";
    for (int i = 1; i < layers; ++i) {
        graph += ";[" + below + "][l" + std::to_string(i) + "]overlay";
        below = "o" + std::to_string(i);
        if (i + 1 < layers) graph += "[" + below + "]";
    }
    return graph;
}

// The cost of one ffmpeg command.
Cost timed(const std::string& command) {
    const auto start = Clock::now();
    const double processor = processorMs(RUSAGE_CHILDREN);
    if (!run(command)) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            processorMs(RUSAGE_CHILDREN) - processor};
}

// Cost per frame of ffmpeg over `frames` frames: the run on one frame
// (start-up) is taken off, and for raw inputs also the cost of reading them alone.
Cost ffmpeg(const std::vector<std::string>& inputs, int layers, bool cropped, unsigned cores, bool oneThread,
            int frames) {
    std::string line = "taskset -c 0-" + std::to_string(cores - 1) + " ffmpeg -v error -nostdin";
    if (oneThread) line += " -filter_threads 1 -filter_complex_threads 1";
    for (int i = 0; i < layers; ++i) // -threads before an input sets its decoder's threads
        line += (oneThread ? " -threads 1 " : " ") + inputs[static_cast<std::size_t>(i)];
    const auto pass = [&](int count, bool overlay) {
        const std::string limit = " -frames:v " + std::to_string(count) + " -f null -";
        std::string outputs;
        if (overlay) {
            outputs = " -filter_complex \"" + overlayGraph(layers, cropped) + "\"" + limit;
        } else {
            for (int i = 0; i < layers; ++i)
                outputs += " -map " + std::to_string(i) + ":v" + limit;
        }
        return timed(line + outputs);
    };
    Cost work = pass(frames, true) - pass(1, true);
    if (inputs[0].find("rawvideo") != std::string::npos) work = work - (pass(frames, false) - pass(1, false));
    return work.per(frames - 1);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(preloadedFrames, std::atoi(argv[1])) : 120;
    const bool cropped = argc > 2 && std::string(argv[2]) == "cropped";
    const fs::path folder = fs::temp_directory_path() / "norvo-compositor-bench";
    fs::create_directories(folder);
    std::vector<fs::path> clips;
    std::vector<std::string> decodedInputs, rawInputs;
    for (int i = 0; i < 3; ++i) {
        const fs::path clip = folder / ("clip" + std::to_string(i) + ".mp4");
        const fs::path raw = folder / ("clip" + std::to_string(i) + ".yuv");
        if (!makeClip(clip, raw, i, frames)) {
            std::fprintf(stderr, "ffmpeg could not make the clips\n");
            return 1;
        }
        clips.push_back(clip);
        decodedInputs.push_back("-i " + quoted(clip));
        const int loops = (frames + preloadedFrames - 1) / preloadedFrames;
        rawInputs.push_back("-f rawvideo -pix_fmt yuv420p -s 1920x1080 -r 30 -stream_loop " +
                            std::to_string(loops - 1) + " -i " + quoted(raw));
    }
    std::vector<std::vector<QImage>> pictures;
    for (const fs::path& clip : clips)
        pictures.push_back(preload(clip));
    std::map<std::string, const std::vector<QImage>*> byName;
    for (std::size_t i = 0; i < clips.size(); ++i)
        byName[clips[i].string()] = &pictures[i];
    const VideoFrameReaderFactory preloaded = [&byName](const SourceTrack& source) {
        return std::make_unique<PreloadedReader>(*byName.at(source.file.string()));
    };

    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    struct Setting {
        const char* label;
        unsigned cores;
    };
    const Setting settings[] = {{"1 thread", 1}, {"2 cores", 2}, {"all cores", all}};
    std::printf("1080x1920 canvas, 1920x1080 H.264 layers %sunder the fill transform, %d frames, %u hardware "
                "threads\n",
                cropped ? "cropped to their middle half " : "", frames, all);
    std::printf("%-10s %-6s %-9s | %8s %10s %6s | %8s %10s %6s | %8s\n", "setting", "layers", "decoding",
                "ours ms", "ffmpeg ms", "ratio", "ours cpu", "ffmpeg cpu", "ratio", "ours fps");
    for (const Setting& setting : settings) {
        pinToCores(setting.cores);
        for (int layers = 1; layers <= 3; ++layers) {
            const Layout laid = layout(clips, layers, frames, cropped);
            for (const bool decoding : {false, true}) {
                const Cost mine =
                    ours(laid, decoding ? decodingFrameReaders() : preloaded, setting.cores, frames);
                const Cost theirs = ffmpeg(decoding ? decodedInputs : rawInputs, layers, cropped,
                                           setting.cores, setting.cores == 1, frames);
                const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
                std::printf("%-10s %-6d %-9s | %8.2f %10.2f %6.2f | %8.2f %10.2f %6.2f | %8.1f\n",
                            setting.label, layers, decoding ? "included" : "excluded", mine.wall, theirs.wall,
                            ratio(mine.wall, theirs.wall), mine.processor, theirs.processor,
                            ratio(mine.processor, theirs.processor), 1000.0 / mine.wall);
                std::fflush(stdout);
            }
        }
    }
    std::printf(
        "ms: wall clock per frame; cpu: processor time per frame over all threads. ratio = ours / ffmpeg "
        "(below 1: ours is faster).\nTarget: two layers with decoding at 60 fps or more on 8 cores, 30 on "
        "2.\n");
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("load average at the end: %.1f (other work on the machine slows both sides)\n", load[0]);
    fs::remove_all(folder);
    return 0;
}
