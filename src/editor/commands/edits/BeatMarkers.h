#pragma once

namespace norvo::editor {

class AppModel;

// Beat markers: times on the timeline, kept in ascending order, that dragged
// times snap to. They change no picture or sound, so their edits commit
// without a preview build.
class BeatMarkers {
public:
    // A new marker is refused closer than this to an existing one.
    static constexpr double minimumSpacing = 0.03;
    // The nearest marker is removed only when it is closer than this.
    static constexpr double removalReach = 0.35;

    explicit BeatMarkers(AppModel& model) : model_(model) {}

    // A marker at the playhead (within the timeline), unless one is nearer
    // than `minimumSpacing`.
    void addBeatMarker();
    // Removes the marker nearest the playhead (the earlier of two equally
    // near) when it lies within `removalReach`.
    void removeNearestBeatMarker();
    // Replaces every marker by the beats found in the music's waveform over
    // the stretch where the music plays, and tells how many there are. Does
    // nothing without music or before its waveform has been read.
    void detectBeatMarkers();
    // Removes every marker; nothing to commit when there are none.
    void clearBeatMarkers();

private:
    AppModel& model_;
};

} // namespace norvo::editor
