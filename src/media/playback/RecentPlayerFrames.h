#pragma once

#include "media/composition/MediaTime.h"
#include "media/playback/PlayerItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace norvo::media {

// The composited frames of one player item rendered lately, kept within a
// memory budget so that scrubbing back over them, stepping, or playing a
// stretch again shows them without compositing anew. The least recently
// used frame goes first when the budget is exceeded; one frame is kept even
// when it alone exceeds the budget, so only a budget of zero keeps none.
//
// Frames are shared, not copied: a kept frame must not be drawn into again
// while it is kept. Not thread-safe.
class RecentPlayerFrames {
public:
    explicit RecentPlayerFrames(std::int64_t budgetBytes) : budget_(budgetBytes) {}

    // Keeps `frame` under its time, in place of one kept there before. Frames
    // dropped to stay within the budget are no longer held here.
    void keep(std::shared_ptr<PlayerFrame> frame);
    // The frame kept at exactly `time`, counted as used; null when none.
    std::shared_ptr<PlayerFrame> at(MediaTime time);
    // Of the frames kept with times in [low, high], the one nearest to
    // `target` (the earlier of two as near), counted as used; null when none.
    std::shared_ptr<PlayerFrame> nearest(MediaTime target, MediaTime low, MediaTime high);
    void clear();

    std::size_t size() const { return frames_.size(); }
    std::int64_t bytes() const { return bytes_; }

private:
    struct Kept {
        std::shared_ptr<PlayerFrame> frame;
        std::int64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    void use(Kept& kept) { kept.lastUse = ++uses_; }
    void dropLeastRecentlyUsed();

    std::int64_t budget_;
    std::int64_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::vector<Kept> frames_;
};

} // namespace norvo::media
