#pragma once

#include "editor/AppModel.h"
#include "editor/adapters/QSettingsStore.h"
#include "support/editor/FakeClock.h"
#include "support/editor/FakeCompositionEngine.h"
#include "support/editor/FakeDesktop.h"
#include "support/editor/FakeFontPanel.h"
#include "support/editor/FakePreviewPlayer.h"
#include "support/editor/ManualExecutor.h"
#include "support/editor/ScriptedSpeechRecognizer.h"
#include "support/editor/VirtualScheduler.h"

#include <QTemporaryDir>

#include <memory>

namespace norvo::editor::testing {

// Everything an AppModel needs, as fakes in virtual time, with a settings file
// and application folders of its own in a temporary folder. The player and the
// recorder are handed to the model that `makeModel` creates; the pointers to
// them stay valid while that model exists.
class TestEnvironment {
    QTemporaryDir folder_; // first: the settings file and folders live in it

public:
    TestEnvironment();

    QString settingsFile() const;
    QString root() const { return folder_.path(); }

    // A model made with these services; once per environment.
    std::unique_ptr<AppModel> makeModel(QStringList arguments = {},
                                        std::optional<QString> version = QStringLiteral("1.0"));

    // Moves virtual time on, firing timers and running GUI-thread tasks.
    void advance(double seconds) { scheduler->advance(seconds); }
    // Runs the GUI-thread tasks waiting now, and those they post.
    void settle() { mainExecutor->runUntilIdle(); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualExecutor> mainExecutor = std::make_shared<ManualExecutor>();
    std::shared_ptr<ManualExecutor> backgroundExecutor = std::make_shared<ManualExecutor>();
    std::shared_ptr<VirtualScheduler> scheduler;
    std::shared_ptr<QSettingsStore> settings;
    std::shared_ptr<AppFolders> folders;
    std::shared_ptr<FakeFilePanels> panels = std::make_shared<FakeFilePanels>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<FakeFileRevealer> revealer = std::make_shared<FakeFileRevealer>();
    std::shared_ptr<FakeCompositionEngine> engine = std::make_shared<FakeCompositionEngine>();
    std::shared_ptr<FakeUpdateService> updates = std::make_shared<FakeUpdateService>();
    std::shared_ptr<FakeUITestFixture> uiTestFixture = std::make_shared<FakeUITestFixture>();
    // When set, `makeModel` hands this fixture to the model instead of the
    // fake one.
    std::shared_ptr<UITestFixture> realUITestFixture;
    std::shared_ptr<FakeFontPanel> fontPanel = std::make_shared<FakeFontPanel>();
    // The model's recogniser: the scripted one, unless a test sets another
    // before making the model.
    std::shared_ptr<ScriptedSpeechRecognizer> speech = std::make_shared<ScriptedSpeechRecognizer>();
    std::shared_ptr<SpeechRecognizer> speechRecognizer = speech;
    FakePreviewPlayer* player = nullptr;
    FakeVoiceRecorder* voiceRecorder = nullptr;
    // When set, `makeModel` hands this recorder to the model instead of a
    // fake one, and `voiceRecorder` stays null.
    std::unique_ptr<VoiceRecorder> recorder;
    // The value of the recovery file's environment variable that
    // `makeModel` hands to the model; none: the variable is not set.
    std::optional<QString> testRecoveryFile;
};

} // namespace norvo::editor::testing
