#pragma once

#include "core/project/VisualOverlay.h"
#include "core/values/Uuid.h"

#include <optional>

namespace norvo::editor {
class AppModel;
class Selection;
} // namespace norvo::editor

namespace norvo::ui {

// The kinds of item that float over the scenes and have a menu.
enum class TimelineItemKind { overlay, text, audio };

// What the overlay, text, audio and music clips' reports do to the project,
// each through one of the model's commands. Live reports (commit or ended
// false) write the project in place, with no undo step and no preview build;
// the final report of a drag commits once.
// A report about an item that is no longer in the project does nothing.
//
// Snapping: text blocks snap only where they are released, audio clips and
// the music at every report, overlays never; each within 8 points at the
// timeline's current scale, and only while snapping is on.
class ItemTrackCommands {
public:
    // The snapping tolerance in points.
    static constexpr double snapPoints = 8;

    explicit ItemTrackCommands(editor::AppModel& model) : model_(model) {}

    // Selects the item alone and shows its inspector, then moves the playhead
    // to its start unless the playhead already lies on it.
    void selectOverlay(const Uuid& id);
    void selectText(const Uuid& id);
    void selectAudio(const Uuid& id);
    // Clears every selection and shows the music inspector; the playhead
    // stays.
    void selectMusic();

    void moveOverlay(const Uuid& id, double start, bool commit);
    void moveText(const Uuid& id, double start, bool commit);
    void resizeText(const Uuid& id, double duration, bool commit);
    void moveAudio(const Uuid& id, double start, bool commit);
    void moveMusic(double start, bool commit);

    // An overlay's edge dragged `delta` seconds from where it was when the
    // drag began (`origin`); ignored while an export runs.
    void trimOverlay(const Uuid& id, bool leading, double delta, const VisualOverlay& origin, bool ended);
    // An audio clip's edge dragged `delta` seconds from the trims and start
    // it had when the drag began (`AudioTiming::trimAudio`).
    void trimAudio(const Uuid& id, bool leading, double delta, double trimStart0, double trimEnd0,
                   double start0, bool ended);

    // 8 points at the current scale, in seconds.
    double snapTolerance() const;

private:
    // Selects the item with `select`, then reveals its span.
    void selectAndReveal(const Uuid& id, void (editor::Selection::*select)(const Uuid&), double start,
                         double duration);

    editor::AppModel& model_;
};

} // namespace norvo::ui
