#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "core/values/Uuid.h"
#include "editor/analysis/Picture.h"

#include <QString>

#include <optional>

namespace norvo::editor {

class AppModel;

// Work on the selected scene's media file that needs the file read first:
// detaching a clip's sound into an audio clip, and replacing the file behind
// a scene.
//
// Each reads in a job that keeps no handle and counts as loading meanwhile.
// It finds its scene again by identifier when it ends: a scene gone by then
// (deleted, undone away) or a project opened or made new meanwhile leaves
// everything as it is, with no message.
class SceneMedia {
public:
    explicit SceneMedia(AppModel& model) : model_(model) {}

    // Reads the selected video scene's sound and adds it as an audio clip in
    // the scene's place on the timeline, with its trims, rate, volume, fades
    // and ducking, then mutes the scene and selects the clip: one undo step.
    // Does nothing unless the sound can be detached; sound that cannot be read
    // sets the error message. A scene whose sound was detached meanwhile gets
    // no second clip.
    void detachSelectedAudio();

    // Asks for a photo or a movie of the selected scene's kind and puts it
    // behind the scene (see `installReplacement`). A file that cannot be
    // probed, or is of the other kind, sets the error message; a scene that
    // now ends earlier says so in the status line. Nothing happens while an
    // export runs.
    void replaceSelectedScene();

    // Puts the file behind scene `id` when the scene is still there and of
    // `kind`: the scene keeps its identifier and settings, a video starts at
    // the file's beginning and keeps its length when the file is long enough;
    // its thumbnail becomes `thumbnail`, its filmstrip and waveform are read
    // anew. Commits one undo step. Returns the scene as installed.
    std::optional<Scene> installReplacement(const Uuid& id, const QString& path, MediaKind kind,
                                            double sourceDuration, bool isHDR,
                                            std::optional<Picture> thumbnail);

private:
    struct Detach;
    struct Replacement;

    // Each applies what its job read; the caller ends the loading after.
    void finishDetach(Detach& run);
    void finishReplacement(Replacement& run);

    AppModel& model_;
};

} // namespace norvo::editor
