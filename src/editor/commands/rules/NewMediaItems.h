#pragma once

#include "core/project/AudioClip.h"
#include "core/project/Scene.h"
#include "engine/VideoComposer.h"

#include <QString>

namespace norvo::editor {

// The elements that adding media creates, with the settings they start with.

// A scene of a probed clip or photo: the scene defaults, the probe's kind,
// length and dynamic range, and a new identifier.
Scene addedScene(const QString& path, const engine::MediaInspection& probe);

// The picture of a new overlay: an added scene that is fitted rather than
// filled, at 0.42 of the canvas, muted and cut in; a photo shows for
// `imageDuration`.
Scene overlayScene(const QString& path, const engine::MediaInspection& probe, double imageDuration);

// An untrimmed audio clip of a sound file, starting at `start`.
AudioClip addedAudioClip(const QString& path, double sourceDuration, double start);

} // namespace norvo::editor
