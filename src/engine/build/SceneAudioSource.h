#pragma once

#include "core/Scene.h"

namespace norvo::engine {

// Where a scene's sound comes from: its prepared source when a proxy replaced
// its media, otherwise its own file, length, trims and rate.
inline PreparedAudioSource sceneAudioSource(const Scene& scene) {
    if (scene.preparedAudioSource) return *scene.preparedAudioSource;
    return {scene.path, scene.sourceDuration, scene.trimStart, scene.trimEnd, scene.playbackRate};
}

} // namespace norvo::engine
