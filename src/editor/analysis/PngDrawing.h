#pragma once

#include "editor/analysis/Picture.h"

#include <QImage>

#include <optional>

namespace norvo::editor {

// Draws `image` smoothly so that it covers a picture of width × height pixels
// (aspect kept, centred, what falls outside cut off; nothing behind it): that
// picture, with its PNG bytes. None for an empty image or size, or when the
// picture cannot be made or encoded.
std::optional<Picture> coveringPicture(const QImage& image, int width, int height);

} // namespace norvo::editor
