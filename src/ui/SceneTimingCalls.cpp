#include "ui/SceneTimingCalls.h"

namespace norvo::ui::SceneTimingCalls {

// Each waits for its command in the editor model.

void normalizeSceneAudioFades(editor::AppModel&, const Uuid&) {}

void normalizeAudio(editor::AppModel&, const Uuid&) {}

void normalizeMusic(editor::AppModel&) {}

void setSceneImageDuration(editor::AppModel&, const Uuid&, double) {}

} // namespace norvo::ui::SceneTimingCalls
