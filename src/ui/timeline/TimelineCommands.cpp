/*
 * Turns timeline gestures into editor work. Most methods build a short-lived helper over the
 * shared model (MediaImport, TextBlocks, AudioImport, Music or SceneTiming) and make one call on
 * it. Scene selection and file drops first recompute the scene placements from the project's
 * current scene list, so they always act on the layout as it stands at the call.
 */
#include "ui/timeline/TimelineCommands.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/edits/SceneTiming.h"
#include "editor/commands/edits/TextBlocks.h"
#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/MediaImport.h"
#include "ui/timeline/TimelineDropLayout.h"

#include <QGuiApplication>

#include <optional>

namespace norvo::ui {

void TimelineCommands::chooseMedia() {
    editor::MediaImport(model_).chooseMedia();
}

void TimelineCommands::chooseOverlay() {
    editor::MediaImport(model_).chooseOverlay();
}

void TimelineCommands::addText() {
    editor::TextBlocks(model_).addText();
}

void TimelineCommands::chooseAudio() {
    editor::AudioImport(model_).chooseAudio();
}

void TimelineCommands::chooseMusic() {
    editor::Music(model_).chooseMusic();
}

// The seek target is the scene's placement start plus `seconds`, so a press 1.5 s into a scene
// placed at 12 s seeks to 13.5 s.
void TimelineCommands::selectScene(const Uuid& sceneID, double seconds, bool fromPress) {
    const std::vector<ScenePlacement> placements = Timeline::placements(model_.document().project().scenes);
    const ScenePlacement* placement = findByID(placements, sceneID);
    // An identifier no longer among the placements returns before anything happens, neither
    // selecting nor seeking.
    if (!placement) return;
    // The modifiers are read when the call runs, not taken from the gesture, so keys pressed or
    // released mid-drag change later reports.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (fromPress) model_.selection().selectScene(sceneID, modifiers);
    // Either modifier makes the last seek argument false; without one it is true.
    const bool extends = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    model_.playback().seek(placement->start + seconds, std::nullopt, !extends);
}

void TimelineCommands::trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                                 double originalEnd, double originalImageDuration) {
    editor::SceneTiming(model_).trimScene(sceneID, leading, delta, originalStart, originalEnd,
                                          originalImageDuration);
}

void TimelineCommands::slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd,
                                 bool ended) {
    editor::SceneTiming(model_).slipScene(sceneID, delta, originalStart, originalEnd, ended);
}

void TimelineCommands::setTransition(TransitionKind kind, const Uuid& sceneID) {
    editor::SceneTiming(model_).setTransition(kind, sceneID);
}

bool TimelineCommands::dropFiles(const std::vector<QUrl>& files, double x, bool replacing) {
    if (files.empty()) return false;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    const double scale = model_.playback().timelineScale();
    // The insertion index is computed even for a replacing drop, and MediaImport receives it
    // alongside the replaced scene.
    const int index = TimelineDropLayout::insertionIndex(x, scale, placements);
    // This is nullopt when not replacing, and also when no scene's visible part spans `x`.
    const std::optional<Uuid> replaced =
        replacing ? TimelineDropLayout::sceneAt(x, scale, placements) : std::nullopt;
    // URLs that are not local files are skipped silently.
    std::vector<QString> paths;
    for (const QUrl& file : files)
        if (file.isLocalFile()) paths.push_back(file.toLocalFile());
    editor::MediaImport(model_).addMedia(paths, index, replaced);
    // This is true even when no dropped URL was local and `paths` is empty; only an empty `files`
    // returns false.
    return true;
}

} // namespace norvo::ui
