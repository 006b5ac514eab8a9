#pragma once

#include "editor/ports/CompositionEngine.h"

#include <atomic>
#include <functional>
#include <vector>

namespace norvo::editor::testing {

// An engine whose answers the test supplies; by default it inspects every
// file as a 3-second video, plans the project as it is and builds an empty
// video. Its calls run on whatever thread the background executor uses.
class FakeCompositionEngine final : public CompositionEngine {
public:
    engine::MediaInspection inspect(const QString& path, std::stop_token stop) override;
    engine::RenderPlan plan(const FramblyProject& project, const QString& proxyCacheFolder,
                            const std::optional<QString>& stillCacheFolder, ExportPreset renderPreset,
                            double renderScale, const std::string& cacheNamespace,
                            std::stop_token stop) override;
    std::shared_ptr<const engine::BuiltVideo> build(const engine::RenderPlan& plan,
                                                    const QString& temporaryFolder,
                                                    const std::optional<QString>& stillCacheFolder,
                                                    std::stop_token stop) override;
    void exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                     const std::function<void(double)>& progress, std::stop_token stop) override;

    std::function<engine::MediaInspection(const QString&)> onInspect;
    // The project a plan is made of, instead of the one given.
    std::function<FramblyProject(const FramblyProject&)> onPrepare;
    // Given the planned project and the render scale.
    std::function<std::shared_ptr<const engine::BuiltVideo>(const FramblyProject&, double renderScale)>
        onBuild;
    // Given the output path, the progress function and the stop token.
    std::function<void(const QString&, const std::function<void(double)>&, std::stop_token)> onExport;

    // The folders and settings of each prepare and build call, recorded
    // without a lock: read them once the calls are done.
    struct PrepareCall {
        QString proxyCacheFolder;
        std::optional<QString> stillCacheFolder;
        ExportPreset renderPreset;
        double renderScale;
        std::string cacheNamespace;
    };
    struct BuildCall {
        QString temporaryFolder;
        std::optional<QString> stillCacheFolder;
        double renderScale;
    };
    std::vector<PrepareCall> prepareCalls;
    std::vector<BuildCall> buildCalls;

    std::atomic<int> inspectCount = 0;
    std::atomic<int> prepareCount = 0;
    std::atomic<int> buildCount = 0;
    std::atomic<int> exportCount = 0;
};

} // namespace norvo::editor::testing
