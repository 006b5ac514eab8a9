#pragma once

#include "editor/Alerts.h"
#include "editor/AppFolders.h"
#include "editor/Clock.h"
#include "editor/CompositionEngine.h"
#include "editor/Executor.h"
#include "editor/FilePanels.h"
#include "editor/FileRevealer.h"
#include "editor/PreviewPlayer.h"
#include "editor/Scheduler.h"
#include "editor/SettingsStore.h"
#include "editor/UITestFixture.h"
#include "editor/UpdateService.h"
#include "editor/VoiceRecorder.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace norvo::editor {

// The process the model runs in.
struct ApplicationInfo {
    QStringList arguments;
    std::optional<QString> shortVersion; // none for a build without a version

    // The running application's arguments and version (empty counts as none).
    static ApplicationInfo current();
};

// Everything the editor model reaches outside itself. The model owns the
// player and the recorder; the other services may be shared with jobs that
// outlive the model. `updates` and `uiTestFixture` may be empty.
struct AppModelServices {
    ApplicationInfo application;
    std::shared_ptr<Executor> mainExecutor;       // the GUI thread
    std::shared_ptr<Executor> backgroundExecutor; // worker threads
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<AppFolders> folders;
    std::shared_ptr<FilePanels> panels;
    std::shared_ptr<Alerts> alerts;
    std::shared_ptr<FileRevealer> revealer;
    std::shared_ptr<CompositionEngine> engine;
    std::unique_ptr<PreviewPlayer> player;
    std::unique_ptr<VoiceRecorder> voiceRecorder;
    std::shared_ptr<UpdateService> updates;
    std::shared_ptr<UITestFixture> uiTestFixture;
};

} // namespace norvo::editor
