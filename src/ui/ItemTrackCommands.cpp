/*
 * Turns timeline clip reports into model changes. Items are selected by id and scrolled into view.
 * Moves go through the editor command objects. Trims are written straight into the observed
 * project. Ids that are not found do nothing. Each trim report rebuilds the item from the
 * gesture's origin values, and only a report marked ended calls model_.changed(true, {}).
 */
#include "ui/ItemTrackCommands.h"

#include "core/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/AudioTiming.h"
#include "editor/commands/Music.h"
#include "editor/commands/SceneTiming.h"
#include "editor/commands/TextBlocks.h"

#include <algorithm>

namespace norvo::ui {

namespace {

// A linear search that returns the index of the first item with a matching id, or nullopt if there
// is none.
template <class Item> std::optional<std::size_t> indexOf(const std::vector<Item>& items, const Uuid& id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    if (found == items.end()) return std::nullopt;
    return static_cast<std::size_t>(found - items.begin());
}

} // namespace

double ItemTrackCommands::snapTolerance() const {
    const double scale = model_.playback().timelineScale();
    // Converts the fixed point distance snapPoints into seconds at the current zoom. For example,
    // at 50 points per second it is snapPoints/50 seconds. A scale of zero or below gives 0.
    return scale > 0 ? snapPoints / scale : 0;
}

void ItemTrackCommands::selectOverlay(const Uuid& id) {
    const FramblyProject& project = model_.document().project();
    if (const std::optional<std::size_t> index = indexOf(project.overlays, id))
        selectAndReveal(id, &editor::Selection::selectOverlay, project.overlays[*index].start,
                        project.overlays[*index].duration);
}

void ItemTrackCommands::selectText(const Uuid& id) {
    const FramblyProject& project = model_.document().project();
    if (const std::optional<std::size_t> index = indexOf(project.texts, id))
        selectAndReveal(id, &editor::Selection::selectText, project.texts[*index].start,
                        project.texts[*index].duration);
}

// An audio clip lasts its trimmed source at its rate.
void ItemTrackCommands::selectAudio(const Uuid& id) {
    const FramblyProject& project = model_.document().project();
    if (const std::optional<std::size_t> index = indexOf(project.audioClips, id))
        selectAndReveal(id, &editor::Selection::selectAudio, project.audioClips[*index].start,
                        project.audioClips[*index].duration());
}

// A member-function pointer lets the overlay, text and audio selectors share one path that selects
// the item and then reveals its time span.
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
    selection.selectedOverlayID.set(std::nullopt);
    selection.selectedTextID.set(std::nullopt);
    selection.selectedAudioID.set(std::nullopt);
    // The inspector is written only when it differs.
    if (selection.inspector() != editor::Inspector::music) selection.inspector.set(editor::Inspector::music);
}

void ItemTrackCommands::moveOverlay(const Uuid& id, double start, bool commit) {
    // Overlay moves pass no snap tolerance.
    editor::SceneTiming(model_).setOverlayStart(id, start, commit);
}

void ItemTrackCommands::moveText(const Uuid& id, double start, bool commit) {
    // Text snaps only on the committing report; live reports pass nullopt. Audio and music, below,
    // snap on every report.
    const std::optional<double> tolerance = commit ? std::optional(snapTolerance()) : std::nullopt;
    editor::TextBlocks(model_).setTextStart(id, start, tolerance, commit);
}

void ItemTrackCommands::resizeText(const Uuid& id, double duration, bool commit) {
    editor::TextBlocks(model_).setTextDuration(id, duration, commit);
}

void ItemTrackCommands::moveAudio(const Uuid& id, double start, bool commit) {
    editor::AudioTiming(model_).setAudioStart(id, start, snapTolerance(), commit);
}

void ItemTrackCommands::moveMusic(double start, bool commit) {
    editor::Music(model_).setMusicStart(start, snapTolerance(), commit);
}

void ItemTrackCommands::trimOverlay(const Uuid& id, bool leading, double delta, const VisualOverlay& origin,
                                    bool ended) {
    // Overlay trims are ignored during export; audio trims have no such check.
    if (model_.exportState().isExporting()) return;
    editor::Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = indexOf(project().overlays, id);
    if (!index) return;
    // The duration is read before the edit, so the trim is bounded by the project as it was.
    const double projectDuration = Timeline::duration(project());
    // Every report starts from the origin, so live reports do not add up.
    project.edit([&](FramblyProject& edited) {
        edited.overlays[*index] = origin.trimmed(leading, delta, projectDuration);
    });
    if (ended) model_.changed(true, {});
}

void ItemTrackCommands::trimAudio(const Uuid& id, bool leading, double delta, double trimStart0,
                                  double trimEnd0, double start0, bool ended) {
    editor::Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = indexOf(project().audioClips, id);
    if (!index) return;
    project.edit([&](FramblyProject& edited) {
        AudioClip& clip = edited.audioClips[*index];
        const double rate = clip.playbackRate;
        const double source = clip.sourceDuration;
        const double keep = AudioClip::minimumSourceRange;
        if (leading) {
            // d is never below -start0, so a leading trim cannot pull the clip's start before 0.
            const double d = std::max(delta, -start0);
            // Source time moves by timeline time × rate, and trimStart stays at most source −
            // trimEnd0 − keep so that at least keep of the source remains. For example, with rate
            // 2, trimStart0 1 and d 0.5, trimStart becomes 2 and start moves by (2−1)/2 = 0.5 s,
            // so the clip's end stays put.
            clip.trimStart =
                std::min(std::max(trimStart0 + d * rate, 0.0), std::max(source - trimEnd0 - keep, 0.0));
            clip.start = std::max(start0 + (clip.trimStart - trimStart0) / rate, 0.0);
        } else {
            // Dragging the end right shrinks trimEnd. For example, with rate 1, trimEnd0 3 and
            // delta 1, trimEnd becomes 2. The same floor of keep applies.
            clip.trimEnd =
                std::min(std::max(trimEnd0 - delta * rate, 0.0), std::max(source - trimStart0 - keep, 0.0));
        }
        // clamp runs after either branch on the edited clip.
        clip.clamp();
    });
    if (ended) model_.changed(true, {});
}

} // namespace norvo::ui
