#pragma once

#include "core/values/Uuid.h"

#include <optional>

namespace norvo::editor {

class AppModel;

// Placing an audio clip in time and keeping its fields in range.
class AudioTiming {
public:
    explicit AudioTiming(AppModel& model) : model_(model) {}

    // Moves the clip to `value` seconds, at most the timeline's end (where it
    // may run on past the end), snapped when a tolerance is given. Written
    // live; `commit` ends the drag.
    void setAudioStart(const Uuid& clipID, double value, std::optional<double> snapTolerance, bool commit);
    // Keeps the clip's start within the timeline and its rate, volume, trims
    // and fades within their rules. Writes in place; the caller commits.
    void normalizeAudio(const Uuid& clipID);
    // An edge of the clip dragged `delta` timeline seconds from the trims and
    // start it had when the drag began. The trim moves by `delta` times the
    // clip's rate (`draggedTrim`), leaving at least `SourceWindow::shortestLength`
    // of the source; a head trim keeps the sound where it was on the timeline
    // and never moves the clip before 0. Written live; `ended` commits.
    void trimAudio(const Uuid& clipID, bool leading, double delta, double originalTrimStart,
                   double originalTrimEnd, double originalStart, bool ended);

private:
    AppModel& model_;
};

} // namespace norvo::editor
