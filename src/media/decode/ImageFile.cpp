/*
 * Reads picture files by their content. HEIF photos, recognised from the file's first bytes by
 * libheif, go through libheif; everything else goes through Qt's image reader, with format
 * detection from content and automatic orientation. Both paths hand back premultiplied ARGB32. A
 * maximum pixel size is applied after decoding for HEIF, but by Qt's reader while it decodes. Each
 * libheif object is held by a unique_ptr with its own deleter, so an exception from
 * throwIfHeifFailed still frees it.
 */
#include "media/decode/ImageFile.h"

#include "media/decode/MediaInput.h"

#include <libheif/heif.h>

#include <QImageReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace norvo::media {

namespace {

// Each deleter hands its libheif object back through the matching free or release call, on any
// exit from the owning scope, a throw included.
struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using HeifContextPtr = std::unique_ptr<heif_context, HeifContextDeleter>;
using HeifHandlePtr = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifImagePtr = std::unique_ptr<heif_image, HeifImageDeleter>;

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The start of an ISO base media file names its brands; libheif tells from
// them whether it is a HEIF picture it can read.
bool hasHeifSignature(const std::filesystem::path& path) {
    // Only the first 64 bytes are read. A shorter or unopenable file leaves gcount lower, and
    // under 12 bytes the file is refused without asking libheif.
    std::array<char, 64> head{};
    std::ifstream file(path, std::ios::binary);
    file.read(head.data(), head.size());
    const auto length = static_cast<int>(file.gcount());
    return length >= 12 && heif_check_filetype(reinterpret_cast<const std::uint8_t*>(head.data()), length) ==
                               heif_filetype_yes_supported;
}

void throwIfHeifFailed(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw ImageReadError(error.message != nullptr ? error.message : "HEIF error");
}

// The handle comes from the caller's context, so callers declare the context before the handle and
// it is freed after the handle is released.
HeifHandlePtr openHeifPrimary(const std::filesystem::path& path, HeifContextPtr& context) {
    context.reset(heif_context_alloc());
    if (!context) throw std::bad_alloc();
    throwIfHeifFailed(heif_context_read_from_file(context.get(), path.c_str(), nullptr));
    heif_image_handle* handle = nullptr;
    throwIfHeifFailed(heif_context_get_primary_image_handle(context.get(), &handle));
    return HeifHandlePtr(handle);
}

// The size of `size` scaled down to fit `maxPixelSize` on its longer side, or
// `size` itself when it fits.
QSize limitedSize(QSize size, int maxPixelSize) {
    const int longer = std::max(size.width(), size.height());
    // A non-positive limit means no limit. For example, 4000x3000 with a limit of 1000 gives
    // factor 0.25 and so 1000x750; 5000x2 gives 1000x0.4, which rounds to 0 and is raised to 1.
    if (longer <= maxPixelSize || maxPixelSize <= 0) return size;
    const double factor = static_cast<double>(maxPixelSize) / longer;
    return {std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor))};
}

QImage readHeif(const std::filesystem::path& path) {
    HeifContextPtr context;
    const HeifHandlePtr handle = openHeifPrimary(path, context);
    heif_image* decoded = nullptr;
    // Decoding applies the picture's rotation and mirroring.
    throwIfHeifFailed(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                        heif_chroma_interleaved_RGBA, nullptr));
    // Owned at once, so the throws below still release the decoded image.
    const HeifImagePtr image(decoded);
    int stride = 0;
    const std::uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || width <= 0 || height <= 0)
        throw ImageReadError("the HEIF picture has no pixels");
    // A view of libheif's pixels, converted (and so copied) before they are released.
    const QImage view(pixels, width, height, stride, QImage::Format_RGBA8888);
    // convertToFormat copies out of libheif's buffer; a null result is reported as an allocation
    // failure.
    QImage result = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) throw std::bad_alloc();
    return result;
}

void prepareReader(QImageReader& reader) {
    // Deciding from content lets a misnamed extension still decode; auto-transform applies the
    // EXIF orientation on read.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
}

} // namespace

bool isImageFile(const std::filesystem::path& path) {
    checkRegularFile(path);
    QImageReader reader(qtPath(path));
    prepareReader(reader);
    // Qt is tried first, and libheif only when Qt cannot read the file or its size. A HEIF file
    // that fails to open counts as no picture; only ImageReadError is caught, so bad_alloc still
    // propagates.
    if (reader.canRead() && reader.size().isValid()) return true;
    if (!hasHeifSignature(path)) return false;
    try {
        HeifContextPtr context;
        openHeifPrimary(path, context);
        return true;
    } catch (const ImageReadError&) {
        return false;
    }
}

QImage readImageFile(const std::filesystem::path& path) {
    return readImageFile(path, 0);
}

QImage readImageFile(const std::filesystem::path& path, int maxPixelSize) {
    checkRegularFile(path);
    // HEIF decodes at full size and is then scaled smoothly, skipped when limitedSize leaves the
    // size unchanged.
    if (hasHeifSignature(path)) {
        QImage image = readHeif(path);
        const QSize size = limitedSize(image.size(), maxPixelSize);
        if (size == image.size()) return image;
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImageReader reader(qtPath(path));
    prepareReader(reader);
    // The reader's size is the stored one, before the orientation is applied,
    // and so is the scaled size it decodes to.
    if (const QSize stored = reader.size(); stored.isValid() && maxPixelSize > 0) {
        const QSize size = limitedSize(stored, maxPixelSize);
        if (size != stored) reader.setScaledSize(size);
    }
    QImage image = reader.read();
    // The reader's own message says why decoding failed.
    if (image.isNull()) throw ImageReadError(reader.errorString().toStdString());
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QSize imageFileSize(const std::filesystem::path& path) {
    checkRegularFile(path);
    if (hasHeifSignature(path)) {
        // libheif gives the primary image's size with its rotation applied.
        HeifContextPtr context;
        const HeifHandlePtr handle = openHeifPrimary(path, context);
        return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
    }
    QImageReader reader(qtPath(path));
    prepareReader(reader);
    const QSize stored = reader.size();
    if (!stored.isValid()) throw ImageReadError(reader.errorString().toStdString());
    // Every quarter-turn orientation carries the Rotate90 flag; for example, stored 4000x3000 is
    // reported as 3000x4000.
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed()
                                                                                     : stored;
}

} // namespace norvo::media
