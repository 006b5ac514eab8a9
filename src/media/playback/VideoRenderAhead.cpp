#include "media/playback/VideoRenderAhead.h"

#include "media/composite/VideoFrameRenderer.h"
#include "media/jobs/Cancellation.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace norvo::media {

namespace {

// Frames kept rendered after the one on screen while paused: a step or the
// start of playback finds its frame ready, and a seek waits for one at most.
constexpr std::int64_t framesAheadWhilePaused = 1;

// Readers of segments this near the frame being rendered are opened ahead.
const MediaTime readerLead(1, 1);
// Readers kept open while no frame draws from them: the sources of the
// scenes on either side and an overlay or two. A frame-threaded decoder of a
// 1080 × 1920 clip holds about 100 MB on eight cores.
constexpr std::size_t idleReaders = 3;

MediaTime distance(MediaTime a, MediaTime b) {
    return a < b ? b - a : a - b;
}

// A seek within tolerances, as a scrub asks for while the hand moves.
bool isScrub(const RenderRequest& request) {
    return request.seek &&
           (request.toleranceBefore > MediaTime::zero() || request.toleranceAfter > MediaTime::zero());
}

void copyPicture(const QImage& from, QImage& to) {
    if (to.size() != from.size() || to.format() != from.format()) to = QImage(from.size(), from.format());
    if (to.isNull()) throw std::bad_alloc();
    uchar* bits = to.bits(); // a buffer someone still shares is copied first
    if (to.bytesPerLine() == from.bytesPerLine()) {
        std::memcpy(bits, from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), rowBytes);
}

} // namespace

VideoRenderAhead::VideoRenderAhead(ReaderFactories openReaders, unsigned renderThreads,
                                   RenderAheadBudget budget, std::function<void()> wake)
    : renderThreads_(renderThreads), budget_(budget), wake_(std::move(wake)), recent_(budget.recentBytes),
      readers_(openingThrough(std::move(openReaders)), idleReaders) {
    thread_ = std::jthread([this](std::stop_token quit) { run(quit); });
}

VideoRenderAhead::~VideoRenderAhead() {
    thread_.request_stop();
    changed_.notify_all();
    thread_.join();
}

void VideoRenderAhead::request(RenderRequest request) {
    const std::lock_guard lock(mutex_);
    request_ = std::move(request);
    ++generation_;
    changed_.notify_all();
}

bool VideoRenderAhead::isDue(const Entry& entry, MediaTime t) const {
    if (direction_ > 0) return entry.time <= t;
    return t < entry.time + grid_.frameDuration();
}

Presentation VideoRenderAhead::present(MediaTime t, bool playing) {
    const std::lock_guard lock(mutex_);
    playing_ = playing;
    clockTime_ = t;
    Presentation shown;
    if (adopted_ == generation_ && failure_) shown.failure = std::exchange(failure_, nullptr);

    const auto current = [this](const Entry& entry) { return entry.generation == generation_; };
    const auto putOnScreen = [&](const Entry& entry) {
        if (!entry.frame || entry.frame == onScreen_) return;
        onScreen_ = entry.frame;
        onScreenItem_ = item_;
        shown.frame = onScreen_;
    };
    if (!queue_.empty() && current(queue_.front()) && queue_.front().interim) {
        putOnScreen(queue_.front());
        queue_.pop_front();
    }
    if (!queue_.empty() && current(queue_.front()) && queue_.front().landing) {
        putOnScreen(queue_.front());
        shown.landed = true;
        shown.landingTime = queue_.front().landingTime;
        queue_.pop_front();
    } else if (playing && adopted_ == generation_) {
        std::size_t due = 0;
        while (due < queue_.size() && current(queue_[due]) && isDue(queue_[due], t))
            ++due;
        if (due > 0) {
            putOnScreen(queue_[due - 1]);
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));
        }
    }
    changed_.notify_all();
    return shown;
}

void VideoRenderAhead::clearScreen() {
    const std::lock_guard lock(mutex_);
    onScreen_.reset();
    onScreenItem_.reset();
    changed_.notify_all();
}

std::shared_ptr<const PlayerFrame> VideoRenderAhead::frameOnScreen() const {
    const std::lock_guard lock(mutex_);
    return onScreen_;
}

void VideoRenderAhead::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !rendering_ && adopted_ == generation_ && !plan(); });
}

// Takes up the latest request; the thread holds the lock.
void VideoRenderAhead::adopt() {
    const RenderRequest& request = request_;
    adopted_ = generation_;
    const bool wasScrubbing = std::exchange(scrubbing_, isScrub(request));
    const bool sameItem = request.item == item_;
    const int oldDirection = direction_;
    item_ = request.item;
    stop_ = request.stop;
    direction_ = request.direction < 0 ? -1 : 1;
    grid_ = item_ ? FrameGrid(item_->videoComposition.frameDuration, item_->duration()) : FrameGrid();
    if (item_) {
        const PixelSize size = item_->videoComposition.renderSize;
        const double frameBytes = 4.0 * std::max(size.width, 1) * std::max(size.height, 1);
        const double frames = std::min(budget_.seconds / grid_.frameDuration().seconds(),
                                       static_cast<double>(budget_.bytes) / frameBytes);
        framesAhead_ = std::max<std::int64_t>(2, static_cast<std::int64_t>(frames));
    }
    landing_.reset();
    failed_ = false;
    failure_ = nullptr;
    std::deque<Entry> old = std::move(queue_);
    queue_.clear();
    if (!sameItem) {
        recent_.clear();
        releaseSpareBuffers();
    }
    if (!item_) return;
    // The frame of an overtaken scrub seek that never went on screen, shown
    // while the next scrub seek renders. No frame of an earlier seek shows
    // once an exact seek is asked for, nor that of an overtaken exact seek.
    std::optional<Entry> overtaken;
    if (sameItem && wasScrubbing && scrubbing_)
        for (const Entry& entry : old)
            if (entry.landing && entry.frame) overtaken = entry;

    if (!request.seek) {
        cursor_ = onScreen_ && onScreenItem_ == item_ ? onScreen_->time : request.time;
        return;
    }
    const MediaTime target =
        std::clamp(request.time, MediaTime::zero(), std::max(grid_.duration(), MediaTime::zero()));
    if (grid_.isEmpty()) {
        queue_.push_back({nullptr, MediaTime::zero(), adopted_, true, target});
        cursor_ = MediaTime::zero();
        return;
    }
    const MediaTime before = std::max(request.toleranceBefore, MediaTime::zero());
    const MediaTime after = std::max(request.toleranceAfter, MediaTime::zero());
    if (!sameItem) old.clear();
    landOnFrameAtHand(std::move(old), oldDirection, target, before, after);
    if (!queue_.empty()) return;
    if (overtaken) {
        overtaken->generation = adopted_;
        overtaken->landing = false;
        overtaken->interim = true;
        queue_.push_back(std::move(*overtaken));
    }

    Landing landing{grid_.pictureTime(target), target};
    if (before > MediaTime::zero() || after > MediaTime::zero()) {
        const MediaTime start = std::min(grid_.nearest(target), grid_.lastFrameTime());
        if (target - before <= start && start <= target + after) landing = {start, start};
    }
    landing_ = landing;
}

// Lands on the frame on screen or a queued one of the item when the seek
// accepts it; the queued frames after it stay when the direction is the same.
void VideoRenderAhead::landOnFrameAtHand(std::deque<Entry> old, int oldDirection, MediaTime target,
                                         MediaTime before, MediaTime after) {
    const bool exact = before == MediaTime::zero() && after == MediaTime::zero();
    const MediaTime exactTime = grid_.pictureTime(target);
    const auto accepts = [&](MediaTime time) {
        return exact ? time == exactTime : (target - before <= time && time <= target + after);
    };
    std::shared_ptr<PlayerFrame> best;
    MediaTime bestTime;
    const auto consider = [&](const std::shared_ptr<PlayerFrame>& frame, MediaTime time) {
        if (!frame || !accepts(time) || (best && distance(time, target) >= distance(bestTime, target)))
            return;
        best = frame;
        bestTime = time;
    };
    if (onScreen_ && onScreenItem_ == item_) consider(onScreen_, onScreen_->time);
    for (const Entry& entry : old)
        consider(entry.frame, entry.time);
    const std::shared_ptr<PlayerFrame> kept =
        exact ? recent_.at(exactTime) : recent_.nearest(target, target - before, target + after);
    if (kept) consider(kept, kept->time);
    if (!best) return;

    const MediaTime landingTime = exact ? target : bestTime;
    queue_.push_back({best, bestTime, adopted_, true, landingTime});
    if (oldDirection != direction_) {
        cursor_ = bestTime;
        return;
    }
    // The frames rendered ahead of it, as long as they follow on one by one.
    std::optional<MediaTime> expected = grid_.next(bestTime, direction_);
    for (Entry& entry : old) {
        if (!entry.frame || entry.landing || !expected || entry.time != *expected) continue;
        entry.generation = adopted_;
        entry.interim = false; // a frame ahead now, shown only when its time comes
        queue_.push_back(std::move(entry));
        expected = grid_.next(queue_.back().time, direction_);
    }
    cursor_ = queue_.back().time;
}

std::int64_t VideoRenderAhead::queuedFrames() const {
    return std::count_if(queue_.begin(), queue_.end(),
                         [this](const Entry& entry) { return entry.generation == adopted_; });
}

// The next frame start to render ahead, past the frames whose time is over.
std::optional<MediaTime> VideoRenderAhead::nextFrameTime() const {
    std::optional<MediaTime> next = grid_.next(cursor_, direction_);
    if (!next || !playing_ || !clockTime_) return next;
    const std::int64_t now = grid_.index(*clockTime_);
    const std::int64_t index = grid_.index(*next);
    if (direction_ > 0 && index < now) {
        const MediaTime start = grid_.time(now + 1);
        return start < grid_.duration() ? std::optional(start) : std::nullopt;
    }
    if (direction_ < 0 && index > now) return now > 0 ? std::optional(grid_.time(now - 1)) : std::nullopt;
    return next;
}

// What to render next for the adopted request, if anything; the caller holds the lock.
std::optional<VideoRenderAhead::Job> VideoRenderAhead::plan() const {
    if (!item_ || failed_) return std::nullopt;
    if (landing_)
        return Job{adopted_, item_, stop_, landing_->pictureTime, true, landing_->landingTime, nullptr};
    const std::int64_t depth = playing_ ? framesAhead_ : framesAheadWhilePaused;
    if (queuedFrames() >= depth) return std::nullopt;
    const std::optional<MediaTime> next = nextFrameTime();
    if (!next) return std::nullopt;
    return Job{adopted_, item_, stop_, *next, false, *next, nullptr};
}

// The sources of the segments within the reader lead of the cursor that do
// not show at the cursor, each with its source time nearest the cursor; the
// caller holds the lock.
std::vector<std::pair<SourceTrack, MediaTime>> VideoRenderAhead::readersWanted() const {
    std::vector<std::pair<SourceTrack, MediaTime>> wanted;
    if (!item_) return wanted;
    const std::vector<const CompositionTrack*> tracks = item_->composition.tracks(MediaType::video);
    // Sources read at the cursor have their readers in the renderer already.
    std::vector<SourceTrack> reading;
    for (const CompositionTrack* track : tracks)
        if (const CompositionSegment* segment = track->segmentAt(cursor_))
            reading.push_back(segment->sourceTrack);
    const MediaTime from = cursor_ - readerLead;
    const MediaTime to = cursor_ + readerLead;
    for (const CompositionTrack* track : tracks) {
        for (const CompositionSegment& segment : track->segments()) {
            const MediaTimeRange& range = segment.destination;
            if (range.end() <= from || range.start > to || range.contains(cursor_) ||
                std::ranges::find(reading, segment.sourceTrack) != reading.end())
                continue;
            const MediaTime nearest = range.start > cursor_ ? range.start : range.end() - MediaTime(1, 600);
            wanted.emplace_back(segment.sourceTrack, segment.sourceTime(nearest));
        }
    }
    return wanted;
}

// Queues a frame made for the adopted request; the caller holds the lock.
void VideoRenderAhead::enqueue(Entry entry) {
    cursor_ = entry.time;
    if (entry.landing) landing_.reset();
    queue_.push_back(std::move(entry));
}

// Lets go of the buffers nobody holds beyond a couple kept for reuse.
void VideoRenderAhead::releaseSpareBuffers() {
    constexpr std::size_t spare = 2;
    std::size_t free = 0;
    std::erase_if(buffers_, [&](const std::shared_ptr<PlayerFrame>& buffer) {
        return buffer.use_count() == 1 && ++free > spare;
    });
}

std::shared_ptr<PlayerFrame> VideoRenderAhead::freeBuffer() {
    for (const std::shared_ptr<PlayerFrame>& buffer : buffers_) {
        if (buffer.use_count() == 1) {
            // Pairs with the release of the last other owner: its reads of
            // the pixels are over before they are drawn again.
            std::atomic_thread_fence(std::memory_order_acquire);
            return buffer;
        }
    }
    return buffers_.emplace_back(std::make_shared<PlayerFrame>());
}

void VideoRenderAhead::draw(Job& job) {
    if (rendererItem_ != job.item) {
        renderer_.reset();
        rendererItem_.reset();
        renderer_ = std::make_unique<VideoFrameRenderer>(job.item->composition, job.item->videoComposition,
                                                         readers_.factory(job.stop), renderThreads_);
        rendererItem_ = job.item;
    }
    copyPicture(renderer_->render(job.time), job.buffer->image);
    job.buffer->time = job.time;
}

void VideoRenderAhead::run(std::stop_token quit) {
    while (true) {
        Job job;
        bool releaseRenderer = false;
        std::vector<std::pair<SourceTrack, MediaTime>> wanted;
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait(lock, quit, [this] { return adopted_ != generation_ || plan(); })) break;
            if (adopted_ != generation_) {
                adopt();
                if (!queue_.empty() && wake_) wake_();
                releaseRenderer = item_ != rendererItem_;
                // A seek to render first: its neighbours are known once it lands.
                if (!landing_) wanted = readersWanted();
                changed_.notify_all();
            } else {
                job = *plan();
                if (std::shared_ptr<PlayerFrame> kept = recent_.at(job.time)) {
                    enqueue({std::move(kept), job.time, job.generation, job.landing, job.landingTime});
                    wanted = readersWanted();
                    if (wake_) wake_();
                    changed_.notify_all();
                } else {
                    job.buffer = freeBuffer();
                    rendering_ = true;
                }
            }
        }
        if (releaseRenderer) {
            renderer_.reset();
            rendererItem_.reset();
        }
        if (!job.buffer) {
            readers_.prepare(std::move(wanted));
            continue;
        }

        std::exception_ptr failure;
        bool cancelled = false;
        try {
            draw(job);
        } catch (const CancellationError&) {
            cancelled = true;
        } catch (const std::exception&) {
            failure = std::current_exception();
        }

        {
            const std::lock_guard lock(mutex_);
            rendering_ = false;
            if (failure || cancelled) {
                failed_ = true;
                failure_ = failure;
                landing_.reset();
            } else {
                recent_.keep(job.buffer); // item_ is still the job's: only this thread adopts
                enqueue({std::move(job.buffer), job.time, job.generation, job.landing, job.landingTime});
                wanted = readersWanted();
            }
            if (wake_) wake_();
            changed_.notify_all();
        }
        readers_.prepare(std::move(wanted));
    }
    renderer_.reset();
}

} // namespace norvo::media
