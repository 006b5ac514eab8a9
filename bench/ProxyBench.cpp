// The export of a project whose looks need proxies: a 1920×1080 project of a
// colour-adjusted scene (a 1920×1080 clip) and a portrait 720×1280 clip fitted
// on a blurred background, both with tones, under a colour-adjusted video
// overlay (1280×720). The first
// export renders both scene proxies and the overlay's colour movie into an
// empty proxy cache before building and exporting; the second export of the
// same project, in the same run, finds them all in the cache. Prints the wall
// and CPU time of the preparation and of the whole export, both times, the
// ratio first / second, and how many entries the second preparation added to
// the cache (none).
//
// Usage: bench_ProxyBench [work folder]

#include "BenchTiming.h"

#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::engine;
using norvo::bench::measure;
using norvo::bench::Times;

void ffmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A phone-like clip: moving test picture, a tone, H.264 at 12 Mbit/s.
fs::path makeClip(const fs::path& folder, const std::string& name, const std::string& size, int seconds) {
    const fs::path clip = folder / name;
    const std::string d = std::to_string(seconds);
    ffmpeg("-f lavfi -i testsrc2=s=" + size + ":r=30:d=" + d + " -f lavfi -i sine=f=440:r=48000:d=" + d +
           " -c:v libx264 -b:v 12M -g 30 -pix_fmt yuv420p -c:a aac -shortest '" + clip.string() + "'");
    return clip;
}

FramblyProject benchProject(const fs::path& media) {
    const VisualAdjustments look{.exposure = 0.3,
                                 .contrast = 0.2,
                                 .saturation = 0.25,
                                 .temperature = 0.2,
                                 .sharpness = 0.3,
                                 .vignette = 0.3};
    Scene adjusted;
    adjusted.path = makeClip(media, "adjusted.mp4", "1920x1080", 4).string();
    adjusted.sourceDuration = 4;
    adjusted.adjustments = look;
    Scene fitted;
    fitted.path = makeClip(media, "fitted.mp4", "720x1280", 4).string();
    fitted.sourceDuration = 4;
    fitted.fit = FitMode::fit;
    fitted.backgroundTreatment = BackgroundTreatment::blur;
    VisualOverlay overlay;
    overlay.scene.path = makeClip(media, "overlay.mp4", "1280x720", 3).string();
    overlay.scene.sourceDuration = 3;
    overlay.scene.adjustments = look;
    overlay.scene.scale = 0.4;
    overlay.start = 1;
    overlay.duration = 3;

    FramblyProject project;
    project.canvas = CanvasPreset::landscape;
    project.scenes = {adjusted, fitted};
    project.overlays = {overlay};
    return project;
}

std::size_t entryCount(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

struct ExportTimes {
    Times preparation;
    Times total;
};

// One export job: proxies for the export's cache, then the build and the movie.
ExportTimes exportJob(const FramblyProject& project, const fs::path& work, const std::string& movie) {
    const VideoComposer composer;
    ExportTimes times;
    times.total = measure(RUSAGE_SELF, [&] {
        RenderPlan plan;
        times.preparation = measure(RUSAGE_SELF, [&] {
            plan = composer.plan(project, work / "proxies", work / "stills", project.exportPreset, 1,
                                 "export-proxy-v2");
        });
        const BuiltVideo built = composer.build(plan, work / ("scratch-" + movie), work / "stills");
        composer.exportMovie(built, work / movie, [](double) {});
    });
    return times;
}

void print(const char* name, const ExportTimes& times) {
    std::printf("%-34s prepare %7.2f s wall %7.2f s CPU   whole export %7.2f s wall %7.2f s CPU\n", name,
                times.preparation.wall, times.preparation.cpu, times.total.wall, times.total.cpu);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "norvo-proxy-bench";
    try {
        fs::remove_all(work);
        fs::create_directories(work / "media");
        const FramblyProject project = benchProject(work / "media");

        const ExportTimes first = exportJob(project, work, "first.mp4");
        const std::size_t cached = entryCount(work / "proxies");
        const ExportTimes second = exportJob(project, work, "second.mp4");

        std::printf(
            "A 1920×1080 export of 8 s: an adjusted scene, a blur-fitted scene, an adjusted overlay\n");
        print("first export (renders proxies)", first);
        print("second export (proxies cached)", second);
        std::printf(
            "first / second: %.2f wall, %.2f CPU; cache entries %zu, added by the second export %zu\n",
            first.total.wall / second.total.wall, first.total.cpu / second.total.cpu, cached,
            entryCount(work / "proxies") - cached);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
