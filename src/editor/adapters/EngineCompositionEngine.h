#pragma once

#include "editor/ports/CompositionEngine.h"

namespace norvo::editor {

// The composition engine of the application: a fresh engine::VideoComposer
// for every call, as it keeps nothing between calls. Errors leave with the
// text the user reads as `what()`: the engine's own errors as they are, a
// refused media path as the engine's file error naming the file, and a
// failure of the file system as a sentence naming the file and the reason.
class EngineCompositionEngine final : public CompositionEngine {
public:
    engine::MediaInspection inspect(const QString& path, std::stop_token stop) override;
    engine::RenderPlan plan(const FramblyProject& project, const QString& proxyCacheFolder,
                            const std::optional<QString>& stillCacheFolder, ExportPreset renderPreset,
                            double renderScale, const std::string& cacheNamespace,
                            std::stop_token stop) override;
    engine::RenderPlan planExport(const FramblyProject& project, const QString& proxyCacheFolder,
                                  const std::optional<QString>& stillCacheFolder,
                                  std::stop_token stop) override;
    std::shared_ptr<const engine::BuiltVideo> build(const engine::RenderPlan& plan,
                                                    const QString& temporaryFolder,
                                                    const std::optional<QString>& stillCacheFolder,
                                                    std::stop_token stop) override;
    void exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                     const std::function<void(double)>& progress, std::stop_token stop) override;
};

} // namespace norvo::editor
