#pragma once

#include "core/project/Presets.h"
#include "editor/analysis/Picture.h"

#include <QByteArray>
#include <QSize>

#include <filesystem>
#include <optional>
#include <stop_token>

namespace norvo::editor {

// The size of every thumbnail of a scene or overlay.
inline constexpr QSize thumbnailSize{160, 100};

// A thumbnail of a photo (upright as its orientation says; HEIC included) or
// of a video's first frame (upright as its display matrix says), covering
// 160 × 100 pixels, with its PNG bytes. Photos are decoded at most 320 pixels on their
// longer side, video frames at most 320 × 200. None when the file cannot be
// read as that kind of media, or when `stop` fired.
std::optional<Picture> thumbnail(const std::filesystem::path& path, MediaKind kind,
                                 std::stop_token stop = {});

} // namespace norvo::editor
