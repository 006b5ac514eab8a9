/*
 * Edits the project's beat markers in the app model. Add and remove read the playback's playhead.
 * Detection reads the music waveform from the analysis model and replaces the whole list. Each
 * change that happens commits with false; detection also posts a status message with the number of
 * markers found. Insertion sorts the list, so markers stay ascending.
 */
#include "editor/commands/edits/BeatMarkers.h"

#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/analysis/AudioWaveform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::editor {

namespace {

// For example, 1 gives "Found 1 beat marker" and 3 gives "Found 3 beat markers".
QString foundMarkersText(std::size_t count) {
    return QStringLiteral("Found %1 beat marker%2").arg(count).arg(count == 1 ? "" : "s");
}

} // namespace

void BeatMarkers::addBeatMarker() {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    // The playhead is held between 0 and the timeline's duration.
    const double time = std::min(Timeline::duration(project()), atLeast(model_.playback().playhead(), 0));
    const std::vector<double>& markers = project().beatMarkers;
    // For example, an existing marker at 2.00 refuses a new one at 2.02.
    if (std::any_of(markers.begin(), markers.end(),
                    [&](double marker) { return std::abs(marker - time) < minimumSpacing; }))
        return;
    project.edit([&](FramblyProject& edited) {
        edited.beatMarkers.push_back(time);
        // Sorting after the append keeps the list ascending for snapping.
        std::sort(edited.beatMarkers.begin(), edited.beatMarkers.end());
    });
    model_.commit(false);
}

void BeatMarkers::removeNearestBeatMarker() {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::vector<double>& markers = project().beatMarkers;
    if (markers.empty()) return;
    const double playhead = model_.playback().playhead();
    // min_element keeps the first of equally near markers.
    const auto nearest = std::min_element(markers.begin(), markers.end(), [&](double a, double b) {
        return std::abs(a - playhead) < std::abs(b - playhead);
    });
    // The negated comparison returns as well when the distance is not a number.
    if (!(std::abs(*nearest - playhead) < removalReach)) return;
    // The position is taken before the edit, since `nearest` points into the list being replaced.
    const auto index = nearest - markers.begin();
    project.edit(
        [&](FramblyProject& edited) { edited.beatMarkers.erase(edited.beatMarkers.begin() + index); });
    model_.commit(false);
}

void BeatMarkers::detectBeatMarkers() {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    const std::vector<float>& waveform = model_.analysis().musicWaveform().samples;
    // Nothing happens without music or before its waveform samples exist.
    if (!project().music || waveform.empty()) return;
    const MusicTrack& music = *project().music;
    // The waveform is spread over the stretch where the music plays.
    const double span = music.timelineDuration(Timeline::duration(project()));
    std::vector<double> beats = AudioWaveform::detectBeats(waveform, span, music.start);

    // The count is read before `beats` is moved into the project.
    const std::size_t count = beats.size();
    project.edit([&](FramblyProject& edited) { edited.beatMarkers = std::move(beats); });
    model_.commit(false);
    model_.status().statusMessage.set(foundMarkersText(count));
}

void BeatMarkers::clearBeatMarkers() {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    // An empty list returns early, so no commit happens.
    if (project().beatMarkers.empty()) return;
    project.edit([](FramblyProject& edited) { edited.beatMarkers.clear(); });
    model_.commit(false);
}

} // namespace norvo::editor
