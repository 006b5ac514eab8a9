#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "engine/cache/CacheKeyText.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace norvo::engine {

// The cache namespaces of the preview's proxies and of an export's.
inline constexpr char previewProxyNamespace[] = "preview-proxy-v3";
inline constexpr char exportProxyNamespace[] = "export-proxy-v2";

// The scene that stands for a proxied scene in its key: the scene with the
// fields that never change its picture set to fixed values (the all-zero
// identifier, a cut without duration, volume 1, muted, no ducking, no audio
// fades), so scenes that differ only in those share one proxy.
Scene proxyKeyScene(const Scene& scene);

// The key of a scene proxy or an overlay colour movie: eleven fields, each
// followed by "|" (the namespace, the render scale, the project's frame rate,
// the render preset, the project's canvas, its background colour, the media
// file's modification time and size), then the key scene as compact JSON with
// sorted members (nothing when it cannot be written).
std::string proxyCacheKey(const Scene& scene, const FramblyProject& project, ExportPreset preset,
                          std::string_view cacheNamespace, double renderScale, const FileFacts& facts);

// Where the proxy of `scene` lives in `folder`: its key's digest and ".mp4".
// Reads the media file's facts; never fails.
std::filesystem::path cachedProxyURL(const Scene& scene, const FramblyProject& project, ExportPreset preset,
                                     std::string_view cacheNamespace, double renderScale,
                                     const std::filesystem::path& folder);

} // namespace norvo::engine
