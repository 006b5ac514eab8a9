#pragma once

#include <optional>

namespace norvo::editor {

class AppModel;

// The project's one music track: choosing it, removing it, moving it along
// the timeline and keeping its fields in range.
class Music {
public:
    explicit Music(AppModel& model) : model_(model) {}

    // Asks for one sound file, then reads it in the background (counted as
    // loading) and installs it as the music with the default settings, its
    // waveform shown and the music inspector open, in one commit. Any earlier
    // music is replaced; beat markers stay. A file that cannot be read keeps
    // the earlier music and shows why. A read that a newer read, the music's
    // removal, New or Open overtook installs nothing.
    void chooseMusic();
    // Drops the music and its waveform, stopping a read under way, and
    // commits, also when there was none. Beat markers stay.
    void removeMusic();
    // Moves the music to `value` seconds, within the timeline, snapped when a
    // tolerance is given. Written live; `commit` ends the drag.
    void setMusicStart(double value, std::optional<double> snapTolerance, bool commit);
    // Keeps the music's start within the timeline, leaves some of the file
    // between its trims, and limits each fade to half of what plays. Writes
    // in place; the caller commits.
    void normalizeMusic();

private:
    AppModel& model_;
};

} // namespace norvo::editor
