#pragma once

#include <QImage>

#include <filesystem>
#include <stdexcept>

namespace norvo::media {

// Thrown when a file recognised as a picture cannot be decoded.
class ImageReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the file opens as a picture, judged by its content whatever its
// extension: a format Qt's image reader recognises (JPEG, PNG, WebP, TIFF,
// GIF, …) whose size can be read, or a HEIC/HEIF photo. The path must be an
// existing regular file (MediaPathError otherwise); nothing is decoded.
bool isImageFile(const std::filesystem::path& path);

// Decodes a picture with its orientation applied (EXIF for Qt's formats, the
// rotation and mirroring properties for HEIF), as premultiplied ARGB32.
// Throws MediaPathError for a path that is not a regular file and
// ImageReadError when the picture cannot be decoded.
QImage readImageFile(const std::filesystem::path& path);

// As above, no larger than `maxPixelSize` on its longer side: a larger picture
// is scaled down with its aspect kept (JPEG decodes at the reduced size, which
// is much faster); a smaller one keeps its size.
QImage readImageFile(const std::filesystem::path& path, int maxPixelSize);

// The size of the picture readImageFile gives, with its orientation applied,
// read from the file's header without decoding its pixels. Throws as
// readImageFile does.
QSize imageFileSize(const std::filesystem::path& path);

} // namespace norvo::media
