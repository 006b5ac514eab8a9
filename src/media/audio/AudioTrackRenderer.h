#pragma once

#include "media/audio/AudioSourceReader.h"
#include "media/audio/GainCurve.h"
#include "media/audio/TempoStage.h"
#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

namespace norvo::media {

// The sound of one composition audio track: its segments decoded, converted,
// changed in tempo where a segment is scaled, and scaled by the track's gain.
// Segments start and end on the exact frames of their composition times, so
// joins add or drop no frame. Rendering on from the end of the last block
// continues the decoders; any other block seeks.
class AudioTrackRenderer {
public:
    // Sources are opened when first heard; `stop` ends a blocking read.
    AudioTrackRenderer(const CompositionTrack& track, const AudioMixInputParameters* parameters,
                       std::stop_token stop);

    // Adds the track's sound over frames [firstFrame, firstFrame + output.size() / 2)
    // to `output`. Throws MediaPathError, MediaLoadError (AudioDecodeError for a
    // stream that cannot be decoded) or CancellationError.
    void mixInto(std::int64_t firstFrame, std::span<float> output);

private:
    struct Segment {
        SourceTrack source;
        std::int64_t destinationBegin = 0;
        std::int64_t destinationEnd = 0;
        std::int64_t sourceBegin = 0;
        std::int64_t sourceEnd = 0;
        double tempo = 1;    // source duration over destination duration
        bool scaled = false; // the durations differ
    };

    // Writes the segment's frames [from, to) (composition frames) to `out`.
    void renderSegment(std::size_t index, std::int64_t from, std::int64_t to, float* out);
    void renderScaled(std::size_t index, std::int64_t from, std::int64_t to, float* out);
    void startTempo(std::size_t index, std::int64_t from);
    // Moves `frames` frames of tempo output to `out`, or drops them when `out`
    // is null, feeding the stage from the segment's source as it needs.
    void pullTempo(const Segment& segment, std::int64_t frames, float* out);
    AudioSourceReader& readerFor(const SourceTrack& source);

    std::vector<Segment> segments_;
    GainCurve gain_;
    bool keepsPitch_ = false;
    std::stop_token stop_;
    std::vector<std::pair<SourceTrack, std::unique_ptr<AudioSourceReader>>> readers_;

    // The tempo stage of the scaled segment heard last: `tempoNext_` is the
    // composition frame its next output belongs to, `tempoFeed_` the source
    // frame it takes next.
    std::unique_ptr<TempoStage> tempo_;
    std::size_t tempoSegment_ = static_cast<std::size_t>(-1);
    std::int64_t tempoNext_ = 0;
    std::int64_t tempoFeed_ = 0;

    std::vector<float> block_; // the track's frames before gain
    std::vector<float> feed_;  // source frames on their way into the tempo stage
};

} // namespace norvo::media
