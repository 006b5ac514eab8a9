#pragma once

#include "media/composition/AffineTransform.h"
#include "media/composition/MediaTime.h"
#include "media/decode/VideoDecoder.h"

#include <QImage>
#include <QSize>

#include <filesystem>
#include <stop_token>

namespace norvo::editor {

// The size of a stored picture of `size` once turned by `preferred` (the
// bounding box of the turned picture, rounded to whole pixels).
QSize uprightSize(QSize size, const media::AffineTransform& preferred);

// A stored picture turned the way it is meant to be seen: through the
// stream's display matrix, placed at the origin. A picture without a turn is
// returned as it is (sharing its pixels).
QImage turnedUpright(const QImage& stored, const media::AffineTransform& preferred);

// Reads pictures of a video's first stream the way a viewer sees them: the
// decoder's frame turned by the stream's display matrix (a phone's portrait
// clip comes out portrait). Not thread-safe; one reader per thread of use.
class UprightFrameReader {
public:
    // Opens `path` (regular files only). Throws what media::VideoDecoder
    // throws: MediaPathError, MediaLoadError or CancellationError.
    explicit UprightFrameReader(const std::filesystem::path& path, std::stop_token stop = {},
                                media::VideoDecoderOptions options = {});

    // The upright size of the stream's pictures.
    QSize uprightSize() const;

    // The picture shown at `time` of the file's timeline, upright. With a
    // valid `bound`, a larger picture is first scaled down, aspect kept, so
    // that its upright size fits within it (a smaller one keeps its size).
    // Asked again for the frame it gave last, with the same bound, it gives
    // the same picture (sharing its pixels) without scaling it again.
    // Throws MediaLoadError or CancellationError.
    QImage frame(media::MediaTime time, QSize bound = {});

private:
    media::VideoDecoder decoder_;
    // The picture given last, of which frame and within which bound.
    QImage last_;
    media::MediaTime lastTime_;
    QSize lastBound_;
};

} // namespace norvo::editor
