/*
 * Sets overlay timing by looking the overlay up by identifier in the live project and taking its
 * limits from `Timeline::duration`. Each write goes through `editableDocument`. `setStart` and
 * `trim` commit only when told the edit ended, while `keepOnTimeline` leaves the commit to its
 * caller.
 */
#include "editor/commands/edits/OverlayTiming.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

namespace norvo::editor {

void OverlayTiming::setStart(const Uuid& overlayID, double value, bool commit) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<VisualOverlay>(project(), overlayID);
    if (!index) return;
    // The timeline length is measured before the edit, from the project as it stands.
    const double start = VisualOverlay::clampedStart(value, Timeline::duration(project()));
    project.edit([&](FramblyProject& edited) { edited.overlays[*index].start = start; });
    if (commit) model_.commit(true);
}

void OverlayTiming::keepOnTimeline(const Uuid& overlayID) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<VisualOverlay>(project(), overlayID);
    if (!index) return;
    project.edit(
        [&](FramblyProject& edited) { edited.overlays[*index].clampTiming(Timeline::duration(edited)); });
}

void OverlayTiming::trim(const Uuid& overlayID, bool leading, double delta, const VisualOverlay& origin,
                         bool ended) {
    // Checked first, so a drag during an export neither writes nor commits.
    if (model_.exportState().isExporting()) return;
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<VisualOverlay>(project(), overlayID);
    if (!index) return;
    const double projectDuration = Timeline::duration(project());
    project.edit([&](FramblyProject& edited) {
        // The whole overlay is replaced by the trimmed origin, so any other change made to it
        // since the drag began is overwritten.
        edited.overlays[*index] = origin.trimmed(leading, delta, projectDuration);
    });
    if (ended) model_.commit(true);
}

} // namespace norvo::editor
