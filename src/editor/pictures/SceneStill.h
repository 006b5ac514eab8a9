#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"

#include <QImage>

#include <filesystem>
#include <stop_token>

namespace norvo::editor {

// The longest side of a scene's still on the canvas, in pixels.
inline constexpr int sceneStillBound = 1200;

// Where in its source file a still of `scene` is taken at `progress` (0…1)
// through it: the trimmed window (at least 0.05 s long) run through from
// `trimStart`.
double stillSourceTime(const Scene& scene, double progress);

// One picture of a scene's file, upright and no larger than `bound` on its
// longer side: a photo with its orientation applied, or a video's frame shown
// at `seconds` turned by its display matrix. A photo that does not decode as
// a picture is tried as a video. Null when the file is missing, is no regular
// file, decodes as neither, or `stop` was requested; nothing is opened for a
// path that is not a regular file.
QImage sceneStill(const std::filesystem::path& path, MediaKind kind, double seconds, int bound,
                  std::stop_token stop);

} // namespace norvo::editor
