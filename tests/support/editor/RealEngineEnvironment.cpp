/*
 * Builds an AppModel from the real engine, preview player, executors, scheduler, clock and
 * settings store, keeping the panels, alerts, revealer and recorder fake. Also supplies an
 * event-loop wait for tests whose real work finishes asynchronously.
 */
#include "support/editor/RealEngineEnvironment.h"

#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/adapters/JobThreads.h"
#include "editor/adapters/MediaPreviewPlayer.h"
#include "editor/adapters/QSettingsStore.h"
#include "editor/adapters/QtExecutors.h"
#include "editor/adapters/QtScheduler.h"
#include "editor/adapters/StandardAppFolders.h"
#include "editor/adapters/SystemClock.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace norvo::editor::testing {

namespace {

// Converts through the path's narrow native string.
QString shown(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

RealEngineEnvironment::RealEngineEnvironment(const std::filesystem::path& rootFolder)
    : root(rootFolder), folders(std::make_shared<FixedAppFolders>(shown(rootFolder))) {}

std::unique_ptr<AppModel> RealEngineEnvironment::makeModel() const {
    AppModelServices services;
    services.mainExecutor = std::make_shared<GuiThreadExecutor>();
    services.backgroundExecutor = std::make_shared<JobPool>();
    services.ownThreadExecutor = std::make_shared<OwnThreadExecutor>();
    services.scheduler = std::make_shared<QtScheduler>();
    services.clock = std::make_shared<SystemClock>();
    services.settings = std::make_shared<QSettingsStore>(shown(root / "settings.ini"));
    services.folders = folders;
    services.panels = panels;
    services.alerts = std::make_shared<FakeAlerts>();
    services.revealer = revealer;
    services.engine = std::make_shared<EngineCompositionEngine>();
    media::PlayerOptions options;
    // The audio output factory yields a null output, so the player gets no audio device.
    options.audioOutput = [] { return std::unique_ptr<media::PlayerAudioOutput>(); };
    services.player = std::make_unique<MediaPreviewPlayer>(std::move(options));
    services.voiceRecorder = std::make_unique<FakeVoiceRecorder>();
    return std::make_unique<AppModel>(std::move(services));
}

bool runEventsUntil(const std::function<bool()>& done, double seconds) {
    // The deadline is in milliseconds: 2.5 seconds gives 2500.
    const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    // Polls every 5 ms because `done` is a plain predicate with no signal to wait on. The loop is
    // entered only if `done` does not already hold. The final check reports the state whether the
    // loop ended on success or on the deadline.
    poll.start(5);
    if (!done()) loop.exec();
    return done();
}

} // namespace norvo::editor::testing
