#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "engine/build/PendingMovies.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string_view>

namespace norvo::engine {

// When an export's missing proxies are rendered: before its plan is made,
// while the export runs, or (byCores) while it runs when at least eight cores
// are usable and before it otherwise.
enum class ProxyRendering { byCores, beforeExport, whileExporting };

// Where proxies are rendered and how: into the proxy cache, at the preset and
// scale of the build that plays them, its stills into the still cache.
struct ProxyTarget {
    std::filesystem::path proxyCacheDirectory;
    std::optional<std::filesystem::path> stillCacheDirectory;
    ExportPreset preset = ExportPreset::social1080;
    double renderScale = 1;
    std::string_view cacheNamespace;
};

// The scene alone on the project's canvas, silent and without a transition.
FramblyProject oneSceneProject(const FramblyProject& project, const Scene& scene, ExportPreset preset);

// Makes sure the scene's proxy is at `proxy`: the scene alone on the canvas,
// built and written as exportMovie writes a movie, except that an export's
// proxies are near-lossless intermediates. A proxy already there is used.
void writeSceneProxy(const std::filesystem::path& proxy, const FramblyProject& project, const Scene& scene,
                     const ProxyTarget& target, const std::stop_token& stop);

// The export proxy of a scene, rendered later from its one-scene project.
// The project is built here, so that what the build refuses (a missing file,
// a file without video) is thrown now; only the writing is left for later.
PendingMovies::Movie pendingProxy(const std::filesystem::path& proxy, const FramblyProject& project,
                                  const Scene& scene, const ProxyTarget& target, const std::stop_token& stop);

// Makes sure the colour-adjusted movie of an overlay's scene is at `movie`.
void writeOverlayColorMovie(const std::filesystem::path& movie, const Scene& scene, const ProxyTarget& target,
                            FrameRate frameRate, const std::stop_token& stop);

} // namespace norvo::engine
