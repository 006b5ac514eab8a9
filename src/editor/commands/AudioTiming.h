#pragma once

#include "core/Uuid.h"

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

private:
    AppModel& model_;
};

} // namespace norvo::editor
