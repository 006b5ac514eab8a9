// A long slideshow exported end to end: by default 5,000 scenes of one shared
// 4000×3000 photo, a quarter second each, joined by 0.125 s dissolves (625 s,
// 18,750 frames), on the portrait canvas. The project is built (still cache warm
// after the first run), then exported through the engine; at every tenth of
// the movie the run prints the frames per second over that tenth and the
// resident memory (now and the peak so far), which should stay flat and
// steady from start to end. The reference, in the same run, is the first
// tenth: the last line gives the last tenth's speed and memory against it.
//
// Usage: bench_SlideshowExportBench [scenes (5000)] [render scale (1)] [cores]

#include "PinnedCores.h"
#include "ResidentMemory.h"
#include "Slideshows.h"

#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"
#include "engine/build/CompositionBuild.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using Clock = std::chrono::steady_clock;
using bench::residentMemory;

double secondsSince(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int scenes = argc > 1 ? std::atoi(argv[1]) : 5000;
    const double scale = argc > 2 ? std::atof(argv[2]) : 1;
    if (argc > 3) bench::pinToCores(static_cast<unsigned>(std::atoi(argv[3])));
    QGuiApplication app(argc, argv);

    const fs::path sources = fs::temp_directory_path() / "norvo-player-bench";
    fs::create_directories(sources);
    const fs::path photo = sources / "photo-4000x3000.jpg";
    if (!fs::exists(photo))
        bench::run(
            bench::ffmpeg("-f lavfi -i testsrc2=s=4000x3000 -frames:v 1 -q:v 3 " + bench::quoted(photo)));
    const fs::path work = sources / ("slideshow-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(work);

    int result = 0;
    try {
        const FramblyProject project =
            bench::slideshow(photo, scenes, Scene::minimumImageDuration, Scene::minimumImageDuration / 2);
        const auto building = Clock::now();
        const engine::BuiltVideo built = engine::buildComposition(
            engine::RenderPlan::asIs(project, scale), work / "build", sources / "slideshow-stills", {});
        const double buildSeconds = secondsSince(building);
        const double frames = built.duration.seconds() * 30;
        std::printf(
            "slideshow of %d photo scenes, %.0f s, %.0f frames at render scale %.2f; built in %.2f s\n",
            scenes, built.duration.seconds(), frames, scale, buildSeconds);
        std::printf("  %5s %9s %9s %10s %10s\n", "done", "elapsed", "fps", "memory", "peak");
        std::fflush(stdout);

        const auto began = Clock::now();
        double lastSeconds = 0, lastFraction = 0, firstFps = 0, lastFps = 0;
        long firstMemory = 0, lastMemory = 0;
        int nextTenth = 1;
        engine::VideoComposer().exportMovie(built, work / "slideshow.mp4", [&](double fraction) {
            if (fraction + 1e-9 < nextTenth / 10.0 && fraction < 1) return;
            const double elapsed = secondsSince(began);
            const double fps = (fraction - lastFraction) * frames / (elapsed - lastSeconds);
            const bench::Memory memory = residentMemory();
            std::printf("  %4.0f%% %8.1fs %9.1f %7ld MB %7ld MB\n", fraction * 100, elapsed, fps,
                        memory.current, memory.peak);
            std::fflush(stdout);
            if (nextTenth == 1) firstFps = fps, firstMemory = memory.current;
            lastFps = fps, lastMemory = memory.current;
            lastSeconds = elapsed, lastFraction = fraction;
            while (nextTenth <= 10 && nextTenth / 10.0 <= fraction + 1e-9)
                ++nextTenth;
        });
        std::printf("  last tenth against the first: fps %.2f x, memory %+ld MB\n", lastFps / firstFps,
                    lastMemory - firstMemory);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the slideshow failed: %s\n", error.what());
        result = 1;
    }
    fs::remove_all(work);
    return result;
}
