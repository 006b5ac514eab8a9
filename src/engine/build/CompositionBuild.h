#pragma once

#include "engine/build/BuildMedia.h"
#include "engine/build/BuiltVideo.h"
#include "engine/build/RenderPlan.h"

#include <filesystem>
#include <optional>
#include <stop_token>

namespace norvo::engine {

// Turns a plan into a BuiltVideo: scene tracks with their transforms,
// transitions and sound, overlays above them, independent audio clips and the
// music bed, photos rendered once as still movies. Pictures are drawn as the
// plan says, timing and sound come from its project, and the plan's preset
// and scale set the canvas; the plan's pending movies go with the result. Throws ProjectException for
// a project that fails validation or whose times no composition time can
// hold (invalidDuration), VideoComposerError for what it refuses itself,
// media::CancellationError when `stop` fires, and passes file-system and
// media-loading errors on unchanged. Media are read through `media`.
BuiltVideo buildComposition(const RenderPlan& plan, const std::filesystem::path& temporaryDirectory,
                            const std::optional<std::filesystem::path>& stillCacheDirectory,
                            std::stop_token stop, const BuildMedia& media = fileBuildMedia());

} // namespace norvo::engine
