/*
 * Pastes copied scenes into the open project. It picks the insertion point from the scene
 * selection and lets the group insert itself into a copy of the project. On success it installs
 * that copy, carries cached analysis over to the new scenes, selects them, commits, and starts
 * loading analysis. A ProjectException becomes a status message and leaves the project as it was.
 */
#include "editor/commands/Clipboard.h"

#include "core/ProjectError.h"
#include "editor/AppModel.h"
#include "editor/commands/CacheEntries.h"

#include <QString>

#include <vector>

namespace norvo::editor {

namespace {

// Where copied scenes go: right after the last selected scene, or at the end.
std::size_t insertionIndex(const std::vector<Scene>& scenes, const std::set<Uuid>& selected) {
    // Counts down with index-- > 0 so the unsigned index never wraps. For example, with scenes A,
    // B, C and A and B selected, the last selected is B at index 1, so the result is 2.
    for (std::size_t index = scenes.size(); index-- > 0;)
        if (selected.contains(scenes[index].id)) return index + 1;
    return scenes.size();
}

} // namespace

void Clipboard::insertClipboardItem(const TimelineClipboardItem& item) {
    if (model_.exportState().isExporting() || model_.status().isLoading() ||
        model_.voiceOver().isRecordingVoice())
        return;
    // The paste of the timeline clipboard takes in the other cases.
    if (const auto* group = std::get_if<SceneClipboardGroup>(&item)) insertConnectedScenes(*group);
}

void Clipboard::insertConnectedScenes(const SceneClipboardGroup& group) {
    Observed<FramblyProject>& project = model_.document().project;
    // The group inserts into a copy, so a throw midway never touches the observed project.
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
    // The i-th copied scene is paired with the i-th new identifier, stopping at the shorter of the
    // two lists.
    for (std::size_t i = 0; i < newIDs.size() && i < group.scenes.size(); ++i) {
        const Uuid& copied = group.scenes[i].id;
        // Each new scene gets the copied scene's cached thumbnail, filmstrip and waveform. If the
        // source has no entry, any entry under the new identifier is removed.
        copyCacheEntry(analysis.thumbnails, copied, newIDs[i]);
        copyCacheEntry(analysis.sceneFilmstrips, copied, newIDs[i]);
        copyCacheEntry(analysis.sceneWaveforms, copied, newIDs[i]);
    }

    // The first new scene becomes the primary selection; if nothing was inserted, there is no
    // primary.
    const std::optional<Uuid> primary = newIDs.empty() ? std::nullopt : std::optional<Uuid>(newIDs.front());
    model_.selection().setSceneSelection(std::set<Uuid>(newIDs.begin(), newIDs.end()), primary);
    // The commit happens before the analysis loads are started.
    model_.changed(true);

    analysis.loadThumbnails();
    analysis.loadAudioAnalysis();
    analysis.loadSceneAnalysis();
}

} // namespace norvo::editor
