/*
 * The BuildAhead thread runs buildAhead. It checks that the plan would build, writes the stills of
 * photo scenes and photo overlays into the cache, and then hands the plan's video and sound files
 * to the media's prefetch. Each step runs inside attempt, so its failure is swallowed and met
 * again by the build. The caller's stop is relayed into the object's own stop_source, which the
 * destructor also fires, so the work watches a single token either way.
 */
#include "engine/build/BuildAhead.h"

#include "core/project/Timeline.h"
#include "engine/build/BuildFiles.h"
#include "engine/build/LayerTransforms.h"
#include "engine/build/RenderSize.h"

#include <exception>
#include <utility>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;

// Runs one piece of the work; a failure is the build's to meet and throw.
template <class Work> void attempt(Work&& work) {
    try {
        // Everything is caught, cancellation included; the thread must end quietly.
        std::forward<Work>(work)();
    } catch (...) {
    }
}

void writeStills(const RenderPlan& plan, const fs::path& cache, const std::stop_token& stop,
                 const BuildMedia& media) {
    const FramblyProject& project = plan.project;
    // The stills are sized for the plan's preset and scale.
    const media::PixelSize render = renderSize(project.canvas, plan.renderPreset, plan.renderScale);
    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    // The cache folder is made once, before the first still written there.
    bool folderMade = false;
    const auto makeFolder = [&] {
        if (folderMade) return;
        fs::create_directories(cache);
        folderMade = true;
    };
    for (std::size_t i = 0; i < project.scenes.size() && !stop.stop_requested(); ++i) {
        const Scene& scene = project.scenes[i];
        // Missing files are skipped; the build reports them.
        if (scene.kind != MediaKind::image || !media.exists(scene.path)) continue;
        attempt([&] {
            makeFolder();
            // The cache serves as both the still cache and the scratch folder.
            media.sceneStill(scene, photoStill(project, render, placements[i].duration, cache, cache), stop);
        });
    }
    // Whether an overlay shows is judged against the timeline's full length.
    const double totalSeconds = layerTime(Timeline::duration(project)).seconds();
    for (const VisualOverlay& overlay : project.overlays) {
        if (stop.stop_requested()) return;
        const Scene& scene = overlay.scene;
        if (scene.kind != MediaKind::image || !overlayShows(overlay, totalSeconds) ||
            !media.exists(scene.path))
            continue;
        attempt([&] {
            makeFolder();
            media.overlayStill(scene, overlay.duration, project.frameRate, cache, stop);
        });
    }
}

void buildAhead(const RenderPlan& plan, const fs::path& cache, const std::stop_token& stop,
                const BuildMedia& media) {
    attempt([&] {
        // A project the build refuses gets nothing done ahead.
        Timeline::validate(plan.project);
        // An invalid scale is left for the build to throw.
        if (!isValidRenderScale(plan.renderScale)) return;
        writeStills(plan, cache, stop, media);
        // Stops between the stills and the prefetch.
        if (stop.stop_requested()) return;
        const BuildFiles files = buildFiles(plan);
        media.prefetch(files.videos, files.sounds, stop);
    });
}

} // namespace

BuildAhead::BuildAhead(RenderPlan plan, fs::path stillCacheDirectory, std::stop_token stop,
                       const BuildMedia& media)
    : relay_(std::move(stop), media::StopRelay{stop_}),
      thread_([plan = std::move(plan), cache = std::move(stillCacheDirectory), &media,
               own = stop_.get_token()] { buildAhead(plan, cache, own, media); }) {}

BuildAhead::~BuildAhead() {
    // Stops the work first, so joining does not wait for all of it.
    stop_.request_stop();
    wait();
}

void BuildAhead::wait() {
    // The joinable check lets wait be called again, as the destructor does.
    if (thread_.joinable()) thread_.join();
}

} // namespace norvo::engine
