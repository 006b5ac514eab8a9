#pragma once

// The editor model as the benchmarks run it: its real services (the engine,
// the preview player, Qt's event loop and timers, the model's thread pools), its settings
// and caches in a folder of the benchmark's own, and stand-ins that answer
// nothing for the panels, alerts and microphone a benchmark never opens.

#include "editor/AppModel.h"
#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/adapters/JobThreads.h"
#include "editor/adapters/MediaPreviewPlayer.h"
#include "editor/adapters/QSettingsStore.h"
#include "editor/adapters/QtExecutors.h"
#include "editor/adapters/QtScheduler.h"
#include "editor/adapters/StandardAppFolders.h"
#include "editor/adapters/SystemClock.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace norvo::bench {

class NoPanels final : public editor::FilePanels {
public:
    std::vector<QString> chooseFilesToOpen(const editor::OpenPanelRequest&) override { return {}; }
    std::optional<QString> chooseSaveLocation(const editor::SavePanelRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const editor::FolderPanelRequest&) override { return std::nullopt; }
};
class NoAlerts final : public editor::Alerts {
public:
    editor::AlertResponse run(const editor::AlertRequest&) override { return {}; }
};
class NoRevealer final : public editor::FileRevealer {
public:
    void reveal(const QString&) override {}
};
class NoRecorder final : public editor::VoiceRecorder {
public:
    void start(Update) override { throw std::runtime_error("no microphone"); }
    std::optional<Recording> stop() override { return std::nullopt; }
    void cancel() override {}
};

// `panels` and `engine` replace the stand-in panels and the real engine when
// given.
inline std::unique_ptr<editor::AppModel>
makeBenchModel(const std::filesystem::path& root, std::shared_ptr<editor::FilePanels> panels = {},
               std::shared_ptr<editor::CompositionEngine> engine = {}) {
    using namespace norvo::editor;
    AppModelServices services;
    services.mainExecutor = std::make_shared<GuiThreadExecutor>();
    services.backgroundExecutor = std::make_shared<JobPool>();
    services.ownThreadExecutor = std::make_shared<OwnThreadExecutor>();
    services.scheduler = std::make_shared<QtScheduler>();
    services.clock = std::make_shared<SystemClock>();
    services.settings =
        std::make_shared<QSettingsStore>(QString::fromStdString((root / "settings.ini").string()));
    services.folders = std::make_shared<FixedAppFolders>(QString::fromStdString(root.string()));
    services.panels = panels ? std::move(panels) : std::make_shared<NoPanels>();
    services.alerts = std::make_shared<NoAlerts>();
    services.revealer = std::make_shared<NoRevealer>();
    services.engine = engine ? std::move(engine) : std::make_shared<EngineCompositionEngine>();
    services.player = std::make_unique<MediaPreviewPlayer>();
    services.voiceRecorder = std::make_unique<NoRecorder>();
    return std::make_unique<AppModel>(std::move(services));
}

} // namespace norvo::bench
