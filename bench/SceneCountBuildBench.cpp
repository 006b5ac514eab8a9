// Build time against the number of scenes: projects of 10, 100, 1,000 and
// 5,000 scenes, once as a slideshow of one shared 4000×3000 photo (3 s per
// photo, dissolves) and once as one-second cuts of one 1080×1920 clip with
// sound, built by the engine at render scale 1 on the portrait canvas. The
// photo's still movie is written before the first count, so every figure has
// a warm still cache; "first build" is the project's first build in this
// process and "warm rebuild" the median of the builds after it, as a preview
// rebuilds after an edit. The reference, in the same run, is what the file
// costs to open and probe once through the media layer, which a build that
// opened it again for every scene would pay per scene.
//
// Usage: bench_SceneCountBuildBench [largest scene count (5000)]

#include "PhoneClips.h"
#include "Slideshows.h"

#include "engine/build/BuiltVideo.h"
#include "engine/build/CompositionBuild.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

FramblyProject cuts(const fs::path& clip, int scenes) {
    return bench::portraitProject(scenes, [&](int i) {
        Scene scene;
        scene.path = clip.string();
        scene.sourceDuration = bench::phoneClipSeconds;
        scene.trimStart = i % 3;
        scene.trimEnd = bench::phoneClipSeconds - scene.trimStart - 1;
        scene.transition = TransitionKind::cut;
        return scene;
    });
}

// Milliseconds of one build of `project`.
double buildMilliseconds(const FramblyProject& project, const fs::path& work) {
    const auto began = Clock::now();
    const engine::BuiltVideo built =
        engine::buildComposition(engine::RenderPlan::asIs(project, 1), work / "build", work / "stills", {});
    const double elapsed = secondsSince(began) * 1000;
    if (built.composition.tracks().empty()) std::exit(1);
    return elapsed;
}

// Milliseconds to open and probe `file` once, the median of a few.
double probeMilliseconds(const fs::path& file) {
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        const auto began = Clock::now();
        const media::InputFormatPtr input = media::openMediaInput(file);
        const media::MediaFacts facts = media::mediaFacts(*input);
        if (!facts.video) std::exit(1);
        times.push_back(secondsSince(began) * 1000);
    }
    return median(times);
}

void measure(const char* label, const std::function<FramblyProject(int)>& make,
             const std::vector<int>& counts, const fs::path& work) {
    for (int count : counts) {
        const FramblyProject project = make(count);
        const double first = buildMilliseconds(project, work);
        std::vector<double> warm;
        const int repeats = count >= 5000 ? 1 : count >= 1000 ? 3 : 7;
        for (int i = 0; i < repeats; ++i)
            warm.push_back(buildMilliseconds(project, work));
        const double built = median(warm);
        std::printf("  %-6s %5d scenes: first build %9.1f ms, warm rebuild %8.1f ms (%6.3f ms per scene)\n",
                    label, count, first, built, built / count);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 5000;
    std::vector<int> counts;
    for (int count : {10, 100, 1000, 5000})
        if (count <= largest) counts.push_back(count);

    const fs::path sources = fs::temp_directory_path() / "norvo-player-bench";
    if (!bench::makePhoneClips(sources)) {
        std::fprintf(stderr, "ffmpeg could not make the source clips\n");
        return 1;
    }
    const fs::path photo = sources / "photo-4000x3000.jpg";
    if (!fs::exists(photo))
        bench::run(
            bench::ffmpeg("-f lavfi -i testsrc2=s=4000x3000 -frames:v 1 -q:v 3 " + bench::quoted(photo)));
    const fs::path clip = bench::phoneClipPath(sources, 0);
    const fs::path work = sources / ("scene-count-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(work);

    std::printf("build time against scene count, 1080x1920 at render scale 1\n");
    std::printf(
        "  reference: opening and probing the clip once %.2f ms, the photo's still movie once %.2f ms\n",
        probeMilliseconds(clip), [&] {
            buildMilliseconds(bench::slideshow(photo, 1, 3, 0.5), work); // writes the still
            for (const fs::directory_entry& entry : fs::directory_iterator(work / "stills"))
                return probeMilliseconds(entry.path());
            return 0.0;
        }());
    measure(
        "photos", [&](int n) { return bench::slideshow(photo, n, 3, 0.5); }, counts, work);
    measure(
        "videos", [&](int n) { return cuts(clip, n); }, counts, work);
    fs::remove_all(work);
    return 0;
}
