#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace norvo::editor {

// Draws `image` smoothly so that it covers a picture of width × height pixels
// (aspect kept, centred, what falls outside cut off; nothing behind it) and
// encodes that picture as PNG. None for an empty image or size, or when the
// picture cannot be made or encoded.
std::optional<QByteArray> pngData(const QImage& image, int width, int height);

} // namespace norvo::editor
