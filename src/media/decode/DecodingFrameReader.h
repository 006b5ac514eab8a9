#pragma once

#include "media/decode/VideoDecoder.h"
#include "media/decode/VideoFrameReader.h"

#include <stop_token>

namespace norvo::media {

// A frame reader that decodes its source stream with a VideoDecoder.
class DecodingFrameReader : public VideoFrameReader {
public:
    // Throws what opening the file or its decoder throws.
    explicit DecodingFrameReader(const SourceTrack& source, std::stop_token stop = {},
                                 VideoDecoderOptions options = {});

    const QImage* frameAt(MediaTime sourceTime) override { return &decoder_.frame(sourceTime); }
    const AVFrame* plainFrameAt(MediaTime sourceTime) override { return decoder_.plainFrame(sourceTime); }

private:
    VideoDecoder decoder_;
};

// Opens a DecodingFrameReader for each source; `stop` cancels their reads.
VideoFrameReaderFactory decodingFrameReaders(std::stop_token stop = {});
// The same, each reader's decoder set up with `options`.
VideoFrameReaderFactory decodingFrameReadersWith(std::stop_token stop, VideoDecoderOptions options);

} // namespace norvo::media
