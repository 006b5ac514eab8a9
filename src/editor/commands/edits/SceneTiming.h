#pragma once

#include "core/project/Presets.h"
#include "core/values/Uuid.h"

namespace norvo::editor {

class AppModel;

// Where and how long scenes play: the transition into a scene, a photo's
// length, the edges of a scene clip, its slip, and the rule that keeps a
// scene's audio fades within half of it. Each command looks its scene up by
// identifier and does nothing when the project does not hold it. The limits
// are the scene's own (`Scene::imageDurationLimits`,
// `Scene::minimumTrimmedSource`); an overlay's timing is `OverlayTiming`'s.
class SceneTiming {
public:
    explicit SceneTiming(AppModel& model) : model_(model) {}

    // Gives the scene `kind` as its transition in. Playback stops; the
    // playhead stays on the frame of the scene it stood in (the later one
    // inside an overlap), however far the change moves that scene, and the
    // rebuilt preview resumes there. The scene becomes the only selected one.
    void setTransition(TransitionKind kind, const Uuid& sceneID);
    // Sets a photo scene's length within `Scene::imageDurationLimits` (not a
    // number gives the shortest) and commits. Other scenes are left alone.
    void setSceneImageDuration(const Uuid& sceneID, double value);
    // One report of a drag of a scene clip's edge, `delta` timeline seconds
    // from where it began; `originalStart`, `originalEnd` and
    // `originalImageDuration` are the scene's trims and photo length at the
    // start of the drag, so the result depends only on the total distance.
    // A photo's trailing edge sets its length; its leading edge does nothing.
    // A video's edge moves its trim by `delta` times its rate, leaving at
    // least `Scene::minimumTrimmedSource` of the source; its filmstrip and
    // waveform are then read again. Each report commits.
    void trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart, double originalEnd,
                   double originalImageDuration);
    // One report of a slip of a video scene (`Scene::slip`) by `delta`
    // timeline seconds from the trims it had when the slip began. The scene
    // becomes the only selected one and its inspector shows. Written live;
    // `ended` commits with a preview build and reads its filmstrip and
    // waveform again. Photos are left alone.
    void slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd, bool ended);
    // Limits the scene's audio fades to half its length, in place, without a
    // commit: the caller commits.
    void normalizeSceneAudioFades(const Uuid& sceneID);

private:
    AppModel& model_;
};

} // namespace norvo::editor
