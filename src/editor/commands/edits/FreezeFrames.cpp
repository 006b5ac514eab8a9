#include "editor/commands/edits/FreezeFrames.h"

#include "core/editing/SceneConnections.h"
#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/rules/CacheEntries.h"
#include "editor/jobs/FailureText.h"
#include "editor/pictures/FreezeFrameImage.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// The picture of a still on disk, and its thumbnail.
struct StillPicture {
    QString path;
    std::optional<Picture> thumbnail;
};

template <class Item> auto at(std::vector<Item>& items, std::size_t index) {
    return items.begin() + static_cast<std::ptrdiff_t>(index);
}

// The still of `source` at `progress` (0…1) through it, its picture at
// `path`: framed, faded and fitted as the scene is at that moment; the
// turn, flips, crop and look are the picture's business. Every setting not
// named here is a new scene's.
Scene stillScene(const Scene& source, const QString& path, double progress) {
    const VisualTransform frozen = source.visualTransform(progress);
    Scene still;
    still.path = path.toStdString();
    still.kind = MediaKind::image;
    still.imageDuration = FreezeFrames::stillDuration;
    still.transition = TransitionKind::cut;
    still.fit = source.fit;
    still.backgroundTreatment = source.backgroundTreatment;
    still.scale = frozen.scale;
    still.offsetX = frozen.x;
    still.offsetY = frozen.y;
    still.opacity = frozen.opacity;
    return Scene::make(std::move(still));
}

} // namespace

// A freeze under way: the scene as it was when asked, and how far into it
// the playhead stood.
struct FreezeFrames::Run {
    Uuid generation;
    Scene scene;
    double offset = 0;
    LoadingScope loading;
    std::optional<StillPicture> picture; // none: `failure` tells why
    QString failure;
};

void FreezeFrames::freezeFrameAtPlayhead() {
    if (!Predicates(model_).canFreezeFrame()) return;
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    if (!index || *index >= placements.size()) return;

    auto run = std::make_shared<Run>();
    run->generation = model_.document().projectGeneration();
    run->scene = scenes[*index];
    run->offset = clamped(model_.playback().playhead() - placements[*index].start, 0, run->scene.duration());
    run->loading = model_.status().beginLoading();
    const double sourceTime = run->scene.trimStart + run->offset * run->scene.playbackRate;
    AppModel* model = &model_;
    model_.jobs().inBackground(
        [scene = run->scene, sourceTime, folder = freezeFrameFolder(*model_.services().folders)] {
            StillPicture picture;
            picture.path = writeFreezeFrame(scene, sourceTime, folder);
            picture.thumbnail = thumbnail(picture.path.toStdString(), MediaKind::image);
            return picture;
        },
        [model, run](JobOutcome<StillPicture> outcome) {
            if (outcome.succeeded())
                run->picture = std::move(outcome.value());
            else
                run->failure = failureText(outcome.error(), QStringLiteral("The frame could not be read."));
            FreezeFrames(*model).finish(*run);
            run->loading.end();
        });
}

void FreezeFrames::finish(Run& run) {
    // The picture of a still that is dropped stays on disk, unused.
    if (model_.document().projectGeneration() != run.generation) return;
    if (!run.picture) {
        run.loading.end();
        model_.status().errorMessage.set(QStringLiteral("The freeze frame could not be created: ") +
                                         run.failure);
        return;
    }
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> found = indexByID<Scene>(project(), run.scene.id);
    if (!found || project().scenes[*found] != run.scene) return;

    // Placed on the timeline as it stands now.
    const std::size_t index = *found;
    const double start = Timeline::placements(project().scenes)[index].start;
    const double length = run.scene.duration();
    const double offset = run.offset;
    const Scene still = stillScene(run.scene, run.picture->path, clamped(offset / length, 0, 1));
    std::optional<CutPieces<Scene>> pieces = run.scene.split(offset);
    const bool intoMiddle = pieces && offset > edgeSlack && length - offset > edgeSlack;

    project.edit([&](FramblyProject& value) {
        std::vector<Scene>& scenes = value.scenes;
        if (!intoMiddle) {
            scenes.insert(at(scenes, std::min(index + 1, scenes.size())), still);
            return;
        }
        const Uuid trailingID = pieces->trailing.id;
        scenes[index] = std::move(pieces->leading);
        scenes.insert(at(scenes, index + 1), {still, std::move(pieces->trailing)});
        // The rest of the scene, and what follows it past the cut, starts
        // later by the still (and by whatever the shorter leading piece
        // changes of the transitions).
        const double cut = start + offset;
        const double gap = Timeline::placements(scenes)[index + 2].start - cut;
        SceneConnections::splitConnections(value, run.scene.id, cut, trailingID, gap);
    });
    model_.selection().selectedSceneID.set(still.id);
    setCacheEntry(model_.analysis().thumbnails, still.id, std::move(run.picture->thumbnail));
    run.loading.end();
    model_.commit(true);
}

} // namespace norvo::editor
