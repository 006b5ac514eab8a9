/*
 * Makes frame readers that decode a source track's stream from its file, passing one stop token to
 * both opening the input and the decoder.
 */
#include "media/DecodingFrameReader.h"

#include "media/MediaInput.h"

namespace norvo::media {

DecodingFrameReader::DecodingFrameReader(const SourceTrack& source, std::stop_token stop)
    : decoder_(openMediaInput(source.file, stop), source.stream, stop) {}

VideoFrameReaderFactory decodingFrameReaders(std::stop_token stop) {
    return [stop](const SourceTrack& source) { return std::make_unique<DecodingFrameReader>(source, stop); };
}

} // namespace norvo::media
