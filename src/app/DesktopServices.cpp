/*
 * Builds every service the editor model needs, in one constructor, into services_, which
 * takeModelServices then moves out. The file panels and alerts are also kept as members outside
 * services_. That lets openDialogsOver reach them after the move and point their dialogs at the
 * main window. Order matters where one service takes another: the settings come before the
 * remembered-folder panels, and the scheduler, clock and folders come before the voice recorder.
 */
#include "app/DesktopServices.h"

#include "app/DesktopFontPanel.h"
#include "app/UpdateBuild.h"
#include "editor/adapters/DesktopFileRevealer.h"
#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/adapters/JobThreads.h"
#include "editor/adapters/MediaPreviewPlayer.h"
#include "editor/adapters/MicrophoneVoiceRecorder.h"
#include "editor/adapters/QSettingsStore.h"
#include "editor/adapters/QtExecutors.h"
#include "editor/adapters/QtScheduler.h"
#include "editor/adapters/RememberedFolders.h"
#include "editor/adapters/StandardAppFolders.h"
#include "editor/adapters/SystemClock.h"
#include "speech/PocketSphinxRecognizer.h"
#include "uitesting/UITestProjectFixture.h"

// The font panel's header holds a guarded pointer to the dialog and needs its
// full type.
#include <QFontDialog>

namespace norvo::app {

DesktopServices::DesktopServices() {
    services_.application = editor::ApplicationInfo::current();
    services_.mainExecutor = std::make_shared<editor::GuiThreadExecutor>();
    services_.backgroundExecutor = std::make_shared<editor::JobPool>();
    services_.ownThreadExecutor = std::make_shared<editor::OwnThreadExecutor>();
    services_.scheduler = std::make_shared<editor::QtScheduler>();
    services_.clock = std::make_shared<editor::SystemClock>();
    services_.settings = std::make_shared<editor::QSettingsStore>();
    services_.folders = std::make_shared<editor::StandardAppFolders>();
    // Each kind of file's panels open where the last one of its kind was left.
    services_.panels = std::make_shared<editor::RememberedFolders>(panels_, services_.settings);
    services_.alerts = alerts_;
    services_.revealer = std::make_shared<editor::DesktopFileRevealer>();
    services_.engine = std::make_shared<editor::EngineCompositionEngine>();
    services_.player = std::make_unique<editor::MediaPreviewPlayer>();
    services_.voiceRecorder = std::make_unique<editor::MicrophoneVoiceRecorder>(
        services_.scheduler, services_.clock, services_.folders);
    services_.updates = makeUpdateService(UpdateBuild::configured());
    // Made with no parent, so its dialog opens as a top-level window.
    services_.fontPanel = std::make_shared<DesktopFontPanel>();
    services_.uiTestFixture = std::make_shared<uitesting::UITestProjectFixture>();
    services_.speechRecognizer = std::make_shared<speech::PocketSphinxRecognizer>(
        speech::PocketSphinxRecognizer::defaultConfiguration());
}

editor::AppModelServices DesktopServices::takeModelServices() {
    // Leaves services_ moved-from, so a later call would get only what the move left behind.
    return std::move(services_);
}

void DesktopServices::openDialogsOver(QWidget* window) {
    // These are the very objects the model holds (the panels through RememberedFolders, the alerts
    // directly), so the model's later dialogs open over `window`.
    panels_->setParentWindow(window);
    alerts_->setParentWindow(window);
}

} // namespace norvo::app
