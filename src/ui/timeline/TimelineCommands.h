#pragma once

#include "core/project/Presets.h"
#include "core/values/Uuid.h"

#include <QUrl>

#include <vector>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The editor commands behind the timeline's controls, one call into the
// model each, so the controls stay apart from the edits they start.
//
// `addText` adds a text block without a preset and `chooseMusic` asks for the
// music.
//
// The scene track: `selectScene` selects and seeks, `trimScene`,
// `slipScene` and `setTransition` change the scene's timing, `dropFiles`
// inserts or replaces scenes.
class TimelineCommands {
public:
    explicit TimelineCommands(editor::AppModel& model) : model_(model) {}
    virtual ~TimelineCommands() = default;
    TimelineCommands(const TimelineCommands&) = delete;
    TimelineCommands& operator=(const TimelineCommands&) = delete;

    // Asks for clips and photos and appends them as scenes.
    virtual void chooseMedia();
    // Asks for movies or images to layer over the scenes.
    virtual void chooseOverlay();
    // Adds a text block at the playhead.
    virtual void addText();
    // Asks for audio files to add as audio clips.
    virtual void chooseAudio();
    // Asks for the project's music.
    virtual void chooseMusic();

    // A press or drag on a scene's clip, `seconds` from the scene's start on
    // the timeline: the press selects the scene as its modifier keys say;
    // every report moves the playhead there, unsnapped, the scene selection
    // following it unless Shift or Ctrl is held (so an extended or toggled
    // selection stays as the press left it).
    virtual void selectScene(const Uuid& sceneID, double seconds, bool fromPress);
    // An edge drag of a scene ended: trims it by `delta` seconds from the
    // trims and photo length it had.
    virtual void trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                           double originalEnd, double originalImageDuration);
    // A slip of a video scene's source by `delta` seconds from the trims it
    // had when the slip began: written live (no undo step, no build), the
    // scene selected alone in the scene inspector; when it ends, committed
    // with a build and the scene's filmstrip and waveform read again. A
    // photo or a scene no longer in the project changes nothing.
    virtual void slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd,
                           bool ended);
    // The transition into a scene was chosen.
    virtual void setTransition(TransitionKind kind, const Uuid& sceneID);
    // Local files dropped on the scene track `x` points from its leading
    // edge: inserted where the drop falls between scenes or, with `replacing`
    // (Alt held), in place of the scene under the point. False, and nothing
    // happens, when no file was dropped.
    virtual bool dropFiles(const std::vector<QUrl>& files, double x, bool replacing);

protected:
    editor::AppModel& model_;
};

} // namespace norvo::ui
