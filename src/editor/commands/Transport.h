#pragma once

namespace norvo::editor {

class AppModel;

// Play, pause and stop of the preview, from the transport bar, the keyboard
// and the commands that must halt playback first.
class Transport {
public:
    explicit Transport(AppModel& model) : model_(model) {}

    // Pauses where the player stands, or plays: from the start when the
    // playhead is at the end, and with a stale preview at once on the old
    // composition while a new one is built.
    void togglePlayback();
    // Pauses and returns to the start.
    void stop();

private:
    void pause();
    void playStalePreview();
    void play();

    AppModel& model_;
};

} // namespace norvo::editor
