/*
 * Thin entry points that forward to the build, export and planning functions, filling in the
 * choices fixed for each: the media the build reads, the export's rate control, and the preset and
 * proxy namespace of an export plan.
 */
#include "engine/VideoComposer.h"

#include "engine/build/BuiltVideo.h"
#include "engine/build/CompositionBuild.h"
#include "engine/build/PendingMovieMedia.h"
#include "engine/build/PendingMovies.h"
#include "engine/export/MovieExport.h"
#include "engine/plan/RenderPlanning.h"
#include "engine/proxies/ProxyCacheNames.h"

#include <utility>

namespace norvo::engine {

namespace fs = std::filesystem;

BuiltVideo VideoComposer::build(const RenderPlan& plan, const fs::path& temporaryDirectory,
                                const std::optional<fs::path>& stillCacheDirectory,
                                std::stop_token stop) const {
    // Without pending movies, the build reads the media files as they are.
    if (!plan.pending)
        return buildComposition(plan, temporaryDirectory, stillCacheDirectory, std::move(stop));
    // Movies still being rendered are described from plan.pending, layered over the file media the
    // build otherwise uses.
    const PendingMovieMedia media(*plan.pending, fileBuildMedia());
    return buildComposition(plan, temporaryDirectory, stillCacheDirectory, std::move(stop), media);
}

void VideoComposer::exportMovie(const BuiltVideo& built, const fs::path& destination,
                                const std::function<void(double)>& progress, std::stop_token stop) const {
    // Every export uses average bit rate control.
    writeExportMovie(built, destination, progress, std::move(stop), media::H264RateControl::averageBitRate);
}

RenderPlan VideoComposer::plan(const FramblyProject& project, const fs::path& proxyCacheDirectory,
                               const std::optional<fs::path>& stillCacheDirectory, ExportPreset renderPreset,
                               double renderScale, std::string_view cacheNamespace,
                               std::stop_token stop) const {
    // The preview plan passes the caller's preset, scale and namespace through unchanged.
    return planWithProxies(
        project, {proxyCacheDirectory, stillCacheDirectory, renderPreset, renderScale, cacheNamespace},
        std::move(stop));
}

RenderPlan VideoComposer::planExport(const FramblyProject& project, const fs::path& proxyCacheDirectory,
                                     const std::optional<fs::path>& stillCacheDirectory, double renderScale,
                                     std::stop_token stop, ProxyRendering when) const {
    // An export plan always uses the project's own preset and exportProxyNamespace, whatever the
    // caller's other choices.
    return planExportWithProxies(
        project,
        {proxyCacheDirectory, stillCacheDirectory, project.exportPreset, renderScale, exportProxyNamespace},
        std::move(stop), when);
}

} // namespace norvo::engine
