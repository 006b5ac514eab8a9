#include "media/FrameReaderPool.h"

#include "media/Cancellation.h"
#include "media/DecodingFrameReader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace norvo::media {

namespace {

// A reader of the pool with the stop source its reads were opened with (none
// for an empty one).
struct PooledReader {
    SourceTrack source;
    std::stop_source stop{std::nostopstate};
    std::unique_ptr<VideoFrameReader> reader;
};

} // namespace

struct FrameReaderPool::State {
    State(Open openReader, std::size_t limit) : open(std::move(openReader)), idleLimit(limit) {}

    // An idle reader of `source`, the one returned last, after waiting for
    // one being opened ahead; none when there is none.
    std::optional<PooledReader> take(const SourceTrack& source, const std::stop_token& item);
    // A reader opened here and now; `item` firing interrupts the open.
    PooledReader openNow(const SourceTrack& source, const std::stop_token& item);
    void giveBack(PooledReader&& pooled) noexcept;
    // With the lock held: keeps `pooled` idle; the reader to close after
    // unlocking (the least recently used beyond the limit, or `pooled`
    // itself when the pool is closed).
    PooledReader keepIdle(PooledReader&& pooled) noexcept;
    bool hasIdle(const SourceTrack& source) const;
    void work(const std::stop_token& quit);

    const Open open;
    const std::size_t idleLimit;

    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<PooledReader> idle; // least recently returned first
    std::deque<std::pair<SourceTrack, MediaTime>> wanted;
    std::optional<SourceTrack> opening;
    std::stop_source openingStop{std::nostopstate};
    bool closed = false;
};

// A pool reader lent to one item's renderer: forwards reads until the item's
// stop, then goes back to the pool when dropped, unless a read failed or was
// interrupted.
class FrameReaderPool::LentReader final : public VideoFrameReader {
public:
    LentReader(std::shared_ptr<State> pool, PooledReader pooled, const std::stop_token& item)
        : pool_(std::move(pool)), pooled_(std::move(pooled)), onStop_(std::in_place, item, Revoke{this}) {}

    ~LentReader() override {
        onStop_.reset(); // waits for a revocation running on another thread
        // A reader whose read was interrupted or failed is closed, never kept.
        if (!failed_ && !pooled_.stop.stop_requested()) pool_->giveBack(std::move(pooled_));
    }

    LentReader(const LentReader&) = delete;
    LentReader& operator=(const LentReader&) = delete;

    const QImage* frameAt(MediaTime sourceTime) override {
        {
            const std::lock_guard lock(mutex_);
            if (revoked_) throw CancellationError();
            reading_ = true;
        }
        try {
            const QImage* picture = pooled_.reader->frameAt(sourceTime);
            endRead(false);
            return picture;
        } catch (...) {
            endRead(true);
            throw;
        }
    }

private:
    struct Revoke {
        LentReader* lent;
        void operator()() const noexcept { lent->revoke(); }
    };

    void revoke() noexcept {
        bool interrupt = false;
        {
            const std::lock_guard lock(mutex_);
            revoked_ = true;
            interrupt = reading_;
        }
        if (interrupt) pooled_.stop.request_stop();
    }

    void endRead(bool failed) noexcept {
        const std::lock_guard lock(mutex_);
        reading_ = false;
        if (failed) failed_ = true;
    }

    std::shared_ptr<State> pool_;
    PooledReader pooled_;
    std::mutex mutex_;
    bool reading_ = false;
    bool revoked_ = false; // the item's stop fired
    bool failed_ = false;  // a read raised
    std::optional<std::stop_callback<Revoke>> onStop_; // last: registered once the rest is ready
};

std::optional<PooledReader> FrameReaderPool::State::take(const SourceTrack& source, const std::stop_token& item) {
    std::unique_lock lock(mutex);
    changed.wait(lock, item, [&] { return opening != source; });
    throwIfCancelled(item);
    // Asked for now: no longer wanted ahead.
    std::erase_if(wanted, [&](const auto& entry) { return entry.first == source; });
    const auto found = std::ranges::find(idle.rbegin(), idle.rend(), source, &PooledReader::source);
    if (found == idle.rend()) return std::nullopt;
    PooledReader pooled = std::move(*found);
    idle.erase(std::next(found).base());
    return pooled;
}

PooledReader FrameReaderPool::State::openNow(const SourceTrack& source, const std::stop_token& item) {
    PooledReader pooled{source, std::stop_source(), nullptr};
    {
        const std::stop_callback interrupt(item, [&pooled] { pooled.stop.request_stop(); });
        pooled.reader = open(source, pooled.stop.get_token());
    }
    // The item stopped as the open ended: the reader's own stop fired too.
    if (pooled.stop.stop_requested()) throw CancellationError();
    return pooled;
}

PooledReader FrameReaderPool::State::keepIdle(PooledReader&& pooled) noexcept {
    if (closed) return std::move(pooled);
    try {
        idle.push_back(std::move(pooled)); // left as it was if this fails
    } catch (...) {
        return std::move(pooled);
    }
    if (idle.size() <= idleLimit) return {};
    PooledReader leastRecent = std::move(idle.front());
    idle.erase(idle.begin());
    return leastRecent;
}

void FrameReaderPool::State::giveBack(PooledReader&& pooled) noexcept {
    PooledReader closing;
    {
        const std::lock_guard lock(mutex);
        closing = keepIdle(std::move(pooled));
    }
    // `closing` closes its reader here, outside the lock.
}

bool FrameReaderPool::State::hasIdle(const SourceTrack& source) const {
    return std::ranges::find(idle, source, &PooledReader::source) != idle.end();
}

void FrameReaderPool::State::work(const std::stop_token& quit) {
    for (;;) {
        std::pair<SourceTrack, MediaTime> next;
        PooledReader pooled{{}, std::stop_source(), nullptr};
        {
            std::unique_lock lock(mutex);
            if (!changed.wait(lock, quit, [this] { return !wanted.empty(); })) return;
            next = std::move(wanted.front());
            wanted.pop_front();
            if (hasIdle(next.first) || closed) continue;
            opening = next.first;
            pooled.source = next.first;
            openingStop = pooled.stop;
        }
        try {
            pooled.reader = open(next.first, pooled.stop.get_token());
            if (pooled.reader) pooled.reader->frameAt(next.second);
        } catch (...) {
            pooled.reader.reset(); // opened again, and the failure raised, when a renderer asks
        }
        PooledReader closing;
        {
            const std::lock_guard lock(mutex);
            opening.reset();
            openingStop = std::stop_source(std::nostopstate);
            closing = pooled.reader && !pooled.stop.stop_requested() ? keepIdle(std::move(pooled))
                                                                     : std::move(pooled);
        }
        changed.notify_all();
        // `closing` closes its reader here, outside the lock.
    }
}

FrameReaderPool::FrameReaderPool(Open open, std::size_t idleLimit)
    : state_(std::make_shared<State>(std::move(open), idleLimit)) {
    thread_ = std::jthread([state = state_.get()](std::stop_token quit) { state->work(quit); });
}

FrameReaderPool::~FrameReaderPool() {
    std::vector<PooledReader> closing;
    {
        const std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->wanted.clear();
        state_->openingStop.request_stop();
        closing = std::move(state_->idle);
        state_->idle.clear();
    }
    thread_.request_stop();
    thread_.join();
    // `closing` closes the idle readers here, outside the lock.
}

VideoFrameReaderFactory FrameReaderPool::factory(std::stop_token stop) {
    return [state = state_, stop = std::move(stop)](const SourceTrack& source) -> std::unique_ptr<VideoFrameReader> {
        throwIfCancelled(stop);
        std::optional<PooledReader> pooled = state->take(source, stop);
        if (!pooled) pooled = state->openNow(source, stop);
        if (!pooled->reader) return nullptr;
        return std::make_unique<LentReader>(state, std::move(*pooled), stop);
    };
}

void FrameReaderPool::prepare(std::vector<std::pair<SourceTrack, MediaTime>> wanted) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->wanted.assign(std::make_move_iterator(wanted.begin()), std::make_move_iterator(wanted.end()));
    }
    state_->changed.notify_all();
}

std::size_t FrameReaderPool::idleCount() const {
    const std::lock_guard lock(state_->mutex);
    return state_->idle.size();
}

FrameReaderPool::Open openingThrough(std::function<VideoFrameReaderFactory(std::stop_token)> factories) {
    if (!factories) factories = decodingFrameReaders;
    return [factories = std::move(factories)](const SourceTrack& source, std::stop_token stop) {
        return factories(std::move(stop))(source);
    };
}

} // namespace norvo::media
