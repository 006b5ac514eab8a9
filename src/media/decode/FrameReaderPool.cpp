#include "media/decode/FrameReaderPool.h"

#include "media/decode/DecodingFrameReader.h"
#include "media/jobs/Cancellation.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <type_traits>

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

    // A reader to open ahead: its source, the source time of the frame that
    // primes it, and, for a stretch of the timeline, when that stretch ends.
    struct Ahead {
        SourceTrack source;
        MediaTime primeAt;
        std::optional<MediaTime> heldUntil;
    };
    // A stretch of a followed timeline that reads one source. One that
    // inherits takes over the reader of an earlier stretch of its source that
    // ended by its start, instead of a reader opened for it.
    struct Stretch {
        SourceTrack source;
        MediaTimeRange destination;
        MediaTime firstSourceTime;
        bool inherits = false;
    };
    // The ends of the stretches of one source that inherit a reader, in the
    // order they start.
    struct Heirs {
        SourceTrack source;
        std::deque<MediaTime> ends;
    };
    // A reader opened ahead for a stretch, held until the stretch ends.
    struct Held {
        MediaTime end;
        PooledReader pooled;
    };

    // A reader held for a stretch of `source`, else an idle one, the one
    // returned last, after waiting for one being opened ahead or due to be;
    // none when there is none.
    std::optional<PooledReader> take(const SourceTrack& source, const std::stop_token& item);
    // A reader opened here and now; `item` firing interrupts the open.
    PooledReader openNow(const SourceTrack& source, const std::stop_token& item);
    void giveBack(PooledReader&& pooled) noexcept;
    // With the lock held: keeps `pooled` idle; the reader to close after
    // unlocking (the least recently used beyond the limit, or `pooled`
    // itself when the pool is closed).
    PooledReader keepIdle(PooledReader&& pooled) noexcept;
    // With the lock held: keeps a reader opened ahead as its list says; the
    // reader to close after unlocking.
    PooledReader keepOpened(PooledReader&& pooled, const Ahead& ahead) noexcept;
    // With the lock held: holds `pooled` for the next stretch of its source
    // that inherits a reader; returns it when there is none.
    PooledReader keepForHeir(PooledReader&& pooled) noexcept;
    bool hasIdle(const SourceTrack& source) const;
    // With the lock held: whether a stretch of `source` is due and not yet opened.
    bool isDue(const SourceTrack& source) const;
    // With the lock held: the next reader to open ahead, taken off its list
    // (stretches of the timeline first); none when nothing is due.
    std::optional<Ahead> nextAhead();
    static void prime(VideoFrameReader& reader, const Ahead& ahead);
    void work(const std::stop_token& quit);

    const Open open;
    const std::size_t idleLimit;

    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<PooledReader> idle; // least recently returned first
    std::deque<std::pair<SourceTrack, MediaTime>> wanted;
    std::vector<Stretch> stretches; // by start
    std::size_t nextStretch = 0;    // the next stretch to open
    std::vector<Heirs> heirs;
    MediaTime lead;
    MediaTime now;     // the timeline time being rendered
    MediaTime horizon; // stretches starting before it are due
    std::vector<Held> held;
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
        return read([&] { return pooled_.reader->frameAt(sourceTime); });
    }

    const AVFrame* plainFrameAt(MediaTime sourceTime) override {
        return read([&] { return pooled_.reader->plainFrameAt(sourceTime); });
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

    template <class Read> std::invoke_result_t<Read> read(Read read) {
        {
            const std::lock_guard lock(mutex_);
            if (revoked_) throw CancellationError();
            reading_ = true;
        }
        try {
            const auto result = read();
            endRead(false);
            return result;
        } catch (...) {
            endRead(true);
            throw;
        }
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
    bool revoked_ = false;                             // the item's stop fired
    bool failed_ = false;                              // a read threw
    std::optional<std::stop_callback<Revoke>> onStop_; // last: registered once the rest is ready
};

std::optional<PooledReader> FrameReaderPool::State::take(const SourceTrack& source,
                                                         const std::stop_token& item) {
    std::unique_lock lock(mutex);
    changed.wait(lock, item, [&] { return opening != source && !isDue(source); });
    throwIfCancelled(item);
    // Asked for now: no longer wanted ahead.
    std::erase_if(wanted, [&](const auto& entry) { return entry.first == source; });
    const auto kept =
        std::ranges::find(held, source, [](const Held& h) -> const SourceTrack& { return h.pooled.source; });
    if (kept != held.end()) {
        PooledReader pooled = std::move(kept->pooled);
        held.erase(kept);
        return pooled;
    }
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
        closing = keepForHeir(std::move(pooled));
        if (closing.reader) closing = keepIdle(std::move(closing));
    }
    // `closing` closes its reader here, outside the lock.
}

PooledReader FrameReaderPool::State::keepOpened(PooledReader&& pooled, const Ahead& ahead) noexcept {
    if (!pooled.reader || pooled.stop.stop_requested()) return std::move(pooled);
    if (!ahead.heldUntil) return keepIdle(std::move(pooled));
    if (closed || *ahead.heldUntil <= now) return std::move(pooled);
    try {
        held.push_back({*ahead.heldUntil, std::move(pooled)}); // left as it was if this fails
    } catch (...) {
        return std::move(pooled);
    }
    return {};
}

PooledReader FrameReaderPool::State::keepForHeir(PooledReader&& pooled) noexcept {
    if (closed) return std::move(pooled);
    const auto found = std::ranges::find(heirs, pooled.source, &Heirs::source);
    if (found == heirs.end()) return std::move(pooled);
    std::deque<MediaTime>& ends = found->ends;
    while (!ends.empty() && ends.front() <= now)
        ends.pop_front(); // heirs that passed without it
    if (ends.empty()) return std::move(pooled);
    try {
        held.push_back({ends.front(), std::move(pooled)}); // left as it was if this fails
    } catch (...) {
        return std::move(pooled);
    }
    ends.pop_front();
    return {};
}

bool FrameReaderPool::State::hasIdle(const SourceTrack& source) const {
    return std::ranges::find(idle, source, &PooledReader::source) != idle.end();
}

bool FrameReaderPool::State::isDue(const SourceTrack& source) const {
    for (std::size_t i = nextStretch; i < stretches.size() && stretches[i].destination.start < horizon; ++i)
        if (!stretches[i].inherits && stretches[i].destination.end() > now && stretches[i].source == source)
            return true; // what nextAhead will open
    return false;
}

std::optional<FrameReaderPool::State::Ahead> FrameReaderPool::State::nextAhead() {
    if (closed) return std::nullopt;
    while (nextStretch < stretches.size() && stretches[nextStretch].destination.start < horizon) {
        const Stretch& stretch = stretches[nextStretch++];
        if (stretch.inherits) continue;
        if (stretch.destination.end() <= now) continue; // passed while others were opened
        return Ahead{stretch.source, stretch.firstSourceTime, stretch.destination.end()};
    }
    while (!wanted.empty()) {
        auto [source, primeAt] = std::move(wanted.front());
        wanted.pop_front();
        if (!hasIdle(source)) return Ahead{std::move(source), primeAt, std::nullopt};
    }
    return std::nullopt;
}

// Decodes the first frame a reader opened ahead will be asked for. A
// stretch of a followed timeline is read by an export, which composites from
// a decoded frame itself when it can: no picture is made for it then.
void FrameReaderPool::State::prime(VideoFrameReader& reader, const Ahead& ahead) {
    if (ahead.heldUntil && reader.plainFrameAt(ahead.primeAt) != nullptr) return;
    reader.frameAt(ahead.primeAt);
}

void FrameReaderPool::State::work(const std::stop_token& quit) {
    for (;;) {
        std::optional<Ahead> ahead;
        PooledReader pooled{{}, std::stop_source(), nullptr};
        {
            std::unique_lock lock(mutex);
            if (!changed.wait(lock, quit, [&] { return (ahead = nextAhead()).has_value(); })) return;
            opening = ahead->source;
            pooled.source = ahead->source;
            openingStop = pooled.stop;
        }
        try {
            pooled.reader = open(ahead->source, pooled.stop.get_token());
            if (pooled.reader) prime(*pooled.reader, *ahead);
        } catch (...) {
            pooled.reader.reset(); // opened again, and the failure thrown, when a renderer asks
        }
        PooledReader closing;
        {
            const std::lock_guard lock(mutex);
            opening.reset();
            openingStop = std::stop_source(std::nostopstate);
            closing = keepOpened(std::move(pooled), *ahead);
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
    std::vector<State::Held> closingHeld;
    {
        const std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->wanted.clear();
        state_->nextStretch = state_->stretches.size();
        state_->openingStop.request_stop();
        closing = std::move(state_->idle);
        state_->idle.clear();
        closingHeld = std::move(state_->held);
        state_->held.clear();
    }
    state_->changed.notify_all();
    thread_.request_stop();
    thread_.join();
    // `closing` and `closingHeld` close their readers here, outside the lock.
}

VideoFrameReaderFactory FrameReaderPool::factory(std::stop_token stop) {
    return [state = state_,
            stop = std::move(stop)](const SourceTrack& source) -> std::unique_ptr<VideoFrameReader> {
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

void FrameReaderPool::follow(const Composition& composition, MediaTime lead) {
    std::vector<State::Stretch> stretches;
    for (const CompositionTrack* track : composition.tracks(MediaType::video)) {
        const CompositionSegment* previous = nullptr;
        for (const CompositionSegment& segment : track->segments()) {
            // The renderer keeps a track's reader from one segment to the
            // next when both read the same source back to back.
            const bool kept = previous != nullptr && previous->sourceTrack == segment.sourceTrack &&
                              previous->destination.end() == segment.destination.start;
            if (!kept)
                stretches.push_back({segment.sourceTrack, segment.destination,
                                     segment.sourceTime(segment.destination.start)});
            previous = &segment;
        }
    }
    std::ranges::stable_sort(stretches, {}, [](const State::Stretch& s) { return s.destination.start; });
    // A stretch whose source had a stretch end by its start takes over that
    // stretch's reader: a slideshow of one photo or a clip cut into many
    // scenes opens its file once or twice instead of once per scene.
    std::vector<State::Heirs> heirs;
    // When the readers of each source's stretches so far are free, earliest first.
    std::vector<std::priority_queue<MediaTime, std::vector<MediaTime>, std::greater<>>> freeAt;
    std::map<std::pair<std::string, int>, std::size_t> sourceIndex;
    for (State::Stretch& stretch : stretches) {
        const auto [entry, added] =
            sourceIndex.try_emplace({stretch.source.file.native(), stretch.source.stream}, heirs.size());
        if (added) {
            heirs.push_back({stretch.source, {}});
            freeAt.emplace_back();
        }
        auto& readers = freeAt[entry->second];
        if (!readers.empty() && readers.top() <= stretch.destination.start) {
            readers.pop();
            stretch.inherits = true;
            heirs[entry->second].ends.push_back(stretch.destination.end());
        }
        readers.push(stretch.destination.end());
    }
    std::erase_if(heirs, [](const State::Heirs& h) { return h.ends.empty(); });
    {
        const std::lock_guard lock(state_->mutex);
        state_->stretches = std::move(stretches);
        state_->heirs = std::move(heirs);
        state_->nextStretch = 0;
        state_->lead = lead;
        state_->horizon = state_->now + lead;
    }
    state_->changed.notify_all();
}

void FrameReaderPool::advanceTo(MediaTime t) {
    std::vector<State::Held> ended;
    {
        const std::lock_guard lock(state_->mutex);
        state_->now = std::max(state_->now, t);
        state_->horizon = std::max(state_->horizon, t + state_->lead);
        // Iterators rather than the ranges form: clang 14 cannot compile
        // libstdc++ 12's subrange, and the fuzzing build uses clang.
        std::vector<State::Held>& held = state_->held;
        const auto stale =
            std::partition(held.begin(), held.end(), [&](const State::Held& h) { return h.end > t; });
        std::move(stale, held.end(), std::back_inserter(ended));
        held.erase(stale, held.end());
    }
    state_->changed.notify_all();
    // `ended` closes its readers here, outside the lock.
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
