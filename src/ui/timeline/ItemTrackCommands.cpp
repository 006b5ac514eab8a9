/*
 * Turns the item clips' reports into edits of the project. Each call builds a short-lived editor
 * command on the model and forwards its arguments to it. The select calls first look the item up
 * in the project, then select it and reveal its span. The move calls differ only in which snap
 * tolerance they pass, and this is derived from the timeline's current scale.
 */
#include "ui/timeline/ItemTrackCommands.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/AudioTiming.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/edits/OverlayTiming.h"
#include "editor/commands/edits/TextBlocks.h"

namespace norvo::ui {

double ItemTrackCommands::snapTolerance() const {
    // The 8-point tolerance is converted to seconds at the current scale: at 40 points per second
    // it is 0.2 s. A scale of zero or less gives 0.
    const double scale = model_.playback().timelineScale();
    return scale > 0 ? snapPoints / scale : 0;
}

void ItemTrackCommands::selectOverlay(const Uuid& id) {
    const FramblyProject& project = model_.document().project();
    // An id not found in the project leaves the selection as it is.
    if (const VisualOverlay* overlay = findByID<VisualOverlay>(project, id))
        selectAndReveal(id, &editor::Selection::selectOverlay, overlay->start, overlay->duration);
}

void ItemTrackCommands::selectText(const Uuid& id) {
    const FramblyProject& project = model_.document().project();
    if (const TextOverlay* text = findByID<TextOverlay>(project, id))
        selectAndReveal(id, &editor::Selection::selectText, text->start, text->duration);
}

// An audio clip lasts its trimmed source at its rate.
void ItemTrackCommands::selectAudio(const Uuid& id) {
    const FramblyProject& project = model_.document().project();
    if (const AudioClip* clip = findByID<AudioClip>(project, id))
        selectAndReveal(id, &editor::Selection::selectAudio, clip->start, clip->duration());
}

// A pointer to the Selection member lets one body serve all three kinds. The item is selected
// first and its span is revealed after.
void ItemTrackCommands::selectAndReveal(const Uuid& id, void (editor::Selection::*select)(const Uuid&),
                                        double start, double duration) {
    editor::Selection& selection = model_.selection();
    (selection.*select)(id);
    selection.revealTimelineItem(start, duration);
}

void ItemTrackCommands::selectMusic() {
    editor::Selection& selection = model_.selection();
    // Clearing the primary scene empties the scene selection as well.
    selection.selectedSceneID.set(std::nullopt);
    // Every item selection is cleared, so the music is all that the inspector shows.
    selection.selectedOverlayID.set(std::nullopt);
    selection.selectedTextID.set(std::nullopt);
    selection.selectedAudioID.set(std::nullopt);
    // The inspector is set only when it differs from music.
    if (selection.inspector() != editor::Inspector::music) selection.inspector.set(editor::Inspector::music);
}

void ItemTrackCommands::moveOverlay(const Uuid& id, double start, bool commit) {
    // No tolerance is passed here, so overlays never snap.
    editor::OverlayTiming(model_).setStart(id, start, commit);
}

void ItemTrackCommands::moveText(const Uuid& id, double start, bool commit) {
    // A tolerance is passed only on the committing report, so a text block snaps where it is
    // released and not while dragged.
    const std::optional<double> tolerance = commit ? std::optional(snapTolerance()) : std::nullopt;
    editor::TextBlocks(model_).setTextStart(id, start, tolerance, commit);
}

void ItemTrackCommands::resizeText(const Uuid& id, double duration, bool commit) {
    editor::TextBlocks(model_).setTextDuration(id, duration, commit);
}

void ItemTrackCommands::moveAudio(const Uuid& id, double start, bool commit) {
    // Audio and music pass the tolerance on every report, so they snap during the drag too.
    editor::AudioTiming(model_).setAudioStart(id, start, snapTolerance(), commit);
}

void ItemTrackCommands::moveMusic(double start, bool commit) {
    editor::Music(model_).setMusicStart(start, snapTolerance(), commit);
}

void ItemTrackCommands::trimOverlay(const Uuid& id, bool leading, double delta, const VisualOverlay& origin,
                                    bool ended) {
    // The overlay as it was when the drag began is passed on, so each delta is measured from that
    // state and not from the last live report.
    editor::OverlayTiming(model_).trim(id, leading, delta, origin, ended);
}

void ItemTrackCommands::trimAudio(const Uuid& id, bool leading, double delta, double trimStart0,
                                  double trimEnd0, double start0, bool ended) {
    // The starting trims and start are passed through unchanged, so the command works out the new
    // edge from those values and delta.
    editor::AudioTiming(model_).trimAudio(id, leading, delta, trimStart0, trimEnd0, start0, ended);
}

} // namespace norvo::ui
