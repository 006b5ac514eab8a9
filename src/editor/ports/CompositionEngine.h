#pragma once

#include "core/FramblyProject.h"
#include "core/Presets.h"
#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"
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

    // A copy of the project whose scenes and overlays that need pre-rendering
    // refer to proxy movies in `proxyCacheFolder`.
    virtual FramblyProject preparedProject(const FramblyProject& project, const QString& proxyCacheFolder,
                                           const std::optional<QString>& stillCacheFolder,
                                           ExportPreset renderPreset, double renderScale,
                                           const std::string& cacheNamespace, std::stop_token stop) = 0;

    virtual std::shared_ptr<const engine::BuiltVideo> build(const FramblyProject& project,
                                                            const QString& temporaryFolder,
                                                            const std::optional<QString>& stillCacheFolder,
                                                            double renderScale, std::stop_token stop) = 0;

    // The project prepared for its export, at its own preset and full size;
    // proxies may still be rendering when it returns (see
    // VideoComposer::preparedExport). By default preparedProject in the
    // export's cache namespace, with nothing left rendering.
    virtual engine::PreparedExport preparedExport(const FramblyProject& project,
                                                  const QString& proxyCacheFolder,
                                                  const std::optional<QString>& stillCacheFolder,
                                                  std::stop_token stop) {
        return {preparedProject(project, proxyCacheFolder, stillCacheFolder, project.exportPreset, 1,
                                engine::exportProxyNamespace, std::move(stop)),
                1, nullptr};
    }

    // Builds a prepared export at full size. By default build of its project.
    virtual std::shared_ptr<const engine::BuiltVideo>
    buildExport(const engine::PreparedExport& prepared, const QString& temporaryFolder,
                const std::optional<QString>& stillCacheFolder, std::stop_token stop) {
        return build(prepared.project, temporaryFolder, stillCacheFolder, prepared.renderScale,
                     std::move(stop));
    }

    // Writes the movie; `progress` receives values from 0 to 0.99 on the
    // calling thread.
    virtual void exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                             const std::function<void(double)>& progress, std::stop_token stop) = 0;
};

} // namespace norvo::editor
