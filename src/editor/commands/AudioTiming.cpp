/*
 * Moves audio clips along the timeline and brings their fields back into range. Both methods find
 * the clip by identifier, then write through the project's edit by its index. An unknown
 * identifier does nothing.
 */
#include "editor/commands/AudioTiming.h"

#include "core/Clamp.h"
#include "core/Timeline.h"
#include "editor/AppModel.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// Returns the position of the first clip with this identifier, or nothing if no clip has it.
std::optional<std::size_t> clipIndex(const FramblyProject& project, const Uuid& id) {
    const auto found = std::find_if(project.audioClips.begin(), project.audioClips.end(),
                                    [&](const AudioClip& clip) { return clip.id == id; });
    if (found == project.audioClips.end()) return std::nullopt;
    return static_cast<std::size_t>(found - project.audioClips.begin());
}

} // namespace

void AudioTiming::setAudioStart(const Uuid& clipID, double value, std::optional<double> snapTolerance,
                                bool commit) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = clipIndex(project(), clipID);
    if (!index) return;
    // Within the timeline, then snapped, as the playhead is.
    const double start = model_.playback().timelineTime(value, snapTolerance);
    project.edit([&](FramblyProject& edited) { edited.audioClips[*index].start = start; });
    // Without commit, the value stays written live; a drag calls again with commit set on release.
    if (commit) model_.changed(true);
}

void AudioTiming::normalizeAudio(const Uuid& clipID) {
    Observed<FramblyProject>& project = model_.document().project;
    const std::optional<std::size_t> index = clipIndex(project(), clipID);
    if (!index) return;
    project.edit([&](FramblyProject& edited) {
        AudioClip& clip = edited.audioClips[*index];
        // std::min caps the start at the project's duration, so a clip can begin at the timeline's
        // end at the latest. clamp then handles the clip's remaining fields.
        clip.start = std::min(atLeast(clip.start, 0), Timeline::duration(edited));
        clip.clamp();
    });
}

} // namespace norvo::editor
