/*
 * Answers whether each editor command may run now, and computes the output size, estimated export
 * size and window title. Everything is read from the model's document, selection, playback,
 * export, loading and voice-over state. Most checks refuse while an export runs; splitting,
 * exporting and freeze frames also depend on loading, and some on recording.
 */
#include "editor/commands/Predicates.h"

#include "core/ElementLookup.h"
#include "core/Timeline.h"
#include "editor/AppModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvo::editor {

namespace {

// The bit rate of the exported sound.
constexpr double exportAudioBitsPerSecond = 192000;

// Whether the item would split at the playhead, the offset being taken from
// the item's own timeline start.
template <class Item> bool splitsAt(const std::optional<Item>& item, double playhead) {
    // An empty item never splits. For example, an item starting at 4 s with the playhead at 10 s
    // is asked to split at 6 s.
    return item && item->split(playhead - item->start).has_value();
}

// Truncated toward zero; values beyond the 64-bit range are limited to it.
std::int64_t truncatedBytes(double bytes) {
    constexpr double limit = 9223372036854775807.0; // 2^63, the first value out of range
    // Written as !(bytes > 0) so that NaN, zero and negative values all give 0.
    if (!(bytes > 0)) return 0;
    // 2^63 is exactly representable as a double, so any value at or above it is limited to the
    // int64 maximum rather than overflowing the cast.
    if (bytes >= limit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(bytes);
}

} // namespace

bool Predicates::canExport() const {
    return !model_.document().project().scenes.empty() && !model_.exportState().isExporting() &&
           !model_.status().isLoading() && !model_.voiceOver().isRecordingVoice();
}

bool Predicates::canDeleteSelection() const {
    const Selection& selection = model_.selection();
    if (model_.exportState().isExporting()) return false;
    // What can be deleted depends on which inspector is showing.
    switch (selection.inspector()) {
    case Inspector::scene:
        return !selection.selectedSceneIDs().empty();
    case Inspector::overlay:
        return selection.selectedOverlayID().has_value();
    case Inspector::text:
        return selection.selectedTextID().has_value();
    case Inspector::audio:
        return selection.selectedAudioID().has_value();
    case Inspector::music:
    case Inspector::output:
        return false;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

bool Predicates::canChooseTextFont() const {
    const Selection& selection = model_.selection();
    return selection.inspector() == Inspector::text && selection.selectedTextIndex() &&
           !model_.exportState().isExporting();
}

bool Predicates::canDetachAudio() const {
    const std::optional<Scene> scene = model_.selection().selectedScene();
    // Only a video scene qualifies, and only when no audio clip already names it as its source
    // scene.
    if (!scene || scene->kind != MediaKind::video || model_.exportState().isExporting()) return false;
    const std::vector<AudioClip>& clips = model_.document().project().audioClips;
    return std::none_of(clips.begin(), clips.end(),
                        [&](const AudioClip& clip) { return clip.sourceSceneID == scene->id; });
}

bool Predicates::canSplitScene(const Uuid& id) const {
    if (model_.exportState().isExporting()) return false;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::optional<std::size_t> index = indexByID(scenes, id);
    if (!index) return false;
    // The playhead is converted to an offset into the scene, measured from the scene's timeline
    // start.
    const double start = Timeline::placements(scenes)[*index].start;
    return scenes[*index].split(model_.playback().playhead() - start).has_value();
}

bool Predicates::canSplitSelection() const {
    if (model_.exportState().isExporting() || model_.status().isLoading() ||
        model_.voiceOver().isRecordingVoice())
        return false;
    const Selection& selection = model_.selection();
    const double playhead = model_.playback().playhead();
    switch (selection.inspector()) {
    case Inspector::scene:
        return selection.selectedSceneID() && canSplitScene(*selection.selectedSceneID());
    case Inspector::overlay:
        return splitsAt(selection.selectedOverlay(), playhead);
    case Inspector::text:
        return splitsAt(selection.selectedText(), playhead);
    case Inspector::audio:
        return splitsAt(selection.selectedAudio(), playhead);
    case Inspector::music:
    case Inspector::output:
        return false;
    }
    return false;
}

bool Predicates::canTrimSelectionAtPlayhead() const {
    const Selection& selection = model_.selection();
    // A trim in the scene inspector needs exactly one selected scene; the other inspectors have
    // just the split condition.
    return canSplitSelection() &&
           (selection.inspector() != Inspector::scene || selection.selectedSceneIDs().size() == 1);
}

bool Predicates::canFreezeFrame() const {
    const std::optional<Scene> scene = model_.selection().selectedScene();
    return scene && scene->kind == MediaKind::video && !model_.status().isLoading() &&
           !model_.exportState().isExporting();
}

bool Predicates::canFreezeFrame(const Uuid& id) const {
    if (model_.status().isLoading() || model_.exportState().isExporting()) return false;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    const double playhead = model_.playback().playhead();
    const std::optional<std::size_t> index = indexByID(scenes, id);
    // Also guards against placements being shorter than the scene list.
    if (!index || *index >= placements.size()) return false;
    const ScenePlacement& placement = placements[*index];
    // The playhead must lie inside the scene's placement, with both ends included.
    return scenes[*index].kind == MediaKind::video && playhead >= placement.start &&
           playhead <= placement.end();
}

bool Predicates::canCopySceneAttributes() const {
    return model_.selection().selectedScene() && !model_.exportState().isExporting();
}

bool Predicates::canPasteSceneAttributes() const {
    return model_.copiedSceneAttributes() && !model_.selection().selectedSceneIDs().empty() &&
           !model_.exportState().isExporting();
}

int Predicates::outputWidth() const {
    const FramblyProject& project = model_.document().project();
    // The canvas dimension multiplied by the preset's scale.
    return width(project.canvas) * dimensionScale(project.exportPreset);
}

int Predicates::outputHeight() const {
    const FramblyProject& project = model_.document().project();
    return height(project.canvas) * dimensionScale(project.exportPreset);
}

// The video's bits per second from its pixels, frame rate and the preset's
// bits per pixel, plus the sound, over the project's length.
std::int64_t Predicates::estimatedExportBytes() const {
    const FramblyProject& project = model_.document().project();
    // The product is formed in 64 bits before converting to double, so large outputs cannot
    // overflow int.
    const auto pixels = static_cast<double>(static_cast<std::int64_t>(outputWidth()) * outputHeight());
    const double videoBitsPerSecond =
        pixels * framesPerSecond(project.frameRate) * bitsPerPixel(project.exportPreset);
    double seconds = Timeline::duration(project);
    // A NaN or negative duration counts as zero seconds.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    // 0.125 turns bits into bytes. For example, 1920×1080 at 30 fps and 0.1 bits per pixel gives
    // 6,220,800 bit/s; adding 192,000 gives 6,412,800. Over 60 s that is 384,768,000 bits, or
    // 48,096,000 bytes.
    return truncatedBytes((videoBitsPerSecond + exportAudioBitsPerSecond) * seconds * 0.125);
}

QString Predicates::windowTitle() const {
    QString title = QString::fromStdString(model_.document().project().name);
    // Unsaved changes append an em dash and "Edited" to the project name.
    if (model_.document().isDirty()) title += QStringLiteral(" \u2014 Edited");
    return title;
}

} // namespace norvo::editor
