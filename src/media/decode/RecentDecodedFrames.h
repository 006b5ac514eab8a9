#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace norvo::media {

// The frames a decoder put out on its way to earlier targets, each with the
// span of time over which it is proven to be the picture shown, so that a
// step back among them needs neither a seek nor decoding.
//
// Proof comes from one run of decoding, from where decoding (re)started on.
// The decoder puts frames out in presentation order, so a frame is shown from
// its own time up to, not including, whichever comes first of the next frame
// put out in the same run and the earliest packet sent in that run that lies
// after it (a packet the decoder passed over still stands for a picture).
// When the run reaches the end of the stream, its last frame is shown from
// then on. Nothing is proven for frames earlier than the run's first packet
// (pictures that may refer to what lies before the keyframe decoding started
// at) nor in a run that meets a packet or frame without a presentation time
// or frames out of order.
//
// Frames are kept as references to the decoder's buffers, within a byte
// budget, the oldest dropped first; the frame handles are reused.
class RecentDecodedFrames {
public:
    // A budget of 0 keeps nothing.
    explicit RecentDecodedFrames(std::size_t budgetBytes = 0);

    bool enabled() const { return budget_ > 0; }

    // Decoding starts again elsewhere: a new run begins.
    void restart();
    // A packet with presentation time `pts` (AV_NOPTS_VALUE when unknown) went to the decoder.
    void packetSent(std::int64_t pts);
    // The decoder put out `frame` with presentation time `pts` (AV_NOPTS_VALUE when unknown).
    void frameDecoded(const AVFrame& frame, std::int64_t pts);
    // The decoder has put out every frame of the stream.
    void streamEnded();

    struct Shown {
        const AVFrame* frame = nullptr;
        std::int64_t pts = 0;
    };
    // The kept frame proven to be the one shown at `target` (stream ticks);
    // its frame stays valid until the next call that changes what is kept.
    std::optional<Shown> shownAt(std::int64_t target) const;

private:
    struct Entry {
        FramePtr frame = makeFrame();
        std::int64_t pts = 0;
        // The end (excluded) of the span over which the frame is proven shown.
        std::int64_t until = 0;
        bool untilEnd = false;
        std::size_t bytes = 0;
    };

    Entry& slot(std::size_t index) { return entries_[(first_ + index) % entries_.size()]; }
    const Entry& slot(std::size_t index) const { return entries_[(first_ + index) % entries_.size()]; }
    Entry* find(std::int64_t pts);
    void keep(const AVFrame& frame, std::int64_t pts);
    Entry& newEntry();
    void dropOldest();
    // Extends the proven span of the last frame put out, when kept, to `end` (or the end of the stream).
    void settleLast(std::int64_t end, bool toEnd);
    void giveUpRun();

    std::size_t budget_ = 0;
    std::size_t bytes_ = 0;
    // A ring of entries, oldest first from `first_`.
    std::vector<Entry> entries_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;

    // The current run: whether it still proves anything, its first packet's
    // time, the last frame put out and whether that frame can be proven, and
    // the packets sent after that frame's time.
    bool provable_ = true;
    std::optional<std::int64_t> runStart_;
    std::optional<std::int64_t> lastOutput_;
    bool lastProvable_ = false;
    std::vector<std::int64_t> pendingPackets_;
};

} // namespace norvo::media
