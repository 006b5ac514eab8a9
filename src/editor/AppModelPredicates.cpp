/*
 * Answers the editor's questions about which actions are possible now, and derives export figures.
 * Most checks refuse while exporting. The deletion and split checks dispatch on the inspector to
 * the selection of that kind, and the music and output inspectors never allow them. The export
 * estimate multiplies output pixels, frame rate and the preset's bits per pixel, adds the sound,
 * and converts the total to bytes.
 */
#include "editor/AppModel.h"

#include "core/Timeline.h"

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
    // For an item starting at 10 s and a playhead at 12.5 s, the item is asked to split 2.5 s into
    // itself; with no item the answer is false.
    return item && item->split(playhead - item->start).has_value();
}

// Truncated toward zero; values beyond the 64-bit range are limited to it.
std::int64_t truncatedBytes(double bytes) {
    constexpr double limit = 9223372036854775807.0; // 2^63, the first value out of range
    // The negated test also sends NaN to zero, since every comparison with NaN is false.
    if (!(bytes > 0)) return 0;
    // Converting a double at or above 2^63 to int64 is undefined behaviour, so such values are
    // capped before the cast.
    if (bytes >= limit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(bytes);
}

} // namespace

bool AppModel::canExport() const {
    return !project_.scenes.empty() && !isExporting_ && !isLoading_ && !isRecordingVoice_;
}

bool AppModel::canDeleteSelection() const {
    if (isExporting_) return false;
    switch (inspector_) {
    case Inspector::scene:
        return !selectedSceneIDs_.empty();
    case Inspector::overlay:
        return selectedOverlayID_.has_value();
    case Inspector::text:
        return selectedTextID_.has_value();
    case Inspector::audio:
        return selectedAudioID_.has_value();
    case Inspector::music:
    case Inspector::output:
        return false;
    }
    return false;
}

bool AppModel::canChooseTextFont() const {
    return inspector_ == Inspector::text && selectedTextIndex() && !isExporting_;
}

bool AppModel::canDetachAudio() const {
    const std::optional<Scene> scene = selectedScene();
    // Only a video scene can detach audio, and only once: any audio clip already sourced from this
    // scene blocks it.
    if (!scene || scene->kind != MediaKind::video || isExporting_) return false;
    return std::none_of(project_.audioClips.begin(), project_.audioClips.end(),
                        [&](const AudioClip& clip) { return clip.sourceSceneID == scene->id; });
}

bool AppModel::canSplitScene(const Uuid& id) const {
    if (isExporting_) return false;
    const auto scene = std::find_if(project_.scenes.begin(), project_.scenes.end(),
                                    [&](const Scene& candidate) { return candidate.id == id; });
    if (scene == project_.scenes.end()) return false;
    const auto index = static_cast<std::size_t>(scene - project_.scenes.begin());
    // The scene's start comes from the timeline placement at the same index, which relies on
    // placements following scene order.
    const double start = Timeline::placements(project_.scenes)[index].start;
    return scene->split(playhead_ - start).has_value();
}

bool AppModel::canSplitSelection() const {
    if (isExporting_ || isLoading_ || isRecordingVoice_) return false;
    switch (inspector_) {
    case Inspector::scene:
        // Only the primary selected scene decides, even when several scenes are selected.
        return selectedSceneID_ && canSplitScene(*selectedSceneID_);
    case Inspector::overlay:
        return splitsAt(selectedOverlay(), playhead_);
    case Inspector::text:
        return splitsAt(selectedText(), playhead_);
    case Inspector::audio:
        return splitsAt(selectedAudio(), playhead_);
    case Inspector::music:
    case Inspector::output:
        return false;
    }
    return false;
}

bool AppModel::canFreezeFrame() const {
    const std::optional<Scene> scene = selectedScene();
    return scene && scene->kind == MediaKind::video && !isLoading_ && !isExporting_;
}

int AppModel::outputWidth() const {
    return width(project_.canvas) * dimensionScale(project_.exportPreset);
}

int AppModel::outputHeight() const {
    return height(project_.canvas) * dimensionScale(project_.exportPreset);
}

// The video's bits per second from its pixels, frame rate and the preset's
// bits per pixel, plus the sound, over the project's length.
std::int64_t AppModel::estimatedExportBytes() const {
    // Width times height is formed in 64 bits before conversion to double, so a large output
    // cannot overflow int.
    const auto pixels = static_cast<double>(static_cast<std::int64_t>(outputWidth()) * outputHeight());
    const double videoBitsPerSecond =
        pixels * framesPerSecond(project_.frameRate) * bitsPerPixel(project_.exportPreset);
    double seconds = Timeline::duration(project_);
    // A NaN or negative duration counts as zero, which gives an estimate of zero bytes.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    // Multiplying by 0.125 turns bits into bytes. For example, 1,000,000 video bits per second
    // plus 192,000 sound bits over 10 s gives 11,920,000 bits, or 1,490,000 bytes.
    return truncatedBytes((videoBitsPerSecond + exportAudioBitsPerSecond) * seconds * 0.125);
}

int AppModel::missingMediaCount() const {
    // Music that is missing adds one to the count.
    return static_cast<int>(missingSceneIDs_.size() + missingOverlayIDs_.size() + missingAudioIDs_.size()) +
           (isMusicMissing_ ? 1 : 0);
}

QString AppModel::windowTitle() const {
    QString title = QString::fromStdString(project_.name);
    if (isDirty_) title += QStringLiteral(" \u2014 Edited");
    return title;
}

} // namespace norvo::editor
