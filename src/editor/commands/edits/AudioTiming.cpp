/*
 * Edits an audio clip's timing in the app model's project. Each method finds the clip by
 * identifier, returns when it is absent, writes inside `project.edit`, and commits only when its
 * flag asks. `normalizeAudio` never commits. Trim drags recompute from the values the drag began
 * with, so repeated reports do not add up. `clip.clamp()` finishes each trim and each
 * normalisation.
 */
#include "editor/commands/edits/AudioTiming.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "core/project/Trims.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

#include <algorithm>

namespace norvo::editor {

void AudioTiming::setAudioStart(const Uuid& clipID, double value, std::optional<double> snapTolerance,
                                bool commit) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<AudioClip>(project(), clipID);
    if (!index) return;
    // Within the timeline, then snapped, as the playhead is.
    const double start = model_.playback().timelineTime(value, snapTolerance);
    project.edit([&](FramblyProject& edited) { edited.audioClips[*index].start = start; });
    if (commit) model_.commit(true);
}

void AudioTiming::normalizeAudio(const Uuid& clipID) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<AudioClip>(project(), clipID);
    if (!index) return;
    project.edit([&](FramblyProject& edited) {
        AudioClip& clip = edited.audioClips[*index];
        // The start is raised to 0 first, then capped at the timeline's duration.
        clip.start = std::min(atLeast(clip.start, 0), Timeline::duration(edited));
        clip.clamp();
    });
}

void AudioTiming::trimAudio(const Uuid& clipID, bool leading, double delta, double originalTrimStart,
                            double originalTrimEnd, double originalStart, bool ended) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::optional<std::size_t> index = indexByID<AudioClip>(project(), clipID);
    if (!index) return;
    project.edit([&](FramblyProject& edited) {
        AudioClip& clip = edited.audioClips[*index];
        const double rate = clip.playbackRate;
        // A head is never dragged to before the timeline's start.
        const double moved = leading ? std::max(delta, -originalStart) : delta;
        const double trim = draggedTrim(clip.sourceDuration, originalTrimStart, originalTrimEnd, leading,
                                        moved * rate, SourceWindow::shortestLength);
        if (leading) {
            clip.trimStart = trim;
            // The start shifts by the trim change in timeline seconds. For example, trims 2 to 4
            // at rate 2 move the clip 1 second later, so the remaining sound stays in place.
            clip.start = std::max(originalStart + (clip.trimStart - originalTrimStart) / rate, 0.0);
        } else {
            clip.trimEnd = trim;
        }
        clip.clamp();
    });
    // Intermediate reports write live; only the final one commits.
    if (ended) model_.commit(true);
}

} // namespace norvo::editor
