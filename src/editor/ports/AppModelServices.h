#pragma once

#include "editor/ports/Alerts.h"
#include "editor/ports/AppFolders.h"
#include "editor/ports/Clock.h"
#include "editor/ports/CompositionEngine.h"
#include "editor/ports/Executor.h"
#include "editor/ports/FilePanels.h"
#include "editor/ports/FileRevealer.h"
#include "editor/ports/FontPanel.h"
#include "editor/ports/PreviewPlayer.h"
#include "editor/ports/Scheduler.h"
#include "editor/ports/SettingsStore.h"
#include "editor/ports/SpeechRecognizer.h"
#include "editor/ports/UITestFixture.h"
#include "editor/ports/UpdateService.h"
#include "editor/ports/VoiceRecorder.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace norvo::editor {

// The process the model runs in.
struct ApplicationInfo {
    QStringList arguments;
    std::optional<QString> shortVersion; // none for a build without a version
    // Where the tests' environment variable asks for the recovery file; none
    // when it is not set. Used only when acceptable (`Recovery`).
    std::optional<QString> testRecoveryFile;

    // The running application's arguments, version (empty counts as none)
    // and environment.
    static ApplicationInfo current();
};

// Everything the editor model reaches outside itself. The model owns the
// player and the recorder; the other services may be shared with jobs that
// outlive the model. `updates`, `uiTestFixture`, `fontPanel` and `speechRecognizer`
// may be empty (without a recogniser no language can be transcribed).
struct AppModelServices {
    ApplicationInfo application;
    std::shared_ptr<Executor> mainExecutor;       // the GUI thread
    std::shared_ptr<Executor> backgroundExecutor; // worker threads, for short jobs
    // A thread of its own per task, for work that may take or wait long
    // (downloads, transcriptions, preview builds, exports, collecting, the
    // recovery file's writes). Tests may make it the background executor.
    std::shared_ptr<Executor> ownThreadExecutor;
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
    std::shared_ptr<FontPanel> fontPanel;
    std::shared_ptr<SpeechRecognizer> speechRecognizer;
};

} // namespace norvo::editor
