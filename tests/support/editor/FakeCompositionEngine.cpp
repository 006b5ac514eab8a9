#include "support/editor/FakeCompositionEngine.h"

namespace norvo::editor::testing {

engine::MediaInspection FakeCompositionEngine::inspect(const QString& path, std::stop_token) {
    ++inspectCount;
    return onInspect ? onInspect(path) : engine::MediaInspection{MediaKind::video, 3, false};
}

FramblyProject FakeCompositionEngine::preparedProject(const FramblyProject& project,
                                                      const QString& proxyCacheFolder,
                                                      const std::optional<QString>& stillCacheFolder,
                                                      ExportPreset renderPreset, double renderScale,
                                                      const std::string& cacheNamespace, std::stop_token) {
    ++prepareCount;
    prepareCalls.push_back({proxyCacheFolder, stillCacheFolder, renderPreset, renderScale, cacheNamespace});
    return onPrepare ? onPrepare(project) : project;
}

std::shared_ptr<const engine::BuiltVideo>
FakeCompositionEngine::build(const FramblyProject& project, const QString& temporaryFolder,
                             const std::optional<QString>& stillCacheFolder, double renderScale,
                             std::stop_token) {
    ++buildCount;
    buildCalls.push_back({temporaryFolder, stillCacheFolder, renderScale});
    return onBuild ? onBuild(project, renderScale) : std::make_shared<const engine::BuiltVideo>();
}

void FakeCompositionEngine::exportMovie(const engine::BuiltVideo&, const QString& outputPath,
                                        const std::function<void(double)>& progress, std::stop_token stop) {
    ++exportCount;
    if (onExport) onExport(outputPath, progress, std::move(stop));
}

} // namespace norvo::editor::testing
