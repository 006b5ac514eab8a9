/*
 * Builds readers that open a source's file and decode its stream with a VideoDecoder, and
 * factories that make one per source.
 */
#include "media/decode/DecodingFrameReader.h"

#include "media/decode/MediaInput.h"

#include <utility>

namespace norvo::media {

DecodingFrameReader::DecodingFrameReader(const SourceTrack& source, std::stop_token stop,
                                         VideoDecoderOptions options)
    : decoder_(openMediaInput(source.file, stop), source.stream, stop, options) {}

VideoFrameReaderFactory decodingFrameReaders(std::stop_token stop) {
    return decodingFrameReadersWith(std::move(stop), {});
}

VideoFrameReaderFactory decodingFrameReadersWith(std::stop_token stop, VideoDecoderOptions options) {
    // Captures the token and options by copy, so every reader made shares one cancellation.
    return [stop, options](const SourceTrack& source) {
        return std::make_unique<DecodingFrameReader>(source, stop, options);
    };
}

} // namespace norvo::media
