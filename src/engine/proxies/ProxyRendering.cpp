/*
 * Renders the movies that a prepared project plays in place of looked scenes and overlays, each
 * into the proxy cache through writeCachedMovie, which hands the writer a work file. A scene proxy
 * puts the scene alone on a one-scene project, builds it with RenderPlan::asIs at the target's
 * scale and encodes it with writeExportMovie. pendingProxy splits that work: it builds now and
 * keeps only the encode in a closure for later. ProxyTarget carries the folders, preset, scale and
 * namespace that all three writers share.
 */
#include "engine/proxies/ProxyRendering.h"

#include "engine/build/BuiltVideo.h"
#include "engine/build/CompositionBuild.h"
#include "engine/build/RenderPlan.h"
#include "engine/cache/CachedMovie.h"
#include "engine/export/MovieExport.h"
#include "engine/proxies/AdjustedOverlayMovie.h"
#include "engine/proxies/ProxyCacheNames.h"
#include "media/files/ScratchFolder.h"
#include "media/jobs/Cancellation.h"

#include <memory>
#include <utility>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;

// An export reads its proxies back and encodes them once more, so only that
// final encode spends the preset's bits: its proxies are near-lossless
// intermediates, several times quicker to write. The preview plays its
// proxies as they are, at the preset's bit rate.
media::H264RateControl proxyRateControl(std::string_view cacheNamespace) {
    // The namespace is compared as text, so every namespace other than exportProxyNamespace, the
    // preview's and any other, gets the average bit rate.
    return cacheNamespace == exportProxyNamespace ? media::H264RateControl::nearLossless
                                                  : media::H264RateControl::averageBitRate;
}

// What probing a finished proxy will tell: the scene's picture at the render
// size, upright, as the movie's first stream.
VideoSource proxySource(const fs::path& proxy, const BuiltVideo& built) {
    const media::PixelSize size = built.videoComposition.renderSize;
    // Stream 0 with an identity transform, because the proxy's frames are already drawn upright at
    // the render size; the length is the built composition's.
    return {{proxy, 0},
            {static_cast<double>(size.width), static_cast<double>(size.height),
             media::AffineTransform::identity()},
            built.duration.seconds()};
}

} // namespace

FramblyProject oneSceneProject(const FramblyProject& project, const Scene& scene, ExportPreset preset) {
    // Only canvas, background and frame rate are copied over; overlays and every other project
    // field keep FramblyProject's defaults, so the proxy shows the scene alone.
    FramblyProject single;
    single.canvas = project.canvas;
    single.background = project.background;
    single.frameRate = project.frameRate;
    single.exportPreset = preset;
    Scene render = scene;
    render.transition = TransitionKind::cut;
    // Muted, because the scene that plays the proxy takes its sound from its own media instead.
    render.muted = true;
    single.scenes = {std::move(render)};
    return single;
}

void writeSceneProxy(const fs::path& proxy, const FramblyProject& project, const Scene& scene,
                     const ProxyTarget& target, const std::stop_token& stop) {
    // The closure throws after the encode, so a stop that arrives during writeExportMovie still
    // ends the closure with an exception and not with a normal return.
    writeCachedMovie(proxy, [&](const fs::path& workFile) {
        // The scratch folder exists only while this closure runs, inside the proxy cache under the
        // "work-" prefix.
        const media::ScratchFolder scratch(target.proxyCacheDirectory, "work-");
        const BuiltVideo built = buildComposition(
            RenderPlan::asIs(oneSceneProject(project, scene, target.preset), target.renderScale),
            scratch.path(), target.stillCacheDirectory, stop);
        writeExportMovie(
            built, workFile, [](double) {}, stop, proxyRateControl(target.cacheNamespace));
        media::throwIfCancelled(stop);
    });
}

PendingMovies::Movie pendingProxy(const fs::path& proxy, const FramblyProject& project, const Scene& scene,
                                  const ProxyTarget& target, const std::stop_token& stop) {
    // Both are held by shared pointers that the closure copies, so the scratch folder, where the
    // build may put its stills when there is no still cache, outlives this call for as long as the
    // built video that reads from it.
    auto scratch = std::make_shared<const media::ScratchFolder>(target.proxyCacheDirectory, "work-");
    auto built = std::make_shared<const BuiltVideo>(
        buildComposition(RenderPlan::asIs(oneSceneProject(project, scene, target.preset), target.renderScale),
                         scratch->path(), target.stillCacheDirectory, stop));
    VideoSource source = proxySource(proxy, *built);
    // The closure gets its own stop token when it runs, and it always encodes near-lossless,
    // whatever namespace the target has.
    return {proxy, std::move(source), [proxy, scratch, built](const std::stop_token& own) {
                writeCachedMovie(proxy, [&](const fs::path& workFile) {
                    writeExportMovie(
                        *built, workFile, [](double) {}, own, media::H264RateControl::nearLossless);
                    media::throwIfCancelled(own);
                });
            }};
}

void writeOverlayColorMovie(const fs::path& movie, const Scene& scene, const ProxyTarget& target,
                            FrameRate frameRate, const std::stop_token& stop) {
    // Unlike a scene proxy, no scratch folder or build is made: the overlay's scene is drawn
    // straight into the work file at the target's scale and preset and the given frame rate.
    writeCachedMovie(movie, [&](const fs::path& workFile) {
        writeAdjustedOverlayMovie(scene, workFile, target.renderScale, target.preset, frameRate, stop);
        media::throwIfCancelled(stop);
    });
}

} // namespace norvo::engine
