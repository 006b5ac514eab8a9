/*
 * Wires the environment's fakes into an AppModel. The virtual scheduler runs on the fake clock and
 * drains the GUI-thread executor, and settings and folders live in the temporary directory.
 */
#include "support/editor/TestEnvironment.h"

#include "editor/adapters/StandardAppFolders.h"

#include <QDir>

namespace norvo::editor::testing {

// Members initialise in declaration order: `folder_` comes first so its path exists for `settings`
// and `folders`. `clock` and `mainExecutor` precede `scheduler`.
TestEnvironment::TestEnvironment()
    : scheduler(std::make_shared<VirtualScheduler>(clock, mainExecutor)),
      settings(std::make_shared<QSettingsStore>(settingsFile())),
      folders(std::make_shared<FixedAppFolders>(folder_.path())) {}

QString TestEnvironment::settingsFile() const {
    return QDir(folder_.path()).filePath(QStringLiteral("settings.ini"));
}

std::unique_ptr<AppModel> TestEnvironment::makeModel(QStringList arguments, std::optional<QString> version) {
    auto fakePlayer = std::make_unique<FakePreviewPlayer>(scheduler);
    // A test's recorder is moved out, leaving `recorder` empty. Otherwise a fake is made, which
    // the model owns and `voiceRecorder` observes.
    std::unique_ptr<VoiceRecorder> modelRecorder = std::move(recorder);
    if (!modelRecorder) {
        auto fakeRecorder = std::make_unique<FakeVoiceRecorder>();
        voiceRecorder = fakeRecorder.get();
        modelRecorder = std::move(fakeRecorder);
    }
    // Points into the player the model will own, so it is valid only while that model exists.
    player = fakePlayer.get();
    AppModelServices services;
    services.application = ApplicationInfo{std::move(arguments), std::move(version), testRecoveryFile};
    services.mainExecutor = mainExecutor;
    services.backgroundExecutor = backgroundExecutor;
    // Long work runs where the tests run the short: they decide when.
    services.ownThreadExecutor = backgroundExecutor;
    services.scheduler = scheduler;
    services.clock = clock;
    services.settings = settings;
    services.folders = folders;
    services.panels = panels;
    services.alerts = alerts;
    services.revealer = revealer;
    services.engine = engine;
    services.player = std::move(fakePlayer);
    services.voiceRecorder = std::move(modelRecorder);
    services.updates = updates;
    services.uiTestFixture =
        realUITestFixture ? realUITestFixture : std::shared_ptr<UITestFixture>(uiTestFixture);
    services.fontPanel = fontPanel;
    services.speechRecognizer = speechRecognizer;
    return std::make_unique<AppModel>(std::move(services));
}

} // namespace norvo::editor::testing
