/*
 * Opens video frame readers on a worker thread shortly before the compositor needs them, so
 * opening and decoding a first frame happen away from the compositor. The constructor lists one
 * entry per reader the compositor will ask for, sorted by when it is needed. advanceTo moves
 * playback time and the horizon lead ahead of it, waking the worker to open entries that start
 * before the horizon and dropping readers whose segment has ended. factory() returns a reader
 * factory that takes a prefetched reader when there is one and opens one itself otherwise. All
 * shared state is guarded by mutex_, and changed_ is notified after every change.
 */
#include "engine/FrameReaderPrefetcher.h"

#include <algorithm>
#include <iterator>

namespace norvo::engine {

using media::MediaTime;

FrameReaderPrefetcher::FrameReaderPrefetcher(const media::Composition& composition,
                                             media::VideoFrameReaderFactory open, MediaTime lead)
    : open_(std::move(open)), lead_(lead), horizon_(lead) {
    for (const media::CompositionTrack* track : composition.tracks(media::MediaType::video)) {
        const media::CompositionSegment* previous = nullptr;
        for (const media::CompositionSegment& segment : track->segments()) {
            // The compositor keeps a track's reader from one segment to the
            // next when both read the same source back to back.
            const bool kept = previous != nullptr && previous->sourceTrack == segment.sourceTrack &&
                              previous->destination.end() == segment.destination.start;
            // Only segments that need a new reader get an entry, together with the source time of
            // their first frame.
            if (!kept)
                entries_.push_back({segment.sourceTrack, segment.destination,
                                    segment.sourceTime(segment.destination.start)});
            previous = &segment;
        }
    }
    // A stable sort, so entries with the same start keep their track order.
    std::ranges::stable_sort(entries_, {}, [](const Entry& entry) { return entry.destination.start; });
    thread_ = std::jthread([this](std::stop_token stop) { work(stop); });
}

FrameReaderPrefetcher::~FrameReaderPrefetcher() {
    // Asks the worker to stop and wakes it; the jthread then joins when it is destroyed, after any
    // open already in progress returns.
    thread_.request_stop();
    changed_.notify_all();
}

media::VideoFrameReaderFactory FrameReaderPrefetcher::factory() {
    return [this](const media::SourceTrack& source) {
        std::unique_ptr<media::VideoFrameReader> reader = take(source);
        // When nothing was prefetched, including after a failed prefetch, the source is opened
        // here on the caller's thread.
        return reader ? std::move(reader) : open_(source);
    };
}

std::unique_ptr<media::VideoFrameReader> FrameReaderPrefetcher::take(const media::SourceTrack& source) {
    std::unique_lock lock(mutex_);
    // A reader being opened ahead, or due to be, is waited for.
    const auto due = [&] {
        for (std::size_t i = next_; i < entries_.size() && entries_[i].destination.start < horizon_; ++i)
            if (entries_[i].source == source) return true;
        return false;
    };
    // Waiting while this source is being opened, or is still due before the horizon, lets the
    // caller receive that reader instead of opening a second one.
    changed_.wait(lock, [&] { return opening_ != source && !due(); });
    const auto found = std::ranges::find(opened_, source, &Opened::source);
    if (found == opened_.end()) return nullptr;
    std::unique_ptr<media::VideoFrameReader> reader = std::move(found->reader);
    opened_.erase(found);
    return reader;
}

void FrameReaderPrefetcher::advanceTo(MediaTime t) {
    std::vector<Opened> ended;
    {
        const std::lock_guard lock(mutex_);
        // now_ and horizon_ only move forward; an earlier t leaves them unchanged.
        now_ = std::max(now_, t);
        horizon_ = std::max(horizon_, t + lead_);
        // Iterators rather than the ranges form: clang 14 cannot compile
        // libstdc++ 12's subrange, and the fuzzing build uses clang.
        const auto stale = std::partition(opened_.begin(), opened_.end(),
                                          [&](const Opened& opened) { return opened.end > t; });
        // Readers whose segment ends at or before t are moved out, while those still needed stay
        // at the front.
        std::move(stale, opened_.end(), std::back_inserter(ended));
        opened_.erase(stale, opened_.end());
    }
    // Wakes the worker for the larger horizon, and wakes any take() waiting on the changed state.
    changed_.notify_all();
    // `ended` closes its readers here, outside the lock.
}

void FrameReaderPrefetcher::work(const std::stop_token& stop) {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            // Sleeps until the next entry starts before the horizon or a stop is requested.
            changed_.wait(lock, stop, [&] {
                return next_ < entries_.size() && entries_[next_].destination.start < horizon_;
            });
            if (stop.stop_requested()) return;
            entry = entries_[next_++];
            if (entry.destination.end() <= now_) continue; // passed while others were opened
            opening_ = entry.source;
        }
        std::unique_ptr<media::VideoFrameReader> reader;
        try {
            reader = open_(entry.source);
            // The first frame is requested here, so that work is done on this thread rather than
            // by the compositor.
            if (reader) reader->frameAt(entry.firstSourceTime);
        } catch (...) {
            reader.reset(); // opened again, and the failure raised, when the compositor asks
        }
        {
            const std::lock_guard lock(mutex_);
            opening_.reset();
            // A reader whose segment ended during the open is not kept; it is destroyed at the end
            // of the iteration, outside the lock.
            if (reader && entry.destination.end() > now_)
                opened_.push_back({entry.source, entry.destination.end(), std::move(reader)});
        }
        // Notified after opening_ is cleared, which releases take() callers that were waiting for
        // this source.
        changed_.notify_all();
    }
}

} // namespace norvo::engine
