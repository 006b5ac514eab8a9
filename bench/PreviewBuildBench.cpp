// Edit to picture in the preview: how long after a committed edit the player
// shows the rebuilt composition at the playhead's frame. The project is three
// 1080×1920 scenes of 4 s, the player benchmark's clips (a colour-adjusted
// one and one fitted on a blurred background joined by a dissolve, both
// played from proxies, then a plain third); the edit scales the third scene
// up and back. The editor model runs with its real services
// (the engine, the preview player on the monotonic clock when there is no
// audio device, Qt's event loop and timers, the model's thread pools), with its caches in
// a folder of its own, warmed by one build before the measured ones.
//
// Reported: edit to picture over 20 rebuilds, median and worst, which
// includes the 0.26 s wait for further edits, and the build time the model
// reports (without that wait); beside it, in the same run, the player's own
// exact-seek latency on the built item (from a seek to its frame on screen at
// scattered times), which is the part of a rebuild the player adds; and the
// peak and current resident memory after the first and after the 20th
// rebuild, which shows whether rebuilds leave memory behind.
//
// Usage: bench_PreviewBuildBench [cores]   (pins the run to its first cores)

#include "BenchModel.h"
#include "LatencyFigures.h"
#include "PhoneClips.h"
#include "PinnedCores.h"
#include "ResidentMemory.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::editor;

using bench::median;
using bench::Memory;
using bench::residentMemory;
using bench::runUntil;
using bench::worst;

constexpr int fps = bench::phoneClipFps;
constexpr int rebuilds = 20;
constexpr double watchedTime = 6.3; // in the second scene, on a frame

FramblyProject project(const fs::path& folder) {
    const auto scene = [&](int index) {
        Scene s;
        s.path = bench::phoneClipPath(folder, index).string();
        s.sourceDuration = bench::phoneClipSeconds;
        s.transition = TransitionKind::cut;
        return s;
    };
    FramblyProject p;
    Scene graded = scene(0);
    graded.adjustments.exposure = 0.3;
    graded.adjustments.saturation = 0.2;
    Scene fitted = scene(1);
    fitted.fit = FitMode::fit;
    fitted.backgroundTreatment = BackgroundTreatment::blur;
    fitted.transition = TransitionKind::dissolve;
    fitted.transitionDuration = 0.5;
    p.scenes = {Scene::make(graded), Scene::make(fitted), Scene::make(scene(2))};
    return p;
}

double milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Commits an edit and waits until the rebuilt item shows the watched frame;
// milliseconds from the commit.
double editToPicture(AppModel& model, media::Player& player, double scale) {
    const std::shared_ptr<const media::PlayerItem> before = player.currentItem();
    const media::MediaTime watched = media::MediaTime::seconds(watchedTime);
    QElapsedTimer timer;
    timer.start();
    editableDocument(model).project.edit([&](FramblyProject& p) { p.scenes[2].scale = scale; });
    model.commit(true);
    runUntil([&] {
        const std::shared_ptr<const media::PlayerFrame> frame = player.currentFrame();
        return (player.currentItem() != before && frame && frame->time == watched) ||
               model.status().errorMessage();
    });
    const double elapsed = milliseconds(timer);
    runUntil([&] { return !model.preview().isBuildingPreview(); });
    return elapsed;
}

// Milliseconds from exact seeks at scattered times to their frames on screen.
std::vector<double> exactSeeks(media::Player& player, double duration) {
    std::vector<double> latencies;
    unsigned state = 11;
    for (int i = 0; i < 30; ++i) {
        state = state * 1103515245u + 12345u;
        const double target = std::floor(duration * fps * ((state >> 8) % 10000) / 10000.0) / fps;
        QElapsedTimer timer;
        timer.start();
        bool landed = false;
        player.seek(media::MediaTime::seconds(target), media::MediaTime::zero(), media::MediaTime::zero(),
                    [&](bool finished) {
                        if (finished) latencies.push_back(milliseconds(timer));
                        landed = true;
                    });
        runUntil([&] { return landed; });
    }
    return latencies;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const unsigned cores = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
    if (cores > 0) bench::pinToCores(cores);
    QGuiApplication app(argc, argv);

    const fs::path sources = fs::temp_directory_path() / "norvo-player-bench";
    if (!bench::makePhoneClips(sources)) {
        std::fprintf(stderr, "ffmpeg could not make the source clips\n");
        return 1;
    }
    const fs::path root = sources / ("run-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(root);

    int result = 0;
    {
        const std::unique_ptr<AppModel> model = bench::makeBenchModel(root);
        media::Player& player = static_cast<MediaPreviewPlayer&>(model->player()).player();
        model->preview().previewQuality.set(PreviewQuality::half);
        model->playback().playhead.set(watchedTime);

        // The first build renders the proxies and stills into the caches.
        QElapsedTimer cold;
        cold.start();
        editableDocument(*model).project.set(project(sources));
        model->commit(true);
        runUntil([&] { return model->preview().previewFolder() || model->status().errorMessage(); });
        if (model->status().errorMessage()) {
            std::fprintf(stderr, "the build failed: %s\n",
                         model->status().errorMessage()->toUtf8().constData());
            return 1;
        }
        const double coldSeconds = milliseconds(cold) / 1000;

        std::vector<double> edits;
        std::vector<double> builds;
        Memory afterFirst;
        for (int i = 0; i < rebuilds; ++i) {
            edits.push_back(editToPicture(*model, player, i % 2 == 0 ? 1.1 : 1.0));
            builds.push_back(model->preview().previewBuildSeconds() * 1000);
            if (i == 0) afterFirst = residentMemory();
        }
        const Memory afterAll = residentMemory();
        if (model->status().errorMessage()) {
            std::fprintf(stderr, "a rebuild failed: %s\n",
                         model->status().errorMessage()->toUtf8().constData());
            result = 1;
        }
        const std::vector<double> seeks = exactSeeks(player, player.itemDuration().seconds());

        const unsigned used = cores > 0 ? cores : std::max(1u, std::thread::hardware_concurrency());
        std::printf("preview of three 1080x1920 scenes at half quality, %u cores, clock %s\n", used,
                    player.isClockedByAudio() ? "audio" : "monotonic");
        std::printf("  first build with cold caches: %.2f s\n", coldSeconds);
        std::printf("  edit to picture, %d rebuilds with warm caches: median %.0f ms, worst %.0f ms "
                    "(0.26 s of each is the wait for further edits)\n",
                    rebuilds, median(edits), worst(edits));
        std::printf("  build time the model reports (after the wait, to the landed seek): median %.0f ms, "
                    "worst %.0f ms\n",
                    median(builds), worst(builds));
        std::printf(
            "  reference: the player's exact seeks on the built item, median %.1f ms, worst %.1f ms\n",
            median(seeks), worst(seeks));
        std::printf(
            "  resident memory after 1 rebuild: peak %ld MB, now %ld MB; after %d: peak %ld MB, now %ld MB\n",
            afterFirst.peak, afterFirst.current, rebuilds, afterAll.peak, afterAll.current);
    }
    fs::remove_all(root);
    return result;
}
