#include "editor/analysis/Thumbnails.h"

#include "editor/analysis/PngDrawing.h"
#include "editor/analysis/UprightFrames.h"
#include "media/decode/ImageFile.h"
#include "media/jobs/Cancellation.h"

#include <exception>

namespace norvo::editor {

namespace {

// The longest side a photo is decoded at: twice the thumbnail's.
constexpr int photoDecodeLimit = 320;
// The largest video frame a thumbnail is drawn from.
constexpr QSize videoFrameBound{320, 200};

QImage picture(const std::filesystem::path& path, MediaKind kind, std::stop_token stop) {
    if (kind == MediaKind::image) return media::readImageFile(path, photoDecodeLimit);
    // One thread: frame threads would decode several frames before the first.
    UprightFrameReader reader(path, std::move(stop), media::VideoDecoderOptions{.threadCount = 1});
    return reader.frame(media::MediaTime::zero(), videoFrameBound);
}

} // namespace

std::optional<Picture> thumbnail(const std::filesystem::path& path, MediaKind kind, std::stop_token stop) {
    try {
        media::throwIfCancelled(stop);
        return coveringPicture(picture(path, kind, std::move(stop)), thumbnailSize.width(),
                               thumbnailSize.height());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace norvo::editor
