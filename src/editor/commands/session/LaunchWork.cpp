// The model's launch work, which runs commands: the launch check for a newer
// version and its offer, the clean-up of what earlier runs left, the player's
// observers and the UI-test fixture.

#include "editor/AppModel.h"
#include "editor/commands/rules/ExportFiles.h"
#include "editor/commands/session/UpdateChecks.h"
#include "editor/files/UnfinishedExport.h"
#include "media/files/ScratchFolder.h"

#include <QDir>

#include <filesystem>

namespace norvo::editor {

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

void AppModel::offerUpdate() {
    UpdateChecks(*this).promptForUpdate();
}

} // namespace norvo::editor
