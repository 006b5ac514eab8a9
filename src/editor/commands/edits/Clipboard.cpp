#include "editor/commands/edits/Clipboard.h"

#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "core/values/UnicodeText.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/CacheEntries.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::editor {

namespace {

// Where copied scenes go: right after the last selected scene, or at the end.
std::size_t insertionIndex(const std::vector<Scene>& scenes, const std::set<Uuid>& selected) {
    for (std::size_t index = scenes.size(); index-- > 0;)
        if (selected.contains(scenes[index].id)) return index + 1;
    return scenes.size();
}

bool isFiniteAtLeast(double value, double lowest) {
    return std::isfinite(value) && value >= lowest;
}

// A start at the playhead that keeps `length` seconds inside a timeline of
// `end` seconds, and never before its start.
double startAtPlayhead(double playhead, double end, double length) {
    return std::max(0.0, std::min(playhead, end - length));
}

} // namespace

bool Clipboard::isBusy() const {
    return model_.exportState().isExporting() || model_.status().isLoading() ||
           model_.voiceOver().isRecordingVoice();
}

void Clipboard::refuse(const char* message) {
    model_.status().errorMessage.set(QString::fromLatin1(message));
}

void Clipboard::insertClipboardItem(const TimelineClipboardItem& item) {
    if (isBusy()) return;
    if (const std::optional<SceneClipboardGroup> group = sceneGroup(item)) {
        insertConnectedScenes(*group);
    } else if (const auto* text = std::get_if<TextOverlay>(&item)) {
        insertText(*text);
    } else if (const auto* clip = std::get_if<AudioClip>(&item)) {
        insertAudio(*clip);
    } else if (const auto* overlay = std::get_if<VisualOverlay>(&item)) {
        insertOverlay(*overlay);
    }
}

void Clipboard::insertConnectedScenes(const SceneClipboardGroup& group) {
    Observed<FramblyProject>& project = editableDocument(model_).project;
    FramblyProject inserted = project();
    std::vector<Uuid> newIDs;
    try {
        const std::size_t index = insertionIndex(inserted.scenes, model_.selection().selectedSceneIDs());
        newIDs = group.insert(inserted, static_cast<long long>(index));
    } catch (const ProjectException& error) {
        model_.status().errorMessage.set(QStringLiteral("The copied selection could not be pasted: ") +
                                         QString::fromUtf8(error.what()));
        return;
    }
    project.set(std::move(inserted));

    MediaAnalysis& analysis = model_.analysis();
    for (std::size_t i = 0; i < newIDs.size() && i < group.scenes.size(); ++i) {
        const Uuid& copied = group.scenes[i].id;
        copyCacheEntry(analysis.thumbnails, copied, newIDs[i]);
        copyCacheEntry(analysis.sceneFilmstrips, copied, newIDs[i]);
        copyCacheEntry(analysis.sceneWaveforms, copied, newIDs[i]);
    }

    const std::optional<Uuid> primary = newIDs.empty() ? std::nullopt : std::optional<Uuid>(newIDs.front());
    model_.selection().setSceneSelection(std::set<Uuid>(newIDs.begin(), newIDs.end()), primary);
    model_.commit(true);

    analysis.loadThumbnails();
    analysis.loadAudioAnalysis();
    analysis.loadSceneAnalysis();
}

// The block is cut to the timeline's length and starts at the playhead where
// it fits, else as late as it fits. Text does not enter the preview.
void Clipboard::insertText(TextOverlay text) {
    const double end = Timeline::duration(model_.document().project());
    if (!(end >= TextOverlay::minimumDuration) ||
        !isFiniteAtLeast(text.duration, TextOverlay::minimumDuration) ||
        trimmedWhitespaceAndNewlines(text.text).empty()) {
        refuse("Add a scene and copy a valid text block before pasting.");
        return;
    }

    text.id = Uuid::random();
    text.linkedSceneID.reset();
    text.duration = std::min(end, text.duration);
    text.start = startAtPlayhead(model_.playback().playhead(), end, text.duration);
    editableDocument(model_).project.edit([&](FramblyProject& value) { value.texts.push_back(text); });

    Selection& selection = model_.selection();
    selection.selectedTextID.set(text.id);
    selection.inspector.set(Inspector::text);
    model_.commit(false);
}

// The clip starts at the playhead, at the latest a moment before the
// timeline's end, and is trimmed at its tail so that it ends by then.
void Clipboard::insertAudio(AudioClip clip) {
    const double end = Timeline::duration(model_.document().project());
    // A clip made in code may have no rate; the clipboard reader gives one.
    const double length = clip.playbackRate > 0 ? clip.duration() : 0;
    if (!(end >= SourceWindow::shortestLength) || !isFiniteAtLeast(length, SourceWindow::shortestLength)) {
        refuse("Add a scene and copy a valid audio clip before pasting.");
        return;
    }

    clip.id = Uuid::random();
    clip.linkedSceneID.reset();
    clip.sourceSceneID.reset();
    clip.start = startAtPlayhead(model_.playback().playhead(), end, SourceWindow::shortestLength);
    const double overhang = length - (end - clip.start);
    clip.trimEnd += clip.playbackRate * std::max(0.0, overhang);
    clip.clamp();
    editableDocument(model_).project.edit([&](FramblyProject& value) { value.audioClips.push_back(clip); });

    Selection& selection = model_.selection();
    selection.selectedAudioID.set(clip.id);
    selection.inspector.set(Inspector::audio);
    model_.analysis().loadAudioAnalysis();
    model_.commit(true);
}

// The overlay is cut to the timeline's length (its picture with it) and
// starts at the playhead where it fits; its thumbnail is made afresh.
void Clipboard::insertOverlay(VisualOverlay overlay) {
    const double end = Timeline::duration(model_.document().project());
    std::optional<Scene> picture;
    if (end >= VisualOverlay::minimumDuration &&
        isFiniteAtLeast(overlay.duration, VisualOverlay::minimumDuration))
        picture = overlay.scene.slice(0, std::min(overlay.duration, end), overlay.duration);
    if (!picture) {
        refuse("Add a scene and copy a valid overlay before pasting.");
        return;
    }

    overlay.scene = std::move(*picture);
    overlay.duration = std::min(overlay.duration, end);
    overlay.id = Uuid::random();
    overlay.scene.id = Uuid::random();
    overlay.linkedSceneID.reset();
    overlay.start = startAtPlayhead(model_.playback().playhead(), end, overlay.duration);
    editableDocument(model_).project.edit([&](FramblyProject& value) { value.overlays.push_back(overlay); });

    Selection& selection = model_.selection();
    selection.selectedOverlayID.set(overlay.id);
    selection.inspector.set(Inspector::overlay);
    model_.analysis().loadThumbnail(overlay.scene.id, overlay.scene.path, overlay.scene.kind);
    model_.commit(true);
}

} // namespace norvo::editor
