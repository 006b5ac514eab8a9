/*
 * Forwards the timeline's commands to the app model. Most are single calls. selectScene and
 * dropFiles first rebuild the scenes' placements from the project, so they can turn a scene or an
 * x position into timeline seconds or an insertion index.
 */
#include "ui/TimelineCommands.h"

#include "core/ElementLookup.h"
#include "core/Timeline.h"
#include "editor/AppModel.h"
#include "ui/TimelineDropLayout.h"

#include <QGuiApplication>

#include <optional>

namespace norvo::ui {

void TimelineCommands::chooseMedia() {
    model_.mediaImport().chooseMedia();
}

void TimelineCommands::chooseOverlay() {
    model_.mediaImport().chooseOverlay();
}

void TimelineCommands::addText() {
    model_.textBlocks().addText();
}

void TimelineCommands::chooseAudio() {
    model_.audioImport().chooseAudio();
}

void TimelineCommands::chooseMusic() {
    model_.music().chooseMusic();
}

void TimelineCommands::selectScene(const Uuid& sceneID, double seconds, bool fromPress) {
    const std::vector<ScenePlacement> placements = Timeline::placements(model_.document().project().scenes);
    const ScenePlacement* placement = findByID(placements, sceneID);
    // A scene no longer in the project does nothing, not even a seek.
    if (!placement) return;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // Only a press changes the selection; drag reports just seek.
    if (fromPress) model_.selection().selectScene(sceneID, modifiers);
    // The modifiers are read once, so the selection and the seek see the same keys; Shift or
    // Control flips the seek's last argument.
    const bool extends = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    // Seeks from the scene's placement start; for example, start 12 and seconds 1.5 seek to 13.5.
    model_.playback().seek(placement->start + seconds, std::nullopt, !extends);
}

void TimelineCommands::trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                                 double originalEnd, double originalImageDuration) {
    model_.sceneTiming().trimScene(sceneID, leading, delta, originalStart, originalEnd,
                                   originalImageDuration);
}

void TimelineCommands::slipScene(const Uuid& sceneID, double delta, double originalStart, double originalEnd,
                                 bool ended) {
    model_.sceneTiming().slipScene(sceneID, delta, originalStart, originalEnd, ended);
}

void TimelineCommands::setTransition(TransitionKind kind, const Uuid& sceneID) {
    model_.sceneTiming().setTransition(kind, sceneID);
}

bool TimelineCommands::dropFiles(const std::vector<QUrl>& files, double x, bool replacing) {
    // An empty drop is refused with false, and the model is not called.
    if (files.empty()) return false;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    const double scale = model_.playback().timelineScale();
    // The index comes from the drop's x against the scenes' midpoints at the current scale.
    const int index = TimelineDropLayout::insertionIndex(x, scale, placements);
    const std::optional<Uuid> replaced =
        replacing ? TimelineDropLayout::sceneAt(x, scale, placements) : std::nullopt;
    std::vector<QString> paths;
    for (const QUrl& file : files)
        if (file.isLocalFile()) paths.push_back(file.toLocalFile());
    model_.mediaImport().addMedia(paths, index, replaced);
    return true;
}

} // namespace norvo::ui
