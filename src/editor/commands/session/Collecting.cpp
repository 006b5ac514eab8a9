/*
 * Runs Collect Project Media: a folder is chosen on the GUI thread, the copying runs on a job
 * thread, and the result comes back as a status or error message. The project is captured by
 * value, so edits made while copying do not reach the collection. The completion callback holds
 * the loading scope and ends it on success and on failure alike, so the loading state never
 * outlives the job.
 */
#include "editor/commands/session/Collecting.h"

#include "editor/AppModel.h"
#include "editor/files/ProjectCollection.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace norvo::editor {

namespace {

QString collectedMessage(std::size_t count) {
    // One file gives "Collected 1 media file"; three give "Collected 3 media files".
    return QStringLiteral("Collected %1 media file%2").arg(count).arg(count == 1 ? "" : "s");
}

// A failure that is no std::exception still gives text, so the error line never ends on its colon.
QString failureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

} // namespace

void Collecting::collectProjectMedia() {
    if (model_.document().project().scenes.empty() || model_.exportState().isExporting()) return;
    FolderPanelRequest request;
    request.title = QStringLiteral("Collect Project Media");
    request.prompt = QStringLiteral("Collect");
    request.canCreateFolders = true;
    request.folder = PanelFolder::projects;
    const std::optional<QString> chosen = model_.services().panels->chooseFolder(request);
    if (!chosen || chosen->isEmpty()) return;

    const std::string name = collectionName(model_.document().project().name);
    const QString folder = collectionFolder(*chosen, name);
    LoadingScope loading = model_.status().beginLoading();
    model_.jobs().onOwnThread(
        [project = model_.document().project(), folder, name] { return collect(project, folder, name); },
        [&model = model_, loading, folder](JobOutcome<std::vector<std::filesystem::path>> outcome) mutable {
            if (outcome.succeeded()) {
                model.status().statusMessage.set(collectedMessage(outcome.value().size()));
                model.services().revealer->reveal(folder);
            } else {
                model.status().errorMessage.set(QStringLiteral("The project could not be collected: ") +
                                                failureMessage(outcome.error()));
            }
            loading.end();
        });
}

} // namespace norvo::editor
