#pragma once

#include "core/project/FramblyProject.h"
#include "engine/build/BuildMedia.h"
#include "engine/build/RenderPlan.h"
#include "media/composition/VideoComposition.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norvo::engine {

// The video files a build of a plan probes and the sounds it loads, each
// once: the files its video scenes and video overlays are drawn from, the
// sources of its audible video scenes, its audio clips and its music.
struct BuildFiles {
    std::vector<std::filesystem::path> videos;
    std::vector<std::string> sounds;
};

BuildFiles buildFiles(const RenderPlan& plan);

// Whether a build shows an overlay at all in a project `totalSeconds` long:
// it must start before the end and last more than 0.05 s.
bool overlayShows(const VisualOverlay& overlay, double totalSeconds);

// The still movie a build makes of a photo scene placed for `sceneDuration`
// seconds on a `render` canvas: into the still cache when there is one,
// otherwise into the build's scratch folder.
PhotoStill photoStill(const FramblyProject& project, media::PixelSize render, double sceneDuration,
                      const std::optional<std::filesystem::path>& stillCacheDirectory,
                      const std::filesystem::path& scratchFolder);

} // namespace norvo::engine
