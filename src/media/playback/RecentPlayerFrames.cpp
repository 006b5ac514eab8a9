/*
 * Kept frames sit unordered in a vector, each with its byte size and a stamp from a counter that
 * rises on every use. Every lookup is a linear scan, and eviction drops the entry with the
 * smallest stamp.
 */
#include "media/playback/RecentPlayerFrames.h"

#include <algorithm>

namespace norvo::media {

void RecentPlayerFrames::keep(std::shared_ptr<PlayerFrame> frame) {
    if (!frame || budget_ <= 0) return;
    // A frame already kept at the same time is removed first, so bytes_ stays the sum of the kept
    // sizes.
    const auto same =
        std::ranges::find(frames_, frame->time, [](const Kept& kept) { return kept.frame->time; });
    if (same != frames_.end()) {
        bytes_ -= same->bytes;
        frames_.erase(same);
    }
    const std::int64_t size = frame->image.sizeInBytes();
    Kept& kept = frames_.emplace_back(Kept{std::move(frame), size, 0});
    use(kept);
    bytes_ += size;
    // The new frame holds the highest stamp, so it is dropped last, and the size check keeps it
    // even when it alone exceeds the budget.
    while (bytes_ > budget_ && frames_.size() > 1)
        dropLeastRecentlyUsed();
}

std::shared_ptr<PlayerFrame> RecentPlayerFrames::at(MediaTime time) {
    for (Kept& kept : frames_) {
        if (kept.frame->time != time) continue;
        use(kept);
        return kept.frame;
    }
    return nullptr;
}

std::shared_ptr<PlayerFrame> RecentPlayerFrames::nearest(MediaTime target, MediaTime low, MediaTime high) {
    const auto distance = [&](MediaTime time) { return time < target ? target - time : time - target; };
    Kept* best = nullptr;
    for (Kept& kept : frames_) {
        const MediaTime time = kept.frame->time;
        if (time < low || time > high) continue;
        if (best != nullptr) {
            const MediaTime d = distance(time);
            const MediaTime bestDistance = distance(best->frame->time);
            // On equal distance the later time is skipped, so for target 10 with frames at 9 and
            // 11 the frame at 9 wins.
            if (d > bestDistance || (d == bestDistance && time > best->frame->time)) continue;
        }
        best = &kept;
    }
    if (best == nullptr) return nullptr;
    use(*best);
    return best->frame;
}

void RecentPlayerFrames::clear() {
    frames_.clear();
    bytes_ = 0;
}

void RecentPlayerFrames::dropLeastRecentlyUsed() {
    const auto oldest = std::ranges::min_element(frames_, {}, &Kept::lastUse);
    bytes_ -= oldest->bytes;
    frames_.erase(oldest);
}

} // namespace norvo::media
