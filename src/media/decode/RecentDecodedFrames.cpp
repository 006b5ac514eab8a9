/*
 * The decoder drives one run through these calls: restart after a seek, packetSent for each
 * packet, frameDecoded for each frame put out, and streamEnded at the drain. Each frame put out
 * settles its predecessor's span, which ends at the new frame's time or at an earlier pending
 * packet. Kept frames sit in a ring vector that grows only when full, and shownAt scans it oldest
 * first.
 */
#include "media/decode/RecentDecodedFrames.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

namespace norvo::media {

namespace {

// Packets sent past the last frame put out that a run may hold before it
// gives up proving: far more than any decoder keeps in flight.
constexpr std::size_t maxPendingPackets = 1024;

// Charges the frame struct plus each referenced buffer at its full size.
std::size_t bytesOf(const AVFrame& frame) {
    std::size_t bytes = sizeof(AVFrame);
    for (const AVBufferRef* buffer : frame.buf)
        if (buffer != nullptr) bytes += buffer->size;
    for (int i = 0; i < frame.nb_extended_buf; ++i)
        bytes += frame.extended_buf[i]->size;
    return bytes;
}

} // namespace

RecentDecodedFrames::RecentDecodedFrames(std::size_t budgetBytes) : budget_(budgetBytes) {
    // packetSent caps the vector at this size, so it never reallocates during a run.
    if (enabled()) pendingPackets_.reserve(maxPendingPackets);
}

void RecentDecodedFrames::restart() {
    provable_ = true;
    runStart_.reset();
    lastOutput_.reset();
    lastProvable_ = false;
    pendingPackets_.clear();
}

void RecentDecodedFrames::giveUpRun() {
    provable_ = false;
    lastOutput_.reset();
    lastProvable_ = false;
    pendingPackets_.clear();
}

void RecentDecodedFrames::packetSent(std::int64_t pts) {
    if (!enabled() || !provable_) return;
    if (pts == AV_NOPTS_VALUE || pendingPackets_.size() == maxPendingPackets) {
        giveUpRun();
        return;
    }
    if (!runStart_) runStart_ = pts;
    // A packet at or before the last frame put out cannot end a later span.
    if (!lastOutput_ || pts > *lastOutput_) pendingPackets_.push_back(pts);
}

void RecentDecodedFrames::frameDecoded(const AVFrame& frame, std::int64_t pts) {
    if (!enabled() || !provable_) return;
    if (pts == AV_NOPTS_VALUE || !runStart_ || (lastOutput_ && pts <= *lastOutput_)) {
        giveUpRun();
        return;
    }
    settleLast(pts, false);
    std::erase_if(pendingPackets_, [pts](std::int64_t packet) { return packet <= pts; });
    lastOutput_ = pts;
    // Example: a run whose first packet is at 100 and that puts out 90 first keeps nothing for 90.
    lastProvable_ = pts >= *runStart_;
    if (lastProvable_) keep(frame, pts);
}

void RecentDecodedFrames::streamEnded() {
    if (!enabled() || !provable_) return;
    settleLast(0, true);
    lastOutput_.reset();
    lastProvable_ = false;
}

void RecentDecodedFrames::settleLast(std::int64_t end, bool toEnd) {
    if (!lastOutput_ || !lastProvable_) return;
    // Pending packets all lie after the last frame put out.
    if (!pendingPackets_.empty()) {
        const std::int64_t packet = *std::ranges::min_element(pendingPackets_);
        // Example: with the next frame at 250 and the earliest pending packet at 230, the span
        // ends at 230. A pending packet also turns an open end into a bounded one.
        if (toEnd || packet < end) end = packet;
        toEnd = false;
    }
    Entry* entry = find(*lastOutput_);
    if (entry == nullptr || entry->untilEnd) return;
    if (toEnd)
        entry->untilEnd = true;
    else
        entry->until = std::max(entry->until, end);
}

std::optional<RecentDecodedFrames::Shown> RecentDecodedFrames::shownAt(std::int64_t target) const {
    for (std::size_t i = 0; i < count_; ++i) {
        const Entry& entry = slot(i);
        if (entry.pts <= target && (entry.untilEnd || target < entry.until))
            return Shown{entry.frame.get(), entry.pts};
    }
    return std::nullopt;
}

RecentDecodedFrames::Entry* RecentDecodedFrames::find(std::int64_t pts) {
    for (std::size_t i = 0; i < count_; ++i)
        if (slot(i).pts == pts) return &slot(i);
    return nullptr;
}

void RecentDecodedFrames::keep(const AVFrame& frame, std::int64_t pts) {
    // The same picture decoded again in another run: the one kept stays.
    if (find(pts) != nullptr) return;
    const std::size_t bytes = bytesOf(frame);
    // A frame larger than the whole budget is skipped without evicting anything.
    if (bytes > budget_) return;
    while (count_ > 0 && bytes_ + bytes > budget_)
        dropOldest();
    Entry& entry = newEntry();
    if (av_frame_ref(entry.frame.get(), &frame) < 0) {
        // Hands back the slot just taken; nothing was added to bytes_.
        --count_;
        return;
    }
    entry.pts = pts;
    // The span starts empty until settleLast extends it, so shownAt cannot return this frame yet.
    entry.until = pts;
    entry.untilEnd = false;
    entry.bytes = bytes;
    bytes_ += bytes;
}

RecentDecodedFrames::Entry& RecentDecodedFrames::newEntry() {
    if (count_ == entries_.size()) {
        // Full: grow the ring with its oldest entry first.
        std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(first_), entries_.end());
        first_ = 0;
        entries_.emplace_back();
    }
    ++count_;
    return slot(count_ - 1);
}

void RecentDecodedFrames::dropOldest() {
    Entry& oldest = slot(0);
    // Releases the buffers but keeps the AVFrame handle for reuse.
    av_frame_unref(oldest.frame.get());
    bytes_ -= oldest.bytes;
    first_ = (first_ + 1) % entries_.size();
    --count_;
}

} // namespace norvo::media
