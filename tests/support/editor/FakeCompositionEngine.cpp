/*
 * Each engine method counts its call, records the arguments that tests check, and returns the
 * test's hook result or a default. The defaults are a video inspection with length 3, the project
 * planned as given, an empty built video, and an export that does nothing.
 */
#include "support/editor/FakeCompositionEngine.h"

namespace norvo::editor::testing {

engine::MediaInspection FakeCompositionEngine::inspect(const QString& path, std::stop_token) {
    ++inspectCount;
    return onInspect ? onInspect(path) : engine::MediaInspection{MediaKind::video, 3, false};
}

engine::RenderPlan FakeCompositionEngine::plan(const FramblyProject& project, const QString& proxyCacheFolder,
                                               const std::optional<QString>& stillCacheFolder,
                                               ExportPreset renderPreset, double renderScale,
                                               const std::string& cacheNamespace, std::stop_token) {
    ++prepareCount;
    prepareCalls.push_back({proxyCacheFolder, stillCacheFolder, renderPreset, renderScale, cacheNamespace});
    // onPrepare replaces the project before asIs runs, and renderPreset is set afterwards, so the
    // plan always carries the requested preset.
    engine::RenderPlan plan = engine::RenderPlan::asIs(onPrepare ? onPrepare(project) : project, renderScale);
    plan.renderPreset = renderPreset;
    return plan;
}

std::shared_ptr<const engine::BuiltVideo>
FakeCompositionEngine::build(const engine::RenderPlan& plan, const QString& temporaryFolder,
                             const std::optional<QString>& stillCacheFolder, std::stop_token) {
    ++buildCount;
    buildCalls.push_back({temporaryFolder, stillCacheFolder, plan.renderScale});
    return onBuild ? onBuild(plan.project, plan.renderScale) : std::make_shared<const engine::BuiltVideo>();
}

void FakeCompositionEngine::exportMovie(const engine::BuiltVideo&, const QString& outputPath,
                                        const std::function<void(double)>& progress, std::stop_token stop) {
    ++exportCount;
    // Without onExport nothing is written and progress is never reported; the stop token is moved
    // into the hook.
    if (onExport) onExport(outputPath, progress, std::move(stop));
}

} // namespace norvo::editor::testing
