/*
 * Imports clips and photos onto the scene track, visual overlays at the playhead, and dropped
 * items, which it sorts into media and audio. Each import keeps a shared run record holding the
 * project generation it started in. Folder walks and probing happen in background jobs, and
 * probeInTurn probes one file at a time, handing each result back on the GUI thread before it
 * starts the next. Each completion compares that generation with the document's, so a New or Open
 * in the meantime drops the run. Only the finish step edits the project; it commits once, and for
 * scenes it reloads scene analysis.
 */
#include "editor/commands/work/MediaImport.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/MediaFileTypes.h"
#include "editor/commands/rules/MediaProbe.h"
#include "editor/commands/rules/NewMediaItems.h"
#include "editor/commands/rules/SkippedFiles.h"
#include "editor/commands/work/AudioImport.h"
#include "editor/model/MediaFailure.h"

#include <QFileInfo>

#include <algorithm>

namespace norvo::editor {

namespace {

const QString mediaPanelTitle = QStringLiteral("Add Clips and Photos");
const QString mediaPanelPrompt = QStringLiteral("Add");
// The longest an overlay of a photo lasts, and the shortest any overlay does.
constexpr double overlayPhotoDuration = 3;
constexpr double shortestOverlay = VisualOverlay::minimumDuration;

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// An absent thumbnail stores nothing. A present one is moved into the cache, so the caller's value
// must not be used afterwards.
void storeThumbnail(MediaAnalysis& analysis, const Uuid& key, std::optional<Picture>& picture) {
    if (picture) analysis.thumbnails.put(key, std::move(*picture));
}

// Gives every item of `items` that follows `from` to `to`.
template <class Item> void relink(std::vector<Item>& items, const Uuid& from, const Uuid& to) {
    // Items tied to the replaced scene follow the first added scene, so its texts, overlays and
    // audio clips stay attached.
    for (Item& item : items)
        if (item.linkedSceneID == from) item.linkedSceneID = to;
}

} // namespace

// One import of clips and photos under way.
struct MediaImport::SceneImport {
    // Compared with the document's generation at every completion. A mismatch stops the run.
    Uuid generation;
    // The insertion position, clamped to the track when the scenes are installed. nullopt appends
    // them at the end.
    std::optional<int> index;
    // When this scene is found on the track, it takes priority over index.
    std::optional<Uuid> replacingSceneID;
    // Begun when the run starts. Each path that stops the run ends it.
    LoadingScope loading;
    std::vector<QString> files;
    std::size_t next = 0; // the file being probed, or to probe next
    std::vector<Scene> scenes;
    std::vector<QString> skipped; // file names
    // Set when any one probed scene is HDR, and then reported for the whole run.
    bool includesHDR = false;
};

// One import of overlays under way.
struct MediaImport::OverlayImport {
    Uuid generation;
    double start = 0;
    LoadingScope loading;
    std::vector<QString> files;
    std::size_t next = 0;
    std::vector<VisualOverlay> overlays;
};

// The two walks of a drop, which run at once.
struct MediaImport::DropSort {
    Uuid generation;
    std::vector<QString> media;
    std::vector<QString> audio;
    // Counts the two walks down. Whichever walk finishes second passes the drop on.
    int pending = 2;
};

// --- Clips and photos ------------------------------------------------------------------

void MediaImport::chooseMedia() {
    const std::vector<QString> files = model_.services().panels->chooseFilesToOpen(
        {mediaPanelTitle, mediaPanelPrompt, MediaFileTypes::movieAndImageExtensions(), true});
    // An empty selection, including a cancelled panel, does nothing.
    if (!files.empty()) addMedia(files);
}

void MediaImport::chooseMediaFolder() {
    const std::optional<QString> folder =
        model_.services().panels->chooseFolder({mediaPanelTitle, mediaPanelPrompt, false});
    // The folder itself is given as the one item, so mediaFiles walks it.
    if (folder) addMedia({*folder});
}

void MediaImport::addMedia(const std::vector<QString>& items, std::optional<int> index,
                           std::optional<Uuid> replacingSceneID) {
    // Takes the generation now, at the request, not when the walk later finishes.
    addMediaRequestedIn(model_.document().projectGeneration(), items, index, replacingSceneID);
}

void MediaImport::addMediaRequestedIn(const Uuid& generation, const std::vector<QString>& items,
                                      std::optional<int> index, std::optional<Uuid> replacingSceneID) {
    // Refused for an empty list, during an export, or when the generation has already moved on.
    if (items.empty() || model_.exportState().isExporting() || !isCurrent(generation)) return;
    auto run = std::make_shared<SceneImport>();
    run->generation = generation;
    run->index = index;
    run->replacingSceneID = replacingSceneID;
    run->loading = model_.status().beginLoading();
    AppModel* model = &model_;
    model_.jobs().inBackground([items] { return mediaFiles(items); },
                               [model, run](JobOutcome<std::vector<QString>> files) {
                                   MediaImport import(*model);
                                   if (!import.isCurrent(run->generation)) {
                                       run->loading.end();
                                       return;
                                   }
                                   // A failed walk leaves the file list empty, so it is reported
                                   // like a walk that found nothing.
                                   if (files.succeeded()) run->files = std::move(files.value());
                                   if (run->files.empty()) {
                                       run->loading.end();
                                       model->status().errorMessage.set(
                                           QStringLiteral("No supported videos or images were found."));
                                       return;
                                   }
                                   import.probeNextFile(run);
                               });
}

namespace {

// Probes a run's files one at a time off the GUI thread, in their order. On the
// GUI thread `take(model, run, path, probed, error)` handles each file
// (`probed` is null for a file the probe turns away, and `error` says why)
// and `finish(model, run)` follows the
// last. A run overtaken by New or Open ends its loading and stops.
template <class Run, class Take, class Finish>
void probeInTurn(AppModel& model, std::shared_ptr<Run> run, Take take, Finish finish) {
    // Also the case for an empty file list, where next 0 equals size 0, so finish runs straight
    // away.
    if (run->next == run->files.size()) {
        finish(model, std::move(run));
        return;
    }
    AppModel* owner = &model;
    model.jobs().inBackground(
        [engine = model.services().engine, path = run->files[run->next]] { return probe(*engine, path); },
        [owner, run, take, finish](JobOutcome<ProbedMedia> outcome) {
            // On a stale generation, finish never runs and the items collected so far are dropped;
            // thumbnails already stored stay in the cache.
            if (owner->document().projectGeneration() != run->generation) {
                run->loading.end();
                return;
            }
            // The pointer to the probed value is valid only during this call.
            take(*owner, *run, run->files[run->next], outcome.succeeded() ? &outcome.value() : nullptr,
                 outcome.error());
            // The next probe starts only from this completion, so probes never overlap and files
            // are taken in their order.
            ++run->next;
            probeInTurn(*owner, run, take, finish);
        });
}

} // namespace

bool MediaImport::isCurrent(const Uuid& generation) const {
    return model_.document().projectGeneration() == generation;
}

void MediaImport::probeNextFile(std::shared_ptr<SceneImport> run) {
    probeInTurn(
        model_, std::move(run),
        [](AppModel& model, SceneImport& run, const QString& path, ProbedMedia* probed,
           const std::exception_ptr& error) {
            if (!probed) {
                // The skipped entry carries the file name and the reason the probe gave.
                run.skipped.push_back(skippedName(path, skippedMediaReason(path, error)));
                return;
            }
            Scene scene = addedScene(path, probed->inspection);
            run.includesHDR = run.includesHDR || probed->inspection.isHDR;
            // Shown as soon as it is there, before the scene is on the track.
            storeThumbnail(model.analysis(), scene.id, probed->thumbnail);
            run.scenes.push_back(std::move(scene));
        },
        [](AppModel& model, std::shared_ptr<SceneImport> run) {
            MediaImport(model).finishSceneImport(std::move(run));
        });
}

void MediaImport::finishSceneImport(std::shared_ptr<SceneImport> run) {
    // Does nothing when no scene was added, but the status below is still set. For example, when
    // every file was skipped, it says which ones and gives the hint.
    installAddedScenes(run->scenes, run->index, run->replacingSceneID);
    run->loading.end();
    model_.status().statusMessage.set(
        mediaImportStatus(static_cast<int>(run->scenes.size()), run->skipped, run->includesHDR));
    // Commits and reloads analysis only when scenes were actually added.
    if (run->scenes.empty()) return;
    model_.commit(true);
    model_.analysis().loadSceneAnalysis();
}

void MediaImport::installAddedScenes(const std::vector<Scene>& scenes, std::optional<int> index,
                                     std::optional<Uuid> replacingSceneID) {
    if (scenes.empty()) return;
    const Uuid& first = scenes.front().id;
    FramblyProject project = model_.document().project();
    std::vector<Scene>& track = project.scenes;
    // A replacing ID that is not on the track falls back to index, or to appending.
    const std::optional<std::size_t> replacedIndex =
        replacingSceneID ? indexByID(track, *replacingSceneID) : std::nullopt;
    if (replacedIndex) {
        const auto replaced = track.begin() + static_cast<std::ptrdiff_t>(*replacedIndex);
        const Uuid old = replaced->id;
        // The replaced scene's analysis entries are set aside before the scene leaves the track.
        model_.analysis().setAsideSceneEntries({*replaced});
        editableDocument(model_).history().noteReplacedScene(old, first);
        relink(project.texts, old, first);
        relink(project.overlays, old, first);
        relink(project.audioClips, old, first);
        // erase returns the position after the removed scene, so inserting there puts the new
        // scenes exactly where it stood. For example, A, B, C with B replaced by X and Y gives A,
        // X, Y, C.
        const auto at = track.erase(replaced);
        track.insert(at, scenes.begin(), scenes.end());
    } else if (index) {
        const auto at = static_cast<std::ptrdiff_t>(
            std::clamp<long long>(*index, 0, static_cast<long long>(track.size())));
        track.insert(track.begin() + at, scenes.begin(), scenes.end());
    } else {
        track.insert(track.end(), scenes.begin(), scenes.end());
    }
    // The whole edited project is set once, after the track and the relinked items are all ready.
    editableDocument(model_).project.set(std::move(project));

    Selection& selection = model_.selection();
    // The first added scene is selected and the scene inspector shown.
    selection.selectedSceneID.set(first);
    selection.inspector.set(Inspector::scene);
}

// --- Overlays ----------------------------------------------------------------------

void MediaImport::chooseOverlay() {
    const std::vector<QString> files = model_.services().panels->chooseFilesToOpen(
        {QStringLiteral("Add Visual Overlay"), QStringLiteral("Add Overlay"),
         MediaFileTypes::movieAndImageExtensions(), true});
    if (!files.empty()) addOverlays(files);
}

void MediaImport::addOverlays(const std::vector<QString>& files) {
    const double duration = Timeline::duration(model_.document().project());
    // No overlays are added to an empty timeline. The negated test also catches a NaN duration.
    if (files.empty() || model_.exportState().isExporting() || !(duration > 0)) return;
    auto run = std::make_shared<OverlayImport>();
    run->generation = model_.document().projectGeneration();
    run->loading = model_.status().beginLoading();
    // The playhead, but no later than 0.1 s before the end and no earlier than 0. A 10 s timeline
    // with the playhead at 12 gives 9.9, and with the playhead at 4 gives 4.
    run->start = std::min(std::max(duration - 0.1, 0.0), model_.playback().playhead());
    run->files = files;
    probeNextOverlay(std::move(run));
}

void MediaImport::probeNextOverlay(std::shared_ptr<OverlayImport> run) {
    probeInTurn(
        model_, std::move(run),
        [](AppModel& model, OverlayImport& run, const QString& path, ProbedMedia* probed,
           const std::exception_ptr& error) {
            if (!probed) {
                QString message =
                    QStringLiteral("The overlay \u201C%1\u201D could not be added.").arg(fileNameOf(path));
                if (const QString reason = skippedMediaReason(path, error); !reason.isEmpty())
                    message += QStringLiteral("\nIt is ") + reason + QLatin1Char('.');
                // Each failed overlay sets its own error message, so a later failure replaces an
                // earlier one.
                model.status().errorMessage.set(message);
                return;
            }
            // The timeline as it stands now: edits made meanwhile may have changed it.
            const double room =
                std::max(Timeline::duration(model.document().project()) - run.start, shortestOverlay);
            Scene scene = overlayScene(path, probed->inspection, std::min(room, overlayPhotoDuration));
            // A photo uses 3 s and a movie uses its own duration. With start 4 on a 10 s timeline,
            // room is 6, so a photo lasts 3, an 8 s clip lasts 6 and a 2 s clip lasts 2.
            const double mediaLength =
                scene.kind == MediaKind::image ? overlayPhotoDuration : scene.duration();
            VisualOverlay overlay;
            overlay.start = std::max(run.start, 0.0);
            overlay.duration = std::max(std::min(room, mediaLength), shortestOverlay);
            overlay.scene = std::move(scene);
            storeThumbnail(model.analysis(), overlay.scene.id, probed->thumbnail);
            run.overlays.push_back(std::move(overlay));
        },
        [](AppModel& model, std::shared_ptr<OverlayImport> run) {
            MediaImport(model).finishOverlayImport(std::move(run));
        });
}

void MediaImport::finishOverlayImport(std::shared_ptr<OverlayImport> run) {
    // Added overlays are appended in probe order.
    if (!run->overlays.empty())
        editableDocument(model_).project.edit([&](FramblyProject& project) {
            project.overlays.insert(project.overlays.end(), run->overlays.begin(), run->overlays.end());
        });
    Selection& selection = model_.selection();
    // Runs even when nothing was added: the overlay selection is cleared and the overlay inspector
    // shown.
    selection.selectedOverlayID.set(run->overlays.empty() ? std::nullopt
                                                          : std::optional<Uuid>(run->overlays.back().id));
    selection.inspector.set(Inspector::overlay);
    run->loading.end();
    // Commits only when overlays were actually added.
    if (!run->overlays.empty()) model_.commit(true);
}

// --- Drops -------------------------------------------------------------------------

void MediaImport::addDroppedFiles(const std::vector<QString>& items) {
    if (items.empty() || model_.exportState().isExporting()) return;
    auto drop = std::make_shared<DropSort>();
    drop->generation = model_.document().projectGeneration();
    AppModel* model = &model_;
    // The walk that finishes second passes the drop on, whichever walk that is.
    const auto sorted = [model, drop] {
        if (--drop->pending == 0) MediaImport(*model).passOnDrop(*drop);
    };
    model_.jobs().inBackground([items] { return mediaFiles(items); },
                               [drop, sorted](JobOutcome<std::vector<QString>> files) {
                                   // A failed walk counts as finding no files of its kind.
                                   if (files.succeeded()) drop->media = std::move(files.value());
                                   sorted();
                               });
    model_.jobs().inBackground([items] { return audioFiles(items); },
                               [drop, sorted](JobOutcome<std::vector<QString>> files) {
                                   if (files.succeeded()) drop->audio = std::move(files.value());
                                   sorted();
                               });
}

void MediaImport::passOnDrop(const DropSort& drop) {
    // A drop overtaken by New or Open is dropped without a message.
    if (!isCurrent(drop.generation)) return;
    // The media import and the audio import start together, each with the generation of the drop.
    if (!drop.media.empty()) addMediaRequestedIn(drop.generation, drop.media, std::nullopt, std::nullopt);
    if (!drop.audio.empty()) AudioImport(model_).addAudioFilesRequestedIn(drop.generation, drop.audio);
    // The error appears only when neither walk found anything.
    if (drop.media.empty() && drop.audio.empty())
        model_.status().errorMessage.set(
            QStringLiteral("No supported clips, photos or audio files were found."));
}

} // namespace norvo::editor
