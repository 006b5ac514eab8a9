#pragma once

#include "core/Presets.h"
#include "core/Uuid.h"

namespace norvo::editor {

class AppModel;

// Where and how long things play: the transition into a scene, an overlay's
// start, a photo's length, the edges of a scene clip, and the rule that keeps
// a scene's audio fades within half of it. Each command looks its element up
// by identifier and does nothing when the project does not hold it.
class SceneTiming {
public:
    // Photos last this long at least and at most.
    static constexpr double shortestPhoto = 0.25;
    static constexpr double longestPhoto = 180;
    // A trimmed video keeps at least this much of its source.
    static constexpr double shortestTrimmedVideo = 0.1;
    // An overlay starts at least this long before the timeline ends.
    static constexpr double overlayStartMargin = 0.1;

    explicit SceneTiming(AppModel& model) : model_(model) {}

    // Gives the scene `kind` as its transition in. Playback stops; the
    // playhead stays on the frame of the scene it stood in (the later one
    // inside an overlap), however far the change moves that scene, and the
    // rebuilt preview resumes there. The scene becomes the only selected one.
    void setTransition(TransitionKind kind, const Uuid& sceneID);
    // Moves the overlay to `value` seconds (not a number counts as 0), kept
    // between 0 and `overlayStartMargin` before the timeline's end; its length
    // may run past the end. Written live; `commit` ends the edit.
    void setOverlayStart(const Uuid& overlayID, double value, bool commit);
    // Sets a photo scene's length within `shortestPhoto` … `longestPhoto` (not
    // a number gives the shortest) and commits. Other scenes are left alone.
    void setSceneImageDuration(const Uuid& sceneID, double value);
    // One report of a drag of a scene clip's edge, `delta` timeline seconds
    // from where it began; `originalStart`, `originalEnd` and
    // `originalImageDuration` are the scene's trims and photo length at the
    // start of the drag, so the result depends only on the total distance.
    // A photo's trailing edge sets its length; its leading edge does nothing.
    // A video's edge moves its trim by `delta` times its rate, leaving at
    // least `shortestTrimmedVideo` of the source; its filmstrip and waveform
    // are then read again. Each report commits.
    void trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart, double originalEnd,
                   double originalImageDuration);
    // Limits the scene's audio fades to half its length, in place, without a
    // commit: the caller commits.
    void normalizeSceneAudioFades(const Uuid& sceneID);

private:
    AppModel& model_;
};

} // namespace norvo::editor
