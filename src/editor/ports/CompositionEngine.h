#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"
#include "engine/build/RenderPlan.h"
#include "engine/proxies/ProxyCacheNames.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace norvo::editor {

// The composition engine as the editor uses it. Every call blocks and is made
// on a background thread; errors are thrown as exceptions whose `what()` is
// the user-facing text. A call that notices the stop request throws.
class CompositionEngine {
public:
    virtual ~CompositionEngine() = default;

    virtual engine::MediaInspection inspect(const QString& path, std::stop_token stop) = 0;

    // How the project is drawn at `renderPreset` and `renderScale`: the
    // scenes and overlays that need pre-rendering play proxy movies in
    // `proxyCacheFolder` (see engine::VideoComposer::plan).
    virtual engine::RenderPlan plan(const FramblyProject& project, const QString& proxyCacheFolder,
                                    const std::optional<QString>& stillCacheFolder, ExportPreset renderPreset,
                                    double renderScale, const std::string& cacheNamespace,
                                    std::stop_token stop) = 0;

    // The plan of the project's export, at its own preset and full size;
    // proxies may still be rendering when it returns (see
    // engine::VideoComposer::planExport). By default plan in the export's
    // cache namespace, with nothing left rendering.
    virtual engine::RenderPlan planExport(const FramblyProject& project, const QString& proxyCacheFolder,
                                          const std::optional<QString>& stillCacheFolder,
                                          std::stop_token stop) {
        return plan(project, proxyCacheFolder, stillCacheFolder, project.exportPreset, 1,
                    engine::exportProxyNamespace, std::move(stop));
    }

    // The plan as a composition for the player or an export.
    virtual std::shared_ptr<const engine::BuiltVideo> build(const engine::RenderPlan& plan,
                                                            const QString& temporaryFolder,
                                                            const std::optional<QString>& stillCacheFolder,
                                                            std::stop_token stop) = 0;

    // Writes the movie; `progress` receives values from 0 to 0.99 on the
    // calling thread.
    virtual void exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                             const std::function<void(double)>& progress, std::stop_token stop) = 0;
};

} // namespace norvo::editor
