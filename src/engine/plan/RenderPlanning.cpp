#include "engine/plan/RenderPlanning.h"

#include "core/project/Timeline.h"
#include "engine/build/BuildAhead.h"
#include "engine/build/DrawnScene.h"
#include "engine/build/PendingMovies.h"
#include "engine/build/RenderSize.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/proxies/ProxyCacheNames.h"
#include "media/files/StaleWorkFiles.h"
#include "media/jobs/Cancellation.h"
#include "media/jobs/UsableCores.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;

// Below this many usable cores an export's proxies are rendered before it
// starts, as the preview's are. Beside the export each one adds its own
// decoder, frames and encoder to the export's peak: on a project with four
// looked scenes 23-25 % more memory on four, six and eight cores, for 10 %,
// 15 % and 24 % less time; on two cores 10 % more memory for no gain.
constexpr unsigned coresForPendingProxies = 8;

// Colour adjustments and a blurred background are drawn only by the export's
// effects pass, so a video scene with either plays a movie with them baked in.
// A photo's still movie carries its look already.
bool needsProxy(const Scene& scene) {
    return scene.kind == MediaKind::video &&
           (!scene.adjustments.isNeutral() ||
            (scene.fit == FitMode::fit && scene.backgroundTreatment == BackgroundTreatment::blur));
}

// The scene playing its proxy: a plain full-canvas clip of the scene's length.
PlannedPicture proxyPicture(const Scene& scene, const fs::path& proxy) {
    return {{proxy.string(), scene.duration(), 0, 0, 1}, PlannedPicture::Baked::lookAndFraming};
}

bool needsColorMovie(const VisualOverlay& overlay) {
    return overlay.scene.kind == MediaKind::video && !overlay.scene.adjustments.isNeutral();
}

// How long an overlay is seen: its scene's length, its own and what is left
// of the project after its start, whichever is shortest; none when nothing.
std::optional<double> visibleLength(const VisualOverlay& overlay, double projectDuration) {
    const double room = projectDuration - overlay.start;
    if (!(room >= 0)) return std::nullopt;
    const double visible = std::min({overlay.scene.duration(), overlay.duration, room});
    if (!(visible > 0)) return std::nullopt;
    return visible;
}

// The overlay's media as its colour movie shows it: the visible stretch,
// without framing, which the composition keeps applying.
Scene overlayMovieScene(const Scene& scene, double visible) {
    Scene movie = scene;
    movie.trimEnd = std::max(0.0, scene.sourceDuration - scene.trimStart - visible * scene.playbackRate);
    removeFraming(movie);
    return movie;
}

// Overlay movies do not depend on the real canvas or background, only on the
// frame rate: they are keyed against a fixed stand-alone project.
FramblyProject overlayKeyProject(ExportPreset preset, FrameRate frameRate) {
    FramblyProject key;
    key.canvas = CanvasPreset::square;
    key.background = RGBAColor::black();
    key.exportPreset = preset;
    key.frameRate = frameRate;
    return key;
}

// The overlay playing its colour movie. It shows for as long as its movie
// lasts; one seen for less than the 0.1 s every overlay must last keeps its
// own duration, and the movie's length still ends it after `visible`.
PlannedOverlay colorMovieOverlay(const VisualOverlay& overlay, const fs::path& movie, double visible) {
    return {{{movie.string(), visible, 0, 0, 1}, PlannedPicture::Baked::look},
            visible >= VisualOverlay::minimumDuration ? visible : overlay.duration};
}

// Every video overlay with a look plays the colour movie of its visible
// stretch, written into the proxy cache when missing.
void planOverlays(RenderPlan& plan, const ProxyTarget& target, const std::stop_token& stop) {
    const FramblyProject& project = plan.project;
    const double projectDuration = Timeline::duration(project);
    const std::string overlayNamespace = std::string(target.cacheNamespace) + "-overlay-color-v1";
    const FramblyProject keyProject = overlayKeyProject(target.preset, project.frameRate);
    for (std::size_t k = 0; k < project.overlays.size(); ++k) {
        media::throwIfCancelled(stop);
        const VisualOverlay& overlay = project.overlays[k];
        if (!needsColorMovie(overlay)) continue;
        const std::optional<double> visible = visibleLength(overlay, projectDuration);
        if (!visible) continue;
        const Scene movieScene = overlayMovieScene(overlay.scene, *visible);
        fs::path movie = cachedProxyURL(movieScene, keyProject, target.preset, overlayNamespace,
                                        target.renderScale, target.proxyCacheDirectory);
        movie.replace_extension(".mov");
        writeOverlayColorMovie(movie, movieScene, target, project.frameRate, stop);
        plan.overlays[k] = colorMovieOverlay(overlay, movie, *visible);
    }
}

// Every scene with a look the player cannot draw plays its proxy in the
// cache; `proxy` is told of each one, in scene order, to have it written.
void planScenes(RenderPlan& plan, const ProxyTarget& target, const std::stop_token& stop,
                const std::function<void(const fs::path& proxy, const Scene& scene)>& proxy) {
    const FramblyProject& project = plan.project;
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        media::throwIfCancelled(stop);
        const Scene& scene = project.scenes[i];
        if (!needsProxy(scene)) continue;
        const fs::path path = cachedProxyURL(scene, project, target.preset, target.cacheNamespace,
                                             target.renderScale, target.proxyCacheDirectory);
        proxy(path, scene);
        plan.scenes[i] = proxyPicture(scene, path);
    }
}

// The plan before any movie made ahead: the project as it is, at the
// target's preset and scale. Refuses a scale the build would refuse, before
// any folder is made; then makes the proxy cache and removes what earlier
// crashes left in the caches.
RenderPlan startPlan(const FramblyProject& project, const ProxyTarget& target, const std::stop_token& stop) {
    media::throwIfCancelled(stop);
    if (!isValidRenderScale(target.renderScale))
        throw VideoComposerError::exportFailed("Invalid render resolution.");
    RenderPlan plan = RenderPlan::asIs(project, target.renderScale);
    plan.renderPreset = target.preset;
    fs::create_directories(target.proxyCacheDirectory);
    media::removeStaleWorkFiles(target.proxyCacheDirectory);
    if (target.stillCacheDirectory) media::removeStaleWorkFiles(*target.stillCacheDirectory);
    return plan;
}

// The build of the plan starts on its photos' still movies and its files
// while the proxies are rendered: a proxy keeps only some of the cores busy,
// and a still movie mostly one. Without a still cache the stills go to the
// build's own scratch folder, so nothing starts ahead.
void startBuildAhead(std::optional<BuildAhead>& ahead, const RenderPlan& plan,
                     const std::optional<fs::path>& stillCacheDirectory, const std::stop_token& stop) {
    if (!stillCacheDirectory) return;
    try {
        ahead.emplace(plan, *stillCacheDirectory, stop);
    } catch (const std::system_error&) {
        // No thread to spare: the build does it all itself.
    }
}

} // namespace

RenderPlan planWithProxies(const FramblyProject& project, const ProxyTarget& target, std::stop_token stop) {
    RenderPlan plan = startPlan(project, target, stop);
    std::optional<BuildAhead> ahead;
    startBuildAhead(ahead, plan, target.stillCacheDirectory, stop);
    planScenes(plan, target, stop, [&](const fs::path& proxy, const Scene& scene) {
        writeSceneProxy(proxy, project, scene, target, stop);
    });
    planOverlays(plan, target, stop);
    if (ahead) ahead->wait();
    media::throwIfCancelled(stop);
    return plan;
}

RenderPlan planExportWithProxies(const FramblyProject& project, const ProxyTarget& target,
                                 std::stop_token stop, ProxyRendering when) {
    if (when == ProxyRendering::beforeExport ||
        (when == ProxyRendering::byCores && media::usableCoreCount() < coresForPendingProxies))
        return planWithProxies(project, target, std::move(stop));
    RenderPlan plan = startPlan(project, target, stop);
    // The proxies missing from the cache, in the order the export reaches
    // their scenes.
    std::vector<PendingMovies::Movie> movies;
    planScenes(plan, target, stop, [&](const fs::path& proxy, const Scene& scene) {
        const auto listed = [&](const PendingMovies::Movie& movie) { return movie.path == proxy; };
        if (!fs::exists(proxy) && std::ranges::none_of(movies, listed))
            movies.push_back(pendingProxy(proxy, project, scene, target, stop));
    });
    plan.pending = PendingMovies::start(std::move(movies), stop);
    planOverlays(plan, target, stop);
    media::throwIfCancelled(stop);
    return plan;
}

} // namespace norvo::engine
