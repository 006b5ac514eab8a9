/*
 * Renders one composition track into a stereo mix. The constructor turns each segment's times into
 * destination and source frame ranges. mixInto finds the segments that overlap a block, has each
 * write its frames into a zeroed scratch block, and then lets the gain curve add that block to the
 * output. Unscaled segments read straight from a reader for their source. Scaled segments share
 * one tempo stage, which keeps running while blocks follow on within a segment and otherwise
 * restarts with a preroll. Readers are opened on first use and then kept.
 */
#include "media/audio/AudioTrackRenderer.h"

#include "media/audio/AudioFormat.h"
#include "media/decode/MediaInput.h"
#include "media/decode/SourceReadError.h"

#include <algorithm>
#include <cmath>

namespace norvo::media {

namespace {

// A tempo change started inside a segment begins this many frames early and
// drops them, so the stage has settled when the wanted frames come.
constexpr std::int64_t tempoPreroll = audioSampleRate / 5;
// The size of feed_ in frames: the most source frames read and pushed into the tempo stage at
// once, and the most dropped frames pulled at once during preroll.
constexpr std::int64_t feedBlockFrames = 4096;

// Without parameters the track uses a default-constructed AudioMixInputParameters, built once and
// shared by every renderer.
const AudioMixInputParameters& parametersOrDefault(const AudioMixInputParameters* parameters) {
    static const AudioMixInputParameters unity;
    return parameters != nullptr ? *parameters : unity;
}

// Only grows, so block_ keeps its largest size and later blocks of that size or smaller need no
// resize.
void growTo(std::vector<float>& buffer, std::int64_t frames) {
    const auto size = static_cast<std::size_t>(frames * audioChannelCount);
    if (buffer.size() < size) buffer.resize(size);
}

} // namespace

AudioTrackRenderer::AudioTrackRenderer(const CompositionTrack& track,
                                       const AudioMixInputParameters* parameters, std::stop_token stop)
    : gain_(parametersOrDefault(parameters).volume), keepsPitch_(parametersOrDefault(parameters).keepsPitch),
      stop_(std::move(stop)) {
    for (const CompositionSegment& segment : track.segments()) {
        Segment s;
        s.source = segment.sourceTrack;
        s.destinationBegin = audioFrameIndex(segment.destination.start);
        s.destinationEnd = audioFrameIndex(segment.destination.end());
        s.sourceBegin = audioFrameIndex(segment.source.start);
        s.sourceEnd = audioFrameIndex(segment.source.end());
        s.scaled = segment.source.duration != segment.destination.duration;
        // For example, 4 s of source over 2 s of composition gives tempo 2.
        if (s.scaled) s.tempo = segment.source.duration.seconds() / segment.destination.duration.seconds();
        // Segments with no destination frames are dropped, and so are scaled segments with no
        // source frames to stretch; mixInto's binary search relies on the kept segments staying in
        // order of destination end.
        if (s.destinationEnd > s.destinationBegin && (!s.scaled || s.sourceEnd > s.sourceBegin))
            segments_.push_back(std::move(s));
    }
    feed_.resize(static_cast<std::size_t>(feedBlockFrames * audioChannelCount));
}

void AudioTrackRenderer::mixInto(std::int64_t firstFrame, std::span<float> output) {
    const auto frames = static_cast<std::int64_t>(output.size() / audioChannelCount);
    const std::int64_t end = firstFrame + frames;
    // This finds the first segment ending after firstFrame, the ends being exclusive: with
    // segments ending at 100 and 200, a block starting at 100 starts with the second.
    auto segment =
        std::upper_bound(segments_.begin(), segments_.end(), firstFrame,
                         [](std::int64_t frame, const Segment& s) { return frame < s.destinationEnd; });
    if (segment == segments_.end() || segment->destinationBegin >= end) return;
    // Under zero gain nothing is decoded, so the tempo stage loses its place and the next audible
    // block restarts it.
    if (gain_.silentOver(firstFrame, frames)) return;

    growTo(block_, frames);
    // Gaps between segments must add silence, because the gain curve adds the whole block.
    std::fill_n(block_.begin(), frames * audioChannelCount, 0.0f);
    for (; segment != segments_.end() && segment->destinationBegin < end; ++segment) {
        const std::int64_t from = std::max(firstFrame, segment->destinationBegin);
        const std::int64_t to = std::min(end, segment->destinationEnd);
        // The segment's source time at `from`: with sourceBegin 48000, `from` 24000 frames into
        // the segment and tempo 2, it is (48000 + 48000) / 48000 = 2 s.
        const double sourceSeconds =
            (static_cast<double>(segment->sourceBegin) +
             static_cast<double>(from - segment->destinationBegin) * segment->tempo) /
            audioSampleRate;
        readingSource(segment->source.file, sourceSeconds, [&] {
            // Each segment writes only its frames [from, to), at their offset in block_, so
            // segments sharing a block lie side by side.
            renderSegment(static_cast<std::size_t>(segment - segments_.begin()), from, to,
                          block_.data() + (from - firstFrame) * audioChannelCount);
        });
    }
    gain_.mixInto(firstFrame, block_.data(), output.data(), frames);
}

void AudioTrackRenderer::renderSegment(std::size_t index, std::int64_t from, std::int64_t to, float* out) {
    const Segment& segment = segments_[index];
    if (segment.scaled) {
        renderScaled(index, from, to, out);
        return;
    }
    // Unscaled segments map frames one to one: the source frame is sourceBegin plus the distance
    // into the segment.
    readerFor(segment.source)
        .read(segment.sourceBegin + (from - segment.destinationBegin),
              std::span<float>(out, static_cast<std::size_t>((to - from) * audioChannelCount)));
}

void AudioTrackRenderer::renderScaled(std::size_t index, std::int64_t from, std::int64_t to, float* out) {
    // The stage continues only within the same segment and from exactly the frame where the last
    // block stopped.
    if (tempoSegment_ != index || tempoNext_ != from) startTempo(index, from);
    pullTempo(segments_[index], to - from, out);
    tempoNext_ = to;
}

void AudioTrackRenderer::startTempo(std::size_t index, std::int64_t from) {
    const Segment& segment = segments_[index];
    // A stage of the same tempo and pitch mode is reset, not rebuilt, which keeps its buffers.
    if (tempo_ && tempo_->tempo() == segment.tempo && tempo_->keepsPitch() == keepsPitch_) {
        tempo_->reset();
    } else {
        tempo_ = std::make_unique<TempoStage>(segment.tempo, keepsPitch_);
    }
    // The preroll never reaches before the segment start: 20000 frames into a segment, with a
    // 9600-frame preroll at 48 kHz, the stage starts 10400 frames in.
    const std::int64_t start = std::max(segment.destinationBegin, from - tempoPreroll);
    tempoSegment_ = index;
    tempoFeed_ = segment.sourceBegin +
                 std::llround(static_cast<double>(start - segment.destinationBegin) * segment.tempo);
    // These preroll frames are pulled and dropped, so the next output belongs to frame `from`.
    pullTempo(segment, from - start, nullptr);
}

void AudioTrackRenderer::pullTempo(const Segment& segment, std::int64_t frames, float* out) {
    std::int64_t done = 0;
    while (done < frames) {
        // Dropped frames land in feed_, in pieces of at most feedBlockFrames so they fit.
        float* target = out != nullptr ? out + done * audioChannelCount : feed_.data();
        const std::int64_t want = out != nullptr ? frames - done : std::min(frames - done, feedBlockFrames);
        done += tempo_->pull(std::span<float>(target, static_cast<std::size_t>(want * audioChannelCount)));
        if (done == frames) break;
        // Reads are clipped at sourceEnd, so the stage never takes frames from past the segment.
        if (tempoFeed_ < segment.sourceEnd) {
            const std::int64_t count = std::min(feedBlockFrames, segment.sourceEnd - tempoFeed_);
            const std::span<float> block(feed_.data(), static_cast<std::size_t>(count * audioChannelCount));
            readerFor(segment.source).read(tempoFeed_, block);
            tempo_->push(block);
            tempoFeed_ += count;
        } else if (!tempo_->finished()) {
            tempo_->finish();
        } else {
            // The stretched source ran out a few frames early: silence.
            if (out != nullptr)
                std::fill_n(out + done * audioChannelCount, (frames - done) * audioChannelCount, 0.0f);
            break;
        }
    }
}

AudioSourceReader& AudioTrackRenderer::readerFor(const SourceTrack& source) {
    // Readers are found by a linear search keyed on the SourceTrack, so there is one reader per
    // distinct source, opened with the renderer's stop token.
    for (auto& [key, reader] : readers_)
        if (key == source) return *reader;
    auto reader = std::make_unique<AudioSourceReader>(openMediaInput(source.file, stop_), source.stream);
    return *readers_.emplace_back(source, std::move(reader)).second;
}

} // namespace norvo::media
