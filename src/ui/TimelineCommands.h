#pragma once

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The editor commands behind the timeline's "+" buttons, one call into the
// model each, so the buttons stay apart from the edits they start.
//
// `addText` adds a text block without a preset. Until the model's music
// commands exist `chooseMusic` does nothing.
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

protected:
    editor::AppModel& model_;
};

} // namespace norvo::ui
