/*
 * Relinks missing media by having the user pick a folder, listing its files in a background job,
 * then rewriting missing paths on the main side. `relinkFrom` builds a name-to-path map, edits a
 * copy of the project and sets it in one step. `reportRelink` commits, reloads thumbnails and
 * analyses, refreshes the missing-media count and writes the status line. The completion skips
 * both steps when the listing failed or another project was opened meanwhile.
 */
#include "editor/commands/edits/Relinking.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/files/MediaLocations.h"

#include <string>
#include <unordered_map>

namespace norvo::editor {

namespace fs = std::filesystem;

void Relinking::relinkMissingMedia() {
    // With nothing missing, no folder panel appears.
    if (model_.missingMedia().missingMediaCount() == 0) return;
    FolderPanelRequest request;
    request.title = QStringLiteral("Relink Missing Media");
    request.prompt = QStringLiteral("Search This Folder");
    request.canCreateFolders = false;
    const std::optional<QString> folder = model_.services().panels->chooseFolder(request);
    if (!folder || folder->isEmpty()) return;

    LoadingScope loading = model_.status().beginLoading();
    // The project generation at request time; a different one at completion means New or Open
    // replaced the project.
    const Uuid generation = model_.document().projectGeneration();
    model_.jobs().inBackground(
        [folder = *folder] { return allFiles(folder); },
        [&model = model_, loading, generation](JobOutcome<std::vector<fs::path>> outcome) mutable {
            Relinking relinking(model);
            // −1 marks a failed listing or a replaced project: nothing is written and nothing is
            // reported. A successful search that found nothing gives 0 and is still reported.
            const int relinked = outcome.succeeded() && model.document().projectGeneration() == generation
                                     ? relinking.relinkFrom(outcome.value())
                                     : -1;
            loading.end();
            if (relinked >= 0) relinking.reportRelink(relinked);
        });
}

int Relinking::relinkFrom(const std::vector<fs::path>& found) {
    // `try_emplace` keeps the first path seen for each name. If `found` lists a/x.mov before
    // b/x.mov, x.mov relinks to a/x.mov.
    std::unordered_map<std::string, std::string> firstByName;
    for (const fs::path& file : found)
        firstByName.try_emplace(file.filename().string(), file.string());

    // A copy is edited and set only when at least one path changed, so a search that matches
    // nothing makes no edit.
    FramblyProject project = model_.document().project();
    int relinked = 0;
    const auto relink = [&](std::string& path) {
        // Paths whose media still exists are left alone, even when the folder holds a file of the
        // same name.
        if (mediaExists(path)) return;
        const auto match = firstByName.find(fs::path(path).filename().string());
        if (match == firstByName.end()) return;
        path = match->second;
        ++relinked;
    };
    for (Scene& scene : project.scenes)
        relink(scene.path);
    for (VisualOverlay& overlay : project.overlays)
        relink(overlay.scene.path);
    if (project.music) relink(project.music->path);
    for (AudioClip& clip : project.audioClips)
        relink(clip.path);
    if (relinked > 0) editableDocument(model_).project.set(std::move(project));
    return relinked;
}

void Relinking::reportRelink(int relinked) {
    if (relinked > 0) {
        // The relinked paths are committed before the media analyses are loaded again from them.
        model_.commit(false);
        model_.jobs().onMain([&model = model_] { model.analysis().loadThumbnails(); });
        MediaAnalysis& analysis = model_.analysis();
        analysis.loadMusicAnalysis();
        analysis.loadAudioAnalysis();
        analysis.loadSceneAnalysis();
    }
    // The status is written in the refresh's callback, after the missing count has been recounted.
    // For example, 3 relinked with 2 still missing shows "Relinked 3. 2 still missing."
    model_.missingMedia().refreshMissingMedia([&model = model_, relinked] {
        const int missing = model.missingMedia().missingMediaCount();
        if (missing == 0) {
            model.preview().schedulePreview();
            model.status().statusMessage.set(QStringLiteral("All media relinked."));
        } else {
            model.status().statusMessage.set(
                QStringLiteral("Relinked %1. %2 still missing.").arg(relinked).arg(missing));
        }
    });
}

} // namespace norvo::editor
