#pragma once

#include "media/composition/Composition.h"
#include "media/composition/MediaTime.h"

#include <QImage>

struct AVFrame;

#include <functional>
#include <memory>

namespace norvo::media {

// Decoded pictures of one source stream, as the compositor asks for them.
class VideoFrameReader {
public:
    virtual ~VideoFrameReader() = default;

    // The frame shown at `sourceTime` (seconds from the start of the file's
    // time line): the one with the largest timestamp at or before it; the
    // first frame before the stream starts and the last one past its end.
    // Null when the stream has no frame at all. The picture is premultiplied
    // BGRA (QImage::Format_ARGB32_Premultiplied) and stays valid and unchanged
    // until the next call.
    virtual const QImage* frameAt(MediaTime sourceTime) = 0;

    // The decoded frame shown at `sourceTime` when it is plain BT.709 4:2:0
    // at video range (see VideoFrameConverter::isPlainBT709), for scaling
    // straight into an encoder's frame; null when it is not, or when the
    // reader has no decoded frames to give (the default). Valid and unchanged
    // until the next call; `frameAt` for the same time then gives its picture.
    virtual const AVFrame* plainFrameAt(MediaTime /*sourceTime*/) { return nullptr; }
};

// Opens a reader for a source stream; throws when the stream cannot be read.
// It may be called from several threads at once.
using VideoFrameReaderFactory = std::function<std::unique_ptr<VideoFrameReader>(const SourceTrack&)>;

} // namespace norvo::media
