#pragma once

#include "core/project/VisualOverlay.h"
#include "core/values/Uuid.h"

namespace norvo::editor {

class AppModel;

// Where an overlay starts and where its edges lie. Each command looks the
// overlay up by identifier and does nothing when the project does not hold
// it. The limits are the overlay's own (`VisualOverlay::startMargin`,
// `VisualOverlay::clampTiming`).
class OverlayTiming {
public:
    explicit OverlayTiming(AppModel& model) : model_(model) {}

    // Moves the overlay to `value` seconds (not a number counts as 0), kept
    // between 0 and `startMargin` before the timeline's end; its length may
    // run past the end. Written live; `commit` ends the edit.
    void setStart(const Uuid& overlayID, double value, bool commit);
    // Keeps the overlay's start and duration on the timeline after the
    // inspector wrote one of them (`VisualOverlay::clampTiming`). Writes in
    // place; the caller commits.
    void keepOnTimeline(const Uuid& overlayID);
    // An overlay's edge dragged `delta` seconds from where it was when the
    // drag began (`origin`); every report starts from the origin, so live
    // reports do not add up. Written live; `ended` commits. Ignored while an
    // export runs.
    void trim(const Uuid& overlayID, bool leading, double delta, const VisualOverlay& origin, bool ended);

private:
    AppModel& model_;
};

} // namespace norvo::editor
