#include "ui/TimelineCommands.h"

#include "core/Timeline.h"
#include "editor/AppModel.h"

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
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    const std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    for (const ScenePlacement& placement : placements) {
        if (placement.id != sceneID) continue;
        if (fromPress) model_.selection().selectScene(sceneID, QGuiApplication::keyboardModifiers());
        model_.playback().seek(placement.start + seconds, std::nullopt, true);
        return;
    }
}

void TimelineCommands::trimScene(const Uuid& sceneID, bool leading, double delta, double originalStart,
                                 double originalEnd, double originalImageDuration) {
    model_.sceneTiming().trimScene(sceneID, leading, delta, originalStart, originalEnd,
                                   originalImageDuration);
}

// Waits for the scene track's slip.
void TimelineCommands::slipScene(const Uuid&, double, double, double, bool) {}

void TimelineCommands::setTransition(TransitionKind kind, const Uuid& sceneID) {
    model_.sceneTiming().setTransition(kind, sceneID);
}

} // namespace norvo::ui
