#pragma once

#include "core/project/Scene.h"
#include "engine/VideoComposer.h"

#include <optional>
#include <stop_token>

namespace norvo::editor {

class CompositionEngine;

// Width ÷ height of the picture a crop preset cuts its rectangle from: the
// media's size as probed (already upright), turned by a scene rotation of 90
// or 270. None when the probe knows no size.
std::optional<double> cropPictureProportion(const engine::MediaInspection& probed, const Scene& scene);

// The same from a probe of the scene's file; none when the probe fails.
// Blocks: called off the GUI thread.
std::optional<double> probedCropPictureProportion(CompositionEngine& engine, const Scene& scene,
                                                  std::stop_token stop);

} // namespace norvo::editor
