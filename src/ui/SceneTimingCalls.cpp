/*
 * Free functions that each forward one scene, audio or music timing call to the matching part of
 * the app model, adding no checks or changes of their own.
 */
#include "ui/SceneTimingCalls.h"

#include "editor/AppModel.h"

namespace norvo::ui::SceneTimingCalls {

void normalizeSceneAudioFades(editor::AppModel& model, const Uuid& sceneID) {
    model.sceneTiming().normalizeSceneAudioFades(sceneID);
}

void normalizeAudio(editor::AppModel& model, const Uuid& clipID) {
    model.audioTiming().normalizeAudio(clipID);
}

void normalizeMusic(editor::AppModel& model) {
    model.music().normalizeMusic();
}

void setSceneImageDuration(editor::AppModel& model, const Uuid& sceneID, double seconds) {
    model.sceneTiming().setSceneImageDuration(sceneID, seconds);
}

} // namespace norvo::ui::SceneTimingCalls
