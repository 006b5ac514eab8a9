#pragma once

#include "core/Presets.h"
#include "core/Uuid.h"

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
// The scene track: `selectScene` selects and seeks, `trimScene` and
// `setTransition` change the scene's timing; `slipScene` waits for the scene
// track's slip and does nothing until then.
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
    // following it.
    virtual void selectScene(const Uuid& sceneID, double seconds, bool fromPress);
    // An edge drag of a scene ended: trims it by `delta` seconds from the
    // trims and photo length it had.
    virtual void trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                           double originalEnd, double originalImageDuration);
    // A slip of a video scene's source by `delta` seconds from the trims it
    // had when the slip began, written live and committed when it ends.
    virtual void slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd,
                           bool ended);
    // The transition into a scene was chosen.
    virtual void setTransition(TransitionKind kind, const Uuid& sceneID);

protected:
    editor::AppModel& model_;
};

} // namespace norvo::ui
