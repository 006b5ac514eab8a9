#pragma once

#include "media/audio/AudioFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace norvo::media {

// Interleaved stereo frames waiting to be read, first in, first out. Writers
// reserve room, fill it and commit; readers take from the front. The storage
// is kept and only grows, so steady use allocates nothing.
class AudioFrameQueue {
public:
    explicit AudioFrameQueue(std::int64_t initialFrames = 16384) {
        samples_.resize(static_cast<std::size_t>(initialFrames * audioChannelCount));
    }

    std::int64_t size() const { return end_ - begin_; }
    bool empty() const { return end_ == begin_; }
    const float* front() const { return samples_.data() + begin_ * audioChannelCount; }

    // Room for `frames` more frames after the queued ones.
    float* reserve(std::int64_t frames) {
        const auto capacity = static_cast<std::int64_t>(samples_.size() / audioChannelCount);
        if (end_ + frames > capacity) {
            const std::int64_t count = size();
            std::memmove(samples_.data(), front(), bytes(count));
            begin_ = 0;
            end_ = count;
            if (count + frames > capacity)
                samples_.resize(
                    static_cast<std::size_t>(std::max(capacity * 2, count + frames) * audioChannelCount));
        }
        return samples_.data() + end_ * audioChannelCount;
    }
    void commit(std::int64_t frames) { end_ += frames; }

    void append(const float* frames, std::int64_t count) {
        std::memcpy(reserve(count), frames, bytes(count));
        commit(count);
    }

    // Removes up to `frames` frames from the front and returns how many.
    std::int64_t drop(std::int64_t frames) {
        const std::int64_t count = std::min(frames, size());
        begin_ += count;
        if (begin_ == end_) begin_ = end_ = 0;
        return count;
    }

    // Moves up to `frames` frames from the front to `out`; returns how many.
    std::int64_t take(float* out, std::int64_t frames) {
        const std::int64_t count = std::min(frames, size());
        std::memcpy(out, front(), bytes(count));
        return drop(count);
    }

    void clear() { begin_ = end_ = 0; }

private:
    static std::size_t bytes(std::int64_t frames) {
        return static_cast<std::size_t>(frames * audioChannelCount) * sizeof(float);
    }

    std::vector<float> samples_;
    std::int64_t begin_ = 0;
    std::int64_t end_ = 0;
};

} // namespace norvo::media
