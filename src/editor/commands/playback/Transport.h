#pragma once

#include <optional>

namespace norvo::editor {

class AppModel;

// Moving through the preview: play, pause and stop, the shuttle keys, frame
// steps, jumps between scene boundaries, dragging the playhead along the
// ruler, and the timeline's zoom. None of them edits the project.
class Transport {
public:
    // Scrubbing seeks the player at most this often (seconds between seeks).
    static constexpr double scrubSeekInterval = 1.0 / 30;
    // A boundary this close to the playhead does not count as the next or
    // previous one.
    static constexpr double boundaryMargin = 0.02;
    // Points per second one zoom step adds or removes.
    static constexpr double zoomStep = 18;

    explicit Transport(AppModel& model) : model_(model) {}

    // Pauses where the player stands, or plays: from the start when the
    // playhead is at the end, and with a stale preview at once on the old
    // composition while a new one is built.
    void togglePlayback();
    // Pauses and returns to the start.
    void stop();
    // The shuttle keys: 0 pauses; 1 plays forward; −1 plays backward where
    // the item can, else steps one frame back, paused. Without an item either
    // direction toggles playback.
    void shuttle(int direction);
    // Pauses and moves `count` frames of the project's frame rate from the
    // frame nearest the playhead, the scene selection following. 0 does
    // nothing.
    void stepFrames(int count);

    // Jump to the nearest scene boundary before the playhead (else the start)
    // or after it (else the end), exactly, the scene selection following.
    void seekToPreviousSceneBoundary();
    void seekToNextSceneBoundary();
    // Jump to the start or the end of the timeline, the scene selection
    // following.
    void seekToStart();
    void seekToEnd();

    // One position of a drag along the ruler. The first pauses playback,
    // remembering whether it ran; each moves the playhead (limited to the
    // timeline, snapped with a tolerance) with the scene selection following,
    // and seeks the player within a frame when the last such seek is at least
    // `scrubSeekInterval` old.
    void scrubTimeline(double time, std::optional<double> snapTolerance);
    // The drag's release: the playhead lands as in `scrubTimeline`, the
    // player is sought there exactly, and playback resumes when it ran as the
    // drag began.
    void endTimelineScrub(double time, std::optional<double> snapTolerance);

    // Zooms the timeline by `steps` steps (negative zooms out), within the
    // scale's bounds.
    void zoomTimeline(int steps);

private:
    void pause();
    void playStalePreview();
    void play();
    // Stops playback without moving the playhead.
    void halt();
    // Places the playhead at `time` for a scrub, the selection following.
    double placeScrubbedPlayhead(double time, std::optional<double> snapTolerance);

    AppModel& model_;
};

} // namespace norvo::editor
