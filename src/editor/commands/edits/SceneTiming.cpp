/*
 * Commands that change a scene's timing. Each one finds the scene's index by identifier in the
 * editable project, changes that scene through `project.edit`, and commits with a preview build; a
 * slip commits only when it ends, and fade normalizing never commits. `setTransition` keeps the
 * playhead on the same frame: it records an `Anchor`, the scene and the offset into it, from the
 * placements before the edit, then finds that offset again in the scene's new placement. Edits
 * that change a scene's length end with `clampAudioFades`.
 */
#include "editor/commands/edits/SceneTiming.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "core/project/Trims.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

#include <algorithm>
#include <vector>

namespace norvo::editor {

namespace {

// A placement holds the playhead within this much of its ends.
constexpr double anchorPlacementSlack = 0.000001;

// The playhead's place in a scene: which scene, and how far into it.
struct Anchor {
    // The scene the playhead stood in when the anchor was taken.
    Uuid sceneID;
    // Seconds from that scene's placed start; within the slack it can be a hair below zero or past
    // the scene's length, which `anchoredTime` clamps.
    double offset = 0;
};

// The scene under `time`; where two overlap, the later one.
std::optional<Anchor> anchorAt(const std::vector<Scene>& scenes, double time) {
    // Placements come from the scenes as they are now, so the caller must take the anchor before
    // the edit that moves them.
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    // Walking backwards makes the later placement win an overlap: with A at 0–5 and B at 4–9, time
    // 4.5 gives B with offset 0.5.
    for (auto placement = placements.rbegin(); placement != placements.rend(); ++placement)
        if (placement->start - anchorPlacementSlack <= time &&
            time <= placement->end() + anchorPlacementSlack)
            return Anchor{placement->id, time - placement->start};
    // Returned when no placement covers the time, for instance when there are no scenes.
    return std::nullopt;
}

// Where the anchored frame is now, within its scene.
std::optional<double> anchoredTime(const std::vector<Scene>& scenes, const Anchor& anchor) {
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    // A scene that is no longer placed gives none, and the playhead is then left where it was.
    const ScenePlacement* placement = findByID(placements, anchor.sceneID);
    if (!placement) return std::nullopt;
    // If a change moves the scene's start from 4 to 5, offset 0.5 gives 5.5; the clamp keeps the
    // result inside the scene.
    return clamped(placement->start + anchor.offset, placement->start, placement->end());
}

} // namespace

void SceneTiming::setTransition(TransitionKind kind, const Uuid& sceneID) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<Scene>(project(), sceneID);
    if (!index) return;
    Playback& playback = model_.playback();
    // Read before the edit, while the placements still show where the playhead stands.
    const std::optional<Anchor> anchor = anchorAt(project().scenes, playback.playhead());

    // Playback is stopped before the edit so the player is not running while the composition
    // changes.
    playback.isPlaying.set(false);
    model_.player().pause();
    project.edit([&](FramblyProject& value) { value.scenes[*index].transition = kind; });

    // The player is not sought here: the rebuilt preview resumes at the frame.
    if (anchor)
        if (const std::optional<double> time = anchoredTime(project().scenes, *anchor)) {
            playback.playhead.set(*time);
            model_.preview().setPreviewResumeTime(*time);
        }
    model_.selection().setSceneSelection({sceneID}, sceneID);
    model_.commit(true);
}

void SceneTiming::setSceneImageDuration(const Uuid& sceneID, double value) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<Scene>(project(), sceneID);
    // Only photo scenes have a length of their own; any other kind is ignored.
    if (!index || project().scenes[*index].kind != MediaKind::image) return;
    project.edit([&](FramblyProject& edited) {
        Scene& scene = edited.scenes[*index];
        scene.imageDuration = Scene::imageDurationLimits.clamp(value);
        scene.clampAudioFades();
    });
    model_.commit(true);
}

void SceneTiming::trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                            double originalEnd, double originalImageDuration) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<Scene>(project(), sceneID);
    if (!index) return;
    const bool isPhoto = project().scenes[*index].kind == MediaKind::image;
    // A photo has no source to trim at its front, so a leading-edge drag is dropped without a
    // commit.
    if (isPhoto && leading) return;

    project.edit([&](FramblyProject& edited) {
        Scene& scene = edited.scenes[*index];
        if (isPhoto) {
            // Computed from the length at the drag's start, so reports do not add up: an original
            // of 4 with delta 1.5 gives 5.5, whatever came before.
            scene.imageDuration = Scene::imageDurationLimits.clamp(originalImageDuration + delta);
        } else {
            // Timeline seconds become source seconds through the rate: at rate 2, a delta of 1
            // moves the trim by 2 s of source.
            const double trim = draggedTrim(scene.sourceDuration, originalStart, originalEnd, leading,
                                            delta * scene.playbackRate, Scene::minimumTrimmedSource);
            (leading ? scene.trimStart : scene.trimEnd) = trim;
        }
        // A shorter scene can leave fades longer than the rule allows, so they are cut back inside
        // the same edit.
        scene.clampAudioFades();
    });
    model_.commit(true);
    // The filmstrip and the waveform show the trimmed source.
    if (!isPhoto) model_.analysis().loadSceneAnalysis();
}

void SceneTiming::slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd,
                            bool ended) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<Scene>(project(), sceneID);
    // Photos have no source to slip, so nothing happens for them.
    if (!index || project().scenes[*index].kind == MediaKind::image) return;
    project.edit(
        [&](FramblyProject& edited) { edited.scenes[*index].slip(delta, originalStart, originalEnd); });
    Selection& selection = model_.selection();
    selection.setSceneSelection({sceneID}, sceneID);
    if (selection.inspector() != Inspector::scene) selection.inspector.set(Inspector::scene);
    // Until the slip ends, each report changes the project live and leaves no undo step.
    if (!ended) return;
    model_.commit(true);
    model_.analysis().loadSceneAnalysis();
}

void SceneTiming::normalizeSceneAudioFades(const Uuid& sceneID) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<Scene>(project(), sceneID);
    if (!index) return;
    // The caller decides when to commit, so several changes can share one undo step.
    project.edit([&](FramblyProject& edited) { edited.scenes[*index].clampAudioFades(); });
}

} // namespace norvo::editor
