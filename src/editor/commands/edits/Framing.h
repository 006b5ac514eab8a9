#pragma once

#include "core/values/Uuid.h"
#include "editor/model/SceneCropComponent.h"

#include <cstddef>
#include <optional>

namespace norvo::editor {

class AppModel;

// Placing a scene's picture on the canvas and animating that placement: move,
// scale and crop, transform keyframes, the framing resets and the nudge of the
// selected scene or text block.
//
// Move, scale and crop are live edits: without `commit` they write the project
// in place (the canvas follows) with no undo step and no preview build; with
// `commit` they end the gesture through the model's interactive commit, which
// leaves the preview stale until playback starts. A scene with transform
// keyframes is animated by them, so moving or scaling it writes a keyframe at
// the playhead and leaves its own scale and offsets alone. An identifier that
// names no scene changes nothing and commits nothing.
class Framing {
public:
    // The step of the Move Left, Right, Up and Down commands; up is negative.
    static constexpr double nudgeStep = 0.01;
    // Keyframes closer than this (in progress) to the playhead are one.
    static constexpr double keyframeMergeDistance = 0.012;

    explicit Framing(AppModel& model) : model_(model) {}

    // Where the playhead lies in the selected scene, 0…1; 0 without a selected
    // scene or when the scene takes no time.
    double selectedSceneProgress() const;

    // Offsets from the canvas centre, each held within −1…1.
    void setScenePosition(const Uuid& id, double x, double y, bool commit);
    // Held within 0.25…4.
    void setSceneScale(const Uuid& id, double scale, bool commit);
    // Sets one edge or size of the crop rectangle, keeping the rectangle
    // inside the picture (a size is at least 0.05; a grown size moves its
    // leading edge back). The crop becomes free, even when nothing changes.
    void setSceneCrop(const Uuid& id, SceneCropComponent component, double value, bool commit);

    // Writes a keyframe at the selected scene's progress into the scene at
    // `sceneIndex`: the values given, the others from the scene's transform
    // there (a scene's first keyframe gets rotation 0 unless one is given; a
    // given rotation is held within `TransformKeyframe::editedRotationLimits`). A
    // keyframe closer than `keyframeMergeDistance` takes the new values and
    // place and keeps its identity. Does not commit.
    void upsertTransformKeyframe(std::size_t sceneIndex, std::optional<double> scale, std::optional<double> x,
                                 std::optional<double> y, std::optional<double> rotation,
                                 std::optional<double> opacity);
    // Writes a keyframe at the playhead into the selected scene, holding the
    // transform the scene shows there (a first keyframe turns nothing on top
    // of the scene's own rotation), and ends as a live edit ends.
    void addKeyframeAtPlayhead();
    // Ends a gesture of live writes (`commit` false, or keyframe writes)
    // through the interactive commit, also when the gesture changed nothing.
    void endGesture();
    // Removes the selected scene's keyframe nearest the playhead, however far
    // it lies (the earlier of two equally near), and commits.
    void removeNearestTransformKeyframe();

    // Back to scale 1, centred, unrotated, unflipped and without photo
    // motion; crop, keyframes, opacity and the motion amount stay. Commits with
    // a preview build.
    void resetSceneFraming(const Uuid& id);
    // The same for every selected scene, as one undo step; not while
    // exporting.
    void resetSelectedSceneFraming();

    // A scene with the scene inspector, or a text block with the text
    // inspector.
    bool canNudgeSelection() const;
    // Moves the selected scene (from its stored offsets, also when it has
    // keyframes) or text block by the step and commits.
    void nudgeSelection(double horizontal, double vertical);

private:
    // Ends the gesture through the interactive commit when asked to.
    void commitIf(bool commit);

    AppModel& model_;
};

} // namespace norvo::editor
