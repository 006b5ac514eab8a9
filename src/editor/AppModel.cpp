#include "editor/AppModel.h"

#include "editor/MakerPages.h"
#include "editor/commands/ExportFiles.h"
#include "editor/files/UnfinishedExport.h"
#include "media/files/ScratchFolder.h"

#include <QDir>

#include <filesystem>
#include <stdexcept>

namespace norvo::editor {

namespace {

// Every service the model cannot run without must be there.
AppModelServices checked(AppModelServices services) {
    if (!services.mainExecutor || !services.backgroundExecutor || !services.scheduler || !services.clock ||
        !services.settings || !services.folders || !services.panels || !services.alerts ||
        !services.revealer || !services.engine || !services.player || !services.voiceRecorder)
        throw std::invalid_argument("AppModel: a required service is missing");
    return services;
}

} // namespace

// Every field gets its first value directly: no observer runs and no setting
// is written while the model is being made.
AppModel::AppModel(AppModelServices given)
    : services_(checked(std::move(given))),
      jobs_(services_.mainExecutor, services_.backgroundExecutor, services_.scheduler),
      player_(std::move(services_.player)), feedbackURL_(MakerPages::feedbackPage()),
      websiteURL_(MakerPages::productPage()),
      version_(services_.application.shortVersion.value_or(QString::fromLatin1(developmentVersion))),
      isUITesting_(services_.application.arguments.contains(QLatin1String(uiTestingArgument))),
      settings_(*services_.settings),
      playback_(document_, settings_, *player_, jobs_, [this] { selection_.syncSceneSelectionToPlayhead(); }),
      selection_(document_, playback_),
      preview_(document_, playback_, status_, analysis_, *player_, services_.engine, *services_.folders,
               *services_.clock, *services_.settings, jobs_),
      analysis_(document_, *services_.folders, jobs_), missingMedia_(document_, jobs_),
      recovery_(*services_.folders, jobs_, services_.application.testRecoveryFile),
      voiceOver_(std::move(services_.voiceRecorder)), captions_({services_.speechRecognizer,
                                                                 services_.mainExecutor,
                                                                 services_.backgroundExecutor,
                                                                 services_.scheduler,
                                                                 {}}),
      updates_(services_.updates, *services_.settings, jobs_, version_,
               [this] { updateChecks().promptForUpdate(); }),
      fontPanel_(services_.fontPanel) {
    startLaunchJobs();
}

AppModel::~AppModel() = default;

void AppModel::startLaunchJobs() {
    if (!isUITesting_ && version_ != QLatin1String(developmentVersion)) updates_.checkForUpdate();

    // One clean-up job: still movies unused for a week, and what runs that
    // crashed or were killed left behind (what running copies still use is
    // locked and stays).
    const AppFolders& folders = *services_.folders;
    jobs_.detached(
        [stills = analysis_.stillCacheFolder(), clock = services_.clock,
         temporary = std::filesystem::path(folders.temporaryFolder().toStdString()),
         notes = std::filesystem::path(QDir(folders.cacheFolder())
                                           .filePath(QString::fromLatin1(UnfinishedExport::folderName))
                                           .toStdString())] {
            MediaAnalysis::pruneStillCache(stills, clock->now());
            media::ScratchFolder::removeAbandoned(temporary, Preview::scratchFolderPrefix);
            media::ScratchFolder::removeAbandoned(temporary, ExportFiles::scratchFolderPrefix);
            UnfinishedExport::removeAbandoned(notes);
        });

    playback_.observePlayerTime();
    playback_.observePlayerFailures([this](const std::exception_ptr& error) {
        status_.showFailure(error, document_.project(), QStringLiteral("The preview could not be played."));
    });

    jobs_.onMain([this] {
        if (isUITesting_) configureUITestProject();
    });
}

void AppModel::configureUITestProject() {
    if (services_.uiTestFixture) services_.uiTestFixture->configureUITestProject(*this);
}

} // namespace norvo::editor
