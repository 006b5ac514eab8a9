#pragma once

#include "editor/services/CompositionEngine.h"
#include "editor/services/VoiceRecorder.h"

namespace norvo::app {

// Stand-ins for services whose real form is still being written, so that the
// application starts meanwhile. Each refuses its work with a message the
// editor shows; the real services replace them here.

// Refuses to probe, prepare, build or export.
class StandInCompositionEngine final : public editor::CompositionEngine {
public:
    engine::MediaInspection inspect(const QString& path, std::stop_token stop) override;
    FramblyProject preparedProject(const FramblyProject& project, const QString& proxyCacheFolder,
                                   const std::optional<QString>& stillCacheFolder, ExportPreset renderPreset,
                                   double renderScale, const std::string& cacheNamespace,
                                   std::stop_token stop) override;
    std::shared_ptr<const engine::BuiltVideo> build(const FramblyProject& project,
                                                    const QString& temporaryFolder,
                                                    const std::optional<QString>& stillCacheFolder,
                                                    double renderScale, std::stop_token stop) override;
    void exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                     const std::function<void(double)>& progress, std::stop_token stop) override;
};

// Refuses to record.
class StandInVoiceRecorder final : public editor::VoiceRecorder {
public:
    void start(Update onUpdate) override;
    std::optional<Recording> stop() override { return std::nullopt; }
    void cancel() override {}
};

} // namespace norvo::app
