/*
 * Commands that create text blocks and change their timing, place and style. Each finds its block
 * by the selection's index or by identifier, changes it through `project.edit`, and commits
 * without a preview build; drag commands commit only when asked. Commands that move or restyle a
 * box call `fitOnCanvas` last. `setTextStart` clamps the start to the timeline and, when snapping
 * applies, hands it to `snappedStart`, which tries both the block's start and its end against
 * scene boundaries and beat markers.
 */
#include "editor/commands/edits/TextBlocks.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/TextBlockRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::editor {

namespace {

// Seconds; the length of a new block when the timeline leaves room for it.
constexpr double newBlockLength = 3;
// Seconds; the floor when little or no timeline remains after the start, so a block added at the
// end still has a length.
constexpr double shortestNewBlock = 0.5;
// A new block starts at least this long before the end of the timeline.
constexpr double endMargin = 0.1;
// A snap that moves a start by less than this is no move.
constexpr double snapSlack = 1e-6;

// The start nearest `start` that puts the block's start or end on a snap
// point; the start's own snap wins a tie.
double snappedStart(double start, double duration, const FramblyProject& project, double tolerance) {
    // Snap points are the scene boundaries plus the beat markers, in no particular order.
    std::vector<double> points = Timeline::boundaries(project);
    points.insert(points.end(), project.beatMarkers.begin(), project.beatMarkers.end());
    const double byStart = Timeline::snap(start, points, tolerance);
    // Snapping the end and subtracting the duration gives the start that puts the end on a point.
    const double byEnd = Timeline::snap(start + duration, points, tolerance) - duration;
    std::optional<double> nearest;
    for (const double candidate : {byStart, byEnd}) {
        // A candidate that did not move is skipped, so that a failed snap, at distance zero,
        // cannot beat a real one; with both skipped, the start is kept.
        if (std::abs(candidate - start) <= snapSlack) continue;
        // The strict comparison lets `byStart`, which is tried first, win a tie. If the start
        // snaps from 2.0 to 1.98 and the end gives 2.1, the result is 1.98.
        if (!nearest || std::abs(candidate - start) < std::abs(*nearest - start)) nearest = candidate;
    }
    return nearest.value_or(start);
}

} // namespace

void TextBlocks::addText(std::optional<TextStylePreset> preset) {
    // While playing, the player's clock is ahead of the playhead; at rest the
    // block starts where the paused canvas stands, so it shows there at once
    // (the player may stand on a frame just after the playhead, or still be
    // seeking).
    const double clock =
        model_.playback().isPlaying() ? model_.player().currentTime() : model_.playback().playhead();
    // A clock that is not finite falls back to the start of the timeline.
    const double time = std::isfinite(clock) ? clock : 0;
    const double length = Timeline::duration(model_.document().project());
    // The start is held between 0 and 0.1 s before the end: with a length of 10, a time of 12
    // gives 9.9, and an empty timeline gives 0.
    const double start = std::max(0.0, std::min(std::max(0.0, length - endMargin), time));
    // With a length of 10 and a start of 9.9, the duration is min(3, max(0.5, 0.1)) = 0.5, which
    // runs 0.4 s past the end.
    TextOverlay block = TextOverlay::make({
        .text = "Your story",
        .start = start,
        .duration = std::min(newBlockLength, std::max(shortestNewBlock, length - start)),
    });
    if (preset) block.apply(*preset);

    editableDocument(model_).project.edit([&](FramblyProject& project) { project.texts.push_back(block); });
    Selection& selection = model_.selection();
    // Selecting the new block by identifier points the text inspector at it.
    selection.selectedTextID.set(block.id);
    if (selection.inspector() != Inspector::text) selection.inspector.set(Inspector::text);
    model_.commit(false);
}

void TextBlocks::applyTextPreset(TextStylePreset preset) {
    const std::optional<std::size_t> index = model_.selection().selectedTextIndex();
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        block.apply(preset);
        // A preset can change the size of the box, so it is fitted again after the preset is
        // applied.
        fitOnCanvas(block, project.canvas);
    });
    model_.commit(false);
}

void TextBlocks::applyTextPresetToCaptions(TextStylePreset preset) {
    const std::vector<TextOverlay>& texts = model_.document().project().texts;
    // Checked first, so no edit and no empty undo step happen when the project has no captions.
    if (std::none_of(texts.begin(), texts.end(), [](const TextOverlay& block) { return block.isCaption; }))
        return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        for (TextOverlay& block : project.texts)
            if (block.isCaption) block.apply(preset);
    });
    model_.commit(false);
}

void TextBlocks::setTextStart(const Uuid& id, double value, std::optional<double> snapTolerance,
                              bool commit) {
    const std::optional<std::size_t> index = textIndex(id);
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        const double length = Timeline::duration(project);
        // With a length of 10 and a duration of 3, a value of 8.5 gives 7 and a value of -1 gives
        // 0; a block longer than the timeline starts at 0.
        const double start = std::min(std::max(0.0, length - block.duration), atLeast(value, 0));
        // With no tolerance, or with snapping turned off in the settings, the clamped start is
        // used as it is.
        if (!snapTolerance || !model_.settings().snappingEnabled()) {
            block.start = start;
            return;
        }
        // Not held within the timeline again: a beat marker past the end may
        // take the block with it.
        block.start = std::max(0.0, snappedStart(start, block.duration, project, *snapTolerance));
    });
    commitIf(commit);
}

void TextBlocks::setTextDuration(const Uuid& id, double value, bool commit) {
    const std::optional<std::size_t> index = textIndex(id);
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        // The room left after the start, never below the minimum: with a length of 10 and a start
        // of 8, a value of 5 becomes 2.
        const double rest = std::max(Timeline::duration(project) - block.start, TextOverlay::minimumDuration);
        block.duration = std::min(atLeast(value, TextOverlay::minimumDuration), rest);
    });
    commitIf(commit);
}

void TextBlocks::setTextPosition(const Uuid& id, double x, double y, bool commit) {
    const std::optional<std::size_t> index = textIndex(id);
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        block.x = x;
        block.y = y;
        fitOnCanvas(block, project.canvas);
    });
    commitIf(commit);
}

void TextBlocks::resetTextPosition(const Uuid& id) {
    const std::optional<std::size_t> index = textIndex(id);
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        TextOverlay& block = project.texts[*index];
        // A default-constructed block holds the place that new blocks get.
        const TextOverlay newBlock;
        block.x = newBlock.x;
        block.y = newBlock.y;
        fitOnCanvas(block, project.canvas);
    });
    model_.commit(false);
}

void TextBlocks::normalizeTextLayout(const Uuid& id) {
    const std::optional<std::size_t> index = textIndex(id);
    if (!index) return;
    // No commit here: the caller makes the undo step.
    editableDocument(model_).project.edit(
        [&](FramblyProject& project) { fitOnCanvas(project.texts[*index], project.canvas); });
}

std::optional<std::size_t> TextBlocks::textIndex(const Uuid& id) const {
    return indexByID<TextOverlay>(model_.document().project(), id);
}

void TextBlocks::commitIf(bool commit) {
    if (commit) model_.commit(false);
}

} // namespace norvo::editor
