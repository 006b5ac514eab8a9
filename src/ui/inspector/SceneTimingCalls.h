#pragma once

#include "core/Uuid.h"

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui::SceneTimingCalls {

// The scene timing, audio and music commands the inspector bindings end in,
// one call of the model's command each.

// Limits the scene's audio fades to 0 … half its length.
void normalizeSceneAudioFades(editor::AppModel& model, const Uuid& sceneID);
// Keeps the clip's start, rate, volume, trims and fades within their rules.
void normalizeAudio(editor::AppModel& model, const Uuid& clipID);
// Keeps the music's start, trims and fades within their rules.
void normalizeMusic(editor::AppModel& model);
// Sets a photo scene's duration (0.25 … 180 s), limits its fades and commits
// with a preview build.
void setSceneImageDuration(editor::AppModel& model, const Uuid& sceneID, double seconds);

} // namespace norvo::ui::SceneTimingCalls
