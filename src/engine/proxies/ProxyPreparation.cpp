#include "engine/VideoComposer.h"

#include "core/Timeline.h"
#include "engine/VideoComposerError.h"
#include "engine/build/BuildAhead.h"
#include "engine/build/BuiltVideo.h"
#include "engine/build/CompositionBuild.h"
#include "engine/build/RenderSize.h"
#include "engine/build/SceneAudioSource.h"
#include "engine/export/MovieExport.h"
#include "engine/proxies/AdjustedOverlayMovie.h"
#include "engine/proxies/CachedMovie.h"
#include "engine/proxies/PendingMovieMedia.h"
#include "engine/proxies/PendingMovies.h"
#include "engine/proxies/ProxyCacheNames.h"
#include "media/files/ScratchFolder.h"
#include "media/files/StaleWorkFiles.h"
#include "media/jobs/Cancellation.h"
#include "media/jobs/UsableCores.h"

#include <algorithm>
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

// An export reads its proxies back and encodes them once more, so only that
// final encode spends the preset's bits: its proxies are near-lossless
// intermediates, several times quicker to write. The preview plays its
// proxies as they are, at the preset's bit rate.
media::H264RateControl proxyRateControl(std::string_view cacheNamespace) {
    return cacheNamespace == exportProxyNamespace ? media::H264RateControl::nearLossless
                                                  : media::H264RateControl::averageBitRate;
}

// The build of the prepared project starts on its photos' still movies and
// its files while the proxies are rendered: a proxy keeps only some of the
// cores busy, and a still movie mostly one. Without a still cache the stills
// go to the build's own scratch folder, so nothing starts ahead.
void startBuildAhead(std::optional<BuildAhead>& ahead, const FramblyProject& prepared,
                     const std::optional<fs::path>& stillCacheDirectory, double renderScale,
                     const std::stop_token& stop) {
    if (!stillCacheDirectory) return;
    try {
        ahead.emplace(prepared, *stillCacheDirectory, renderScale, stop);
    } catch (const std::system_error&) {
        // No thread to spare: the build does it all itself.
    }
}

bool needsColorMovie(const VisualOverlay& overlay) {
    return overlay.scene.kind == MediaKind::video && !overlay.scene.adjustments.isNeutral();
}

// The scene alone on the project's canvas, silent and without a transition.
FramblyProject oneSceneProject(const FramblyProject& project, const Scene& scene, ExportPreset preset) {
    FramblyProject single;
    single.canvas = project.canvas;
    single.background = project.background;
    single.frameRate = project.frameRate;
    single.exportPreset = preset;
    Scene render = scene;
    render.transition = TransitionKind::cut;
    render.muted = true;
    single.scenes = {std::move(render)};
    return single;
}

// Takes the scene's framing off: no scaling, offset, rotation, opacity,
// keyframes, crop or flips, filling the frame over the colour background.
void removeFraming(Scene& scene) {
    scene.fit = FitMode::fill;
    scene.backgroundTreatment = BackgroundTreatment::color;
    scene.scale = 1;
    scene.offsetX = 0;
    scene.offsetY = 0;
    scene.rotation = 0;
    scene.opacity = 1;
    scene.transformKeyframes.clear();
    scene.flippedHorizontally = false;
    scene.flippedVertically = false;
    scene.resetCrop();
}

// The scene playing its proxy: a plain full-canvas clip of the scene's length
// whose sound still comes from its own media.
Scene proxiedScene(const Scene& scene, const fs::path& proxy) {
    Scene prepared = scene;
    prepared.path = proxy.string();
    prepared.kind = MediaKind::video;
    prepared.sourceDuration = scene.duration();
    prepared.trimStart = 0;
    prepared.trimEnd = 0;
    prepared.playbackRate = 1;
    removeFraming(prepared);
    prepared.photoMotion = PhotoMotion::none;
    prepared.adjustments = VisualAdjustments::neutral();
    prepared.preparedAudioSource = sceneAudioSource(scene);
    prepared.isHDR = false;
    return prepared;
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
    movie.preparedAudioSource.reset();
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

VisualOverlay colorMovieOverlay(const VisualOverlay& overlay, const fs::path& movie, double visible) {
    VisualOverlay prepared = overlay;
    prepared.scene.path = movie.string();
    prepared.scene.sourceDuration = visible;
    prepared.scene.trimStart = 0;
    prepared.scene.trimEnd = 0;
    prepared.scene.playbackRate = 1;
    prepared.scene.adjustments = VisualAdjustments::neutral();
    prepared.scene.isHDR = false;
    // The overlay shows for as long as its movie lasts. One seen for less than
    // the 0.1 s every overlay must last keeps its own duration, so that the
    // prepared project still passes validation; the movie's length still
    // ends it after `visible`.
    prepared.duration = visible >= VisualOverlay::minimumDuration ? visible : overlay.duration;
    return prepared;
}

// Replaces every video overlay with a look by the colour movie of its visible
// stretch, written into the proxy cache when missing.
void prepareOverlays(FramblyProject& prepared, const FramblyProject& project,
                     const fs::path& proxyCacheDirectory, ExportPreset renderPreset, double renderScale,
                     std::string_view cacheNamespace, const std::stop_token& stop) {
    const double projectDuration = Timeline::duration(project);
    const std::string overlayNamespace = std::string(cacheNamespace) + "-overlay-color-v1";
    const FramblyProject keyProject = overlayKeyProject(renderPreset, project.frameRate);
    for (VisualOverlay& overlay : prepared.overlays) {
        media::throwIfCancelled(stop);
        if (!needsColorMovie(overlay)) continue;
        const std::optional<double> visible = visibleLength(overlay, projectDuration);
        if (!visible) continue;
        const Scene movieScene = overlayMovieScene(overlay.scene, *visible);
        fs::path movie = cachedProxyURL(movieScene, keyProject, renderPreset, overlayNamespace, renderScale,
                                        proxyCacheDirectory);
        movie.replace_extension(".mov");
        writeCachedMovie(movie, [&](const fs::path& workFile) {
            writeAdjustedOverlayMovie(movieScene, workFile, renderScale, renderPreset, project.frameRate,
                                      stop);
            media::throwIfCancelled(stop);
        });
        overlay = colorMovieOverlay(overlay, movie, *visible);
    }
}

// The proxy cache made, and what earlier crashes left in the caches removed.
void openCaches(const fs::path& proxyCacheDirectory, const std::optional<fs::path>& stillCacheDirectory) {
    fs::create_directories(proxyCacheDirectory);
    media::removeStaleWorkFiles(proxyCacheDirectory);
    if (stillCacheDirectory) media::removeStaleWorkFiles(*stillCacheDirectory);
}

// What probing a finished proxy will tell: the scene's picture at the render
// size, upright, as the movie's first stream.
VideoSource proxySource(const fs::path& proxy, const BuiltVideo& built) {
    const media::PixelSize size = built.videoComposition.renderSize;
    return {{proxy, 0},
            {static_cast<double>(size.width), static_cast<double>(size.height),
             media::AffineTransform::identity()},
            built.duration.seconds()};
}

// The export proxy of a scene, rendered later from its one-scene project.
// The project is built here, so that what the build refuses (a missing file,
// a file without video) is thrown now; only the writing is left for later.
PendingMovies::Movie pendingProxy(const fs::path& proxy, const FramblyProject& single,
                                  const fs::path& proxyCacheDirectory,
                                  const std::optional<fs::path>& stillCacheDirectory, double scale,
                                  const std::stop_token& stop) {
    auto scratch = std::make_shared<const media::ScratchFolder>(proxyCacheDirectory, "work-");
    auto built = std::make_shared<const BuiltVideo>(
        buildComposition(single, scratch->path(), stillCacheDirectory, scale, stop));
    VideoSource source = proxySource(proxy, *built);
    return {proxy, std::move(source), [proxy, scratch, built](const std::stop_token& own) {
                writeCachedMovie(proxy, [&](const fs::path& workFile) {
                    writeExportMovie(
                        *built, workFile, [](double) {}, own, media::H264RateControl::nearLossless);
                    media::throwIfCancelled(own);
                });
            }};
}

} // namespace

FramblyProject VideoComposer::preparedProject(const FramblyProject& project,
                                              const fs::path& proxyCacheDirectory,
                                              const std::optional<fs::path>& stillCacheDirectory,
                                              ExportPreset renderPreset, double renderScale,
                                              std::string_view cacheNamespace, std::stop_token stop) const {
    media::throwIfCancelled(stop);
    if (!isValidRenderScale(renderScale))
        throw VideoComposerError::exportFailed("Invalid render resolution.");
    FramblyProject prepared = project;
    prepared.exportPreset = renderPreset;
    openCaches(proxyCacheDirectory, stillCacheDirectory);

    std::optional<BuildAhead> ahead;
    startBuildAhead(ahead, prepared, stillCacheDirectory, renderScale, stop);
    const media::H264RateControl rateControl = proxyRateControl(cacheNamespace);
    for (Scene& scene : prepared.scenes) {
        media::throwIfCancelled(stop);
        if (!needsProxy(scene)) continue;
        const fs::path proxy =
            cachedProxyURL(scene, project, renderPreset, cacheNamespace, renderScale, proxyCacheDirectory);
        writeCachedMovie(proxy, [&](const fs::path& workFile) {
            const media::ScratchFolder scratch(proxyCacheDirectory, "work-");
            const BuiltVideo built = build(oneSceneProject(project, scene, renderPreset), scratch.path(),
                                           stillCacheDirectory, renderScale, stop);
            writeExportMovie(
                built, workFile, [](double) {}, stop, rateControl);
            media::throwIfCancelled(stop);
        });
        scene = proxiedScene(scene, proxy);
    }
    prepareOverlays(prepared, project, proxyCacheDirectory, renderPreset, renderScale, cacheNamespace, stop);
    if (ahead) ahead->wait();
    media::throwIfCancelled(stop);
    return prepared;
}

PreparedExport VideoComposer::preparedExport(const FramblyProject& project,
                                             const fs::path& proxyCacheDirectory,
                                             const std::optional<fs::path>& stillCacheDirectory, double scale,
                                             std::stop_token stop, ProxyRendering when) const {
    if (when == ProxyRendering::beforeExport ||
        (when == ProxyRendering::byCores && media::usableCoreCount() < coresForPendingProxies))
        return {preparedProject(project, proxyCacheDirectory, stillCacheDirectory, project.exportPreset,
                                scale, exportProxyNamespace, std::move(stop)),
                scale, nullptr};
    media::throwIfCancelled(stop);
    if (!isValidRenderScale(scale)) throw VideoComposerError::exportFailed("Invalid render resolution.");
    FramblyProject prepared = project;
    openCaches(proxyCacheDirectory, stillCacheDirectory);

    // The proxies missing from the cache, in the order the export reaches
    // their scenes.
    std::vector<PendingMovies::Movie> movies;
    for (Scene& scene : prepared.scenes) {
        media::throwIfCancelled(stop);
        if (!needsProxy(scene)) continue;
        const fs::path proxy = cachedProxyURL(scene, project, project.exportPreset, exportProxyNamespace,
                                              scale, proxyCacheDirectory);
        const auto listed = [&](const PendingMovies::Movie& movie) { return movie.path == proxy; };
        if (!fs::exists(proxy) && std::ranges::none_of(movies, listed))
            movies.push_back(pendingProxy(proxy, oneSceneProject(project, scene, project.exportPreset),
                                          proxyCacheDirectory, stillCacheDirectory, scale, stop));
        scene = proxiedScene(scene, proxy);
    }
    std::shared_ptr<const PendingMovies> pending = PendingMovies::start(std::move(movies), stop);
    prepareOverlays(prepared, project, proxyCacheDirectory, project.exportPreset, scale, exportProxyNamespace,
                    stop);
    media::throwIfCancelled(stop);
    return {std::move(prepared), scale, std::move(pending)};
}

BuiltVideo VideoComposer::build(const PreparedExport& prepared, const fs::path& temporaryDirectory,
                                const std::optional<fs::path>& stillCacheDirectory,
                                std::stop_token stop) const {
    if (!prepared.pending)
        return build(prepared.project, temporaryDirectory, stillCacheDirectory, prepared.renderScale,
                     std::move(stop));
    const PendingMovieMedia media(*prepared.pending, fileBuildMedia());
    BuiltVideo built = buildComposition(prepared.project, temporaryDirectory, stillCacheDirectory,
                                        prepared.renderScale, std::move(stop), media);
    built.pendingMovies = prepared.pending;
    return built;
}

} // namespace norvo::engine
