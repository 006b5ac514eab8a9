/*
 * Builds the scenes and audio clips that adding media creates. Fields are set on a default value,
 * which the type's make then completes with a new identifier. An overlay starts from an added
 * scene and then replaces its look: a cut, fitted, scaled and muted.
 */
#include "editor/commands/rules/NewMediaItems.h"

namespace norvo::editor {

Scene addedScene(const QString& path, const engine::MediaInspection& probe) {
    Scene scene;
    scene.path = path.toStdString();
    scene.kind = probe.kind;
    scene.sourceDuration = probe.duration;
    scene.isHDR = probe.isHDR;
    return Scene::make(std::move(scene));
}

Scene overlayScene(const QString& path, const engine::MediaInspection& probe, double imageDuration) {
    Scene scene = addedScene(path, probe);
    scene.imageDuration = imageDuration;
    scene.transition = TransitionKind::cut;
    scene.fit = FitMode::fit;
    scene.scale = 0.42;
    scene.muted = true;
    return scene;
}

AudioClip addedAudioClip(const QString& path, double sourceDuration, double start) {
    AudioClip clip;
    clip.path = path.toStdString();
    clip.sourceDuration = sourceDuration;
    clip.start = start;
    return AudioClip::make(std::move(clip));
}

} // namespace norvo::editor
