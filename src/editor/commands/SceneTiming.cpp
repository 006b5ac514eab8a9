/*
 * Timing edits to the scenes and overlays of the app model's project. Each command finds its
 * element by identifier with a linear search and returns quietly when the project does not hold
 * it. Otherwise it writes inside `project.edit` and marks the model changed: `setOverlayStart`
 * does so only on `commit`, and `normalizeSceneAudioFades` never does. `setTransition` records the
 * playhead as a scene identifier plus an offset before the edit and resolves it again afterwards,
 * because the new transition can move where scenes sit on the timeline.
 */
#include "editor/commands/SceneTiming.h"

#include "core/Clamp.h"
#include "core/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/SceneLookup.h"

#include <algorithm>
#include <vector>

namespace norvo::editor {

namespace {

// A placement holds the playhead within this much of its ends.
constexpr double placementSlack = 0.000001;

// The playhead's place in a scene: which scene, and how far into it.
struct Anchor {
    // The scene is held by identifier rather than by index or timeline position, so the anchor
    // still finds it after placements move.
    Uuid sceneID;
    // Seconds from the start of the scene's placement.
    double offset = 0;
};

// The scene under `time`; where two overlap, the later one.
std::optional<Anchor> anchorAt(const std::vector<Scene>& scenes, double time) {
    // Walking the placements backwards makes the last matching one win. For example, with
    // placements 0–5 and 4.5–9 and time 4.7, the second is met first and the offset is 0.2.
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    for (auto placement = placements.rbegin(); placement != placements.rend(); ++placement)
        if (placement->start - placementSlack <= time && time <= placement->end() + placementSlack)
            return Anchor{placement->id, time - placement->start};
    // No scenes, or a time outside every placement by more than the slack.
    return std::nullopt;
}

// Where the anchored frame is now, within its scene.
std::optional<double> anchoredTime(const std::vector<Scene>& scenes, const Anchor& anchor) {
    // Placements are computed again from the edited scenes, since the edit may have moved this
    // one.
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    const auto placement = std::find_if(placements.begin(), placements.end(),
                                        [&](const ScenePlacement& p) { return p.id == anchor.sceneID; });
    if (placement == placements.end()) return std::nullopt;
    // A placement now shorter than the offset pins the playhead to its end. For example, start 10,
    // end 12 and offset 3 give 13, clamped to 12.
    return clamped(placement->start + anchor.offset, placement->start, placement->end());
}

// The first overlay with the identifier, or none.
std::optional<std::size_t> overlayIndex(const FramblyProject& project, const Uuid& id) {
    const auto found = std::find_if(project.overlays.begin(), project.overlays.end(),
                                    [&](const VisualOverlay& overlay) { return overlay.id == id; });
    if (found == project.overlays.end()) return std::nullopt;
    return static_cast<std::size_t>(found - project.overlays.begin());
}

// For example, 0.1 becomes 0.25 and 200 becomes 180.
double photoLength(double seconds) {
    return clamped(seconds, SceneTiming::shortestPhoto, SceneTiming::longestPhoto);
}

} // namespace

void SceneTiming::setTransition(TransitionKind kind, const Uuid& sceneID) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = sceneIndex(project(), sceneID);
    if (!index) return;
    Playback& playback = model_.playback();
    // Taken before the edit, while the placements still show where the viewer was.
    const std::optional<Anchor> anchor = anchorAt(project().scenes, playback.playhead());

    // Playback halts before the project changes, so the player is not left running on the old
    // composition.
    playback.isPlaying.set(false);
    model_.player().pause();
    // Only the transition changes, so `index` still names the same scene.
    project.edit([&](FramblyProject& value) { value.scenes[*index].transition = kind; });

    // The player is not sought here: the rebuilt preview resumes at the frame.
    if (anchor)
        if (const std::optional<double> time = anchoredTime(project().scenes, *anchor)) {
            // The playhead moves to the anchored frame's new time.
            playback.playhead.set(*time);
            model_.preview().setPreviewResumeTime(*time);
        }
    // The edited scene becomes the only selected scene and also the focused one.
    model_.selection().setSceneSelection({sceneID}, sceneID);
    model_.changed(true);
}

void SceneTiming::setOverlayStart(const Uuid& overlayID, double value, bool commit) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = overlayIndex(project(), overlayID);
    if (!index) return;
    // For example, a duration of 10 gives 9.9. An empty timeline gives -0.1, raised to 0, so the
    // start is pinned at 0.
    const double latest = atLeast(Timeline::duration(project()) - overlayStartMargin, 0);
    // The start is written on every call, so a drag updates it live.
    project.edit([&](FramblyProject& edited) { edited.overlays[*index].start = clamped(value, 0, latest); });
    if (commit) model_.changed(true);
}

void SceneTiming::setSceneImageDuration(const Uuid& sceneID, double value) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = sceneIndex(project(), sceneID);
    // Only photo scenes have a length of their own; any other kind is left untouched.
    if (!index || project().scenes[*index].kind != MediaKind::image) return;
    project.edit([&](FramblyProject& edited) {
        Scene& scene = edited.scenes[*index];
        scene.imageDuration = photoLength(value);
        // The fades are clamped again because a shorter photo can leave them longer than the new
        // limit.
        scene.clampAudioFades();
    });
    model_.changed(true);
}

void SceneTiming::trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                            double originalEnd, double originalImageDuration) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = sceneIndex(project(), sceneID);
    if (!index) return;
    const bool isPhoto = project().scenes[*index].kind == MediaKind::image;
    // A photo's leading edge has nothing to trim.
    if (isPhoto && leading) return;

    project.edit([&](FramblyProject& edited) {
        Scene& scene = edited.scenes[*index];
        if (isPhoto) {
            // The length comes from the drag's starting length, not the current one. For example,
            // 3 with delta -1 gives 2, and delta -2.9 gives 0.1, raised to 0.25.
            scene.imageDuration = photoLength(originalImageDuration + delta);
        } else {
            // Dragging right shortens a leading edge and lengthens a trailing one.
            const double sourceDelta = delta * scene.playbackRate;
            // The trims are bounded so that at least `shortestTrimmedVideo` of the source remains.
            // For example, source 10, trims 1 and 2, leading edge, delta 3 at rate 2: the drag
            // gives 1+6=7, under the bound 10-2-0.1=7.9, so trimStart is 7. A delta of 5 would
            // give 11, capped at 7.9.
            const double source = scene.sourceDuration;
            if (leading)
                scene.trimStart = std::min(atLeast(source - originalEnd - shortestTrimmedVideo, 0),
                                           atLeast(originalStart + sourceDelta, 0));
            else
                scene.trimEnd = std::min(atLeast(source - originalStart - shortestTrimmedVideo, 0),
                                         atLeast(originalEnd - sourceDelta, 0));
        }
        // The fades are clamped again for the scene's new length, in either branch.
        scene.clampAudioFades();
    });
    model_.changed(true);
    // The filmstrip and the waveform show the trimmed source.
    if (!isPhoto) model_.analysis().loadSceneAnalysis();
}

void SceneTiming::normalizeSceneAudioFades(const Uuid& sceneID) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = sceneIndex(project(), sceneID);
    if (!index) return;
    // Written in place with no `changed` call; the caller commits.
    project.edit([&](FramblyProject& edited) { edited.scenes[*index].clampAudioFades(); });
}

} // namespace norvo::editor
