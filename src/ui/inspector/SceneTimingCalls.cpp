/*
 * Forwarding functions for scene, audio and music timing. Each builds the matching editor command
 * object on the given model and calls its one method with the same arguments, so inspector
 * bindings reach these commands through one namespace.
 */
#include "ui/inspector/SceneTimingCalls.h"

#include "editor/AppModel.h"
#include "editor/commands/AudioTiming.h"
#include "editor/commands/Music.h"
#include "editor/commands/SceneTiming.h"

namespace norvo::ui::SceneTimingCalls {

void normalizeSceneAudioFades(editor::AppModel& model, const Uuid& sceneID) {
    editor::SceneTiming(model).normalizeSceneAudioFades(sceneID);
}

void normalizeAudio(editor::AppModel& model, const Uuid& clipID) {
    editor::AudioTiming(model).normalizeAudio(clipID);
}

void normalizeMusic(editor::AppModel& model) {
    editor::Music(model).normalizeMusic();
}

void setSceneImageDuration(editor::AppModel& model, const Uuid& sceneID, double seconds) {
    editor::SceneTiming(model).setSceneImageDuration(sceneID, seconds);
}

} // namespace norvo::ui::SceneTimingCalls
