#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "core/values/RGBAColor.h"
#include "engine/cache/CacheKeyText.h"

#include <QSize>

#include <filesystem>
#include <string>

namespace norvo::engine {

// The key of a photo scene's still movie: 32 fields joined with "|". It holds
// everything that changes the picture (the file and its facts, frame rate,
// length, fit, rotation, flips, crop, adjustments, background treatment, the
// render canvas and the background colour) and nothing else, so framing,
// opacity and keyframes do not make a new movie.
std::string stillCacheKey(const std::filesystem::path& imagePath, const FileFacts& facts, const Scene& scene,
                          QSize canvas, const RGBAColor& background, FrameRate frameRate);

// The scene that stands for a photo overlay in its key: a fresh image scene of
// the photo with only the overlay's rotation, flips, crop and adjustments, and
// min(duration, 1) as its photo duration.
Scene overlayStillKeyScene(const std::filesystem::path& imagePath, const Scene& overlayScene,
                           double duration);

// The key of a photo overlay's still movie: "overlay-alpha-v1|", the frame
// rate, the file's facts, then the key scene as compact JSON with sorted
// members (nothing when it cannot be written).
std::string overlayStillCacheKey(const std::filesystem::path& imagePath, const FileFacts& facts,
                                 const Scene& overlayScene, double duration, FrameRate frameRate);

// Where a photo scene's still movie lives in `folder`: its key's digest and
// ".mov". Reads the image file's facts; never fails.
std::filesystem::path cachedStillURL(const std::filesystem::path& imageURL, const Scene& scene, QSize canvas,
                                     const RGBAColor& background, FrameRate frameRate,
                                     const std::filesystem::path& folder);

// Where a photo overlay's still movie lives in `folder`: "overlay-", its
// key's digest and ".mov". Reads the image file's facts; never fails.
std::filesystem::path cachedOverlayStillURL(const std::filesystem::path& imageURL, const Scene& scene,
                                            double duration, FrameRate frameRate,
                                            const std::filesystem::path& folder);

} // namespace norvo::engine
