/*
 * Drives one item's playback from the clock's ticks on the GUI thread. The time stands at
 * anchorTime_ and, while running, moves away from it by the sound played or by the monotonic
 * clock. Seeks, new items and direction changes send requests to the render-ahead. Each tick
 * presents a frame, lands a pending seek, handles failures and the end, fires due observers, then
 * runs the calls queued in soon_.
 */
#include "media/playback/Player.h"

#include "media/audio/AudioFormat.h"
#include "media/decode/DecodingFrameReader.h"
#include "media/playback/MonotonicPlayerClock.h"
#include "media/playback/PlayerAudioStream.h"
#include "media/playback/VideoRenderAhead.h"

#include <algorithm>
#include <stdexcept>

namespace norvo::media {

namespace {

// Per decoder: 20 frames of a 1080 × 1920 clip, most of a one-second
// keyframe interval.
constexpr std::int64_t recentDecodedFramesBytes = std::int64_t(64) << 20;

// Converts through a timescale of 10^9, so an interval of one half second becomes 500,000,000 ns.
std::chrono::nanoseconds toDuration(MediaTime time) {
    return std::chrono::nanoseconds(time.converted(1'000'000'000).value());
}

} // namespace

Player::Player(PlayerOptions options, QObject* parent)
    : QObject(parent), clock_(std::move(options.clock)), openAudioOutput_(std::move(options.audioOutput)),
      audioStream_(std::make_unique<PlayerAudioStream>()) {
    if (!clock_) clock_ = std::make_shared<MonotonicPlayerClock>();
    if (!openAudioOutput_) openAudioOutput_ = openDefaultAudioOutput;
    auto openReaders = std::move(options.openReaders);
    if (!openReaders)
        openReaders = [](std::stop_token stop) {
            // Scrubbing back steps over frames decoded a moment ago.
            return decodingFrameReadersWith(stop, {.recentFramesBytes = recentDecodedFramesBytes});
        };
    // The render-ahead thread wakes the GUI thread through requestTick; the lambda holds the
    // shared clock, not this player.
    video_ = std::make_unique<VideoRenderAhead>(
        std::move(openReaders), options.renderThreads,
        RenderAheadBudget{options.renderAheadSeconds, options.renderAheadBytes, options.recentFramesBytes},
        [clock = clock_] { clock->requestTick(); });
    clock_->setTickHandler([this] { tick(); });
}

// The tick handler is cleared first, so a tick still queued finds nothing to call; the item's
// token is stopped, and the output stops before the stream it pulls from is destroyed.
Player::~Player() {
    clock_->setTickHandler({});
    clock_->setTicking(false);
    itemStop_.request_stop();
    if (audio_) audio_->stop();
    audio_.reset();
    video_.reset();
    audioStream_.reset();
}

void Player::replaceCurrentItem(std::shared_ptr<const PlayerItem> item) {
    // Any completion for the old item reports false; a fresh stop source gives the new item its
    // own token while the old one is cancelled.
    endPendingSeek();
    stopRunning();
    itemStop_.request_stop();
    itemStop_ = std::stop_source();
    item_ = std::move(item);
    grid_ = item_ ? FrameGrid(item_->videoComposition.frameDuration, item_->duration()) : FrameGrid();
    anchorTime_ = MediaTime::zero();
    lastShownIndex_.reset();
    // A reverse rate survives only if the new item can play in reverse; with no item it drops to
    // 0.
    if (rate_ < 0 && !canPlayReverse()) rate_ = 0;
    if (!item_) {
        seekPending_ = false;
        video_->request({});
        video_->clearScreen();
        clock_->setTicking(false);
        emit frameChanged();
        return;
    }
    // The first frame lands like an exact seek to zero that nobody awaits.
    clock_->setTicking(rate_ != 0);
    // With no completion stored, the landing only releases startRunning, which waits while
    // seekPending_ is set.
    seekPending_ = true;
    seekTime_ = seekToleranceBefore_ = seekToleranceAfter_ = MediaTime::zero();
    requestLanding();
}

MediaTime Player::elapsed() const {
    if (audio_) return MediaTime(audio_->playedMicroseconds(), 1'000'000).converted(audioSampleRate);
    return MediaTime((clock_->now() - runStart_).count(), 1'000'000'000).converted(audioSampleRate);
}

MediaTime Player::currentTime() const {
    if (!running_) return anchorTime_;
    const MediaTime e = elapsed();
    const MediaTime t = direction_ > 0 ? anchorTime_ + e : anchorTime_ - e;
    // Example: an anchor of 1 s with 1.5 s elapsed backwards gives -0.5 s, which is clamped to
    // zero; the end check in tick then stops the run.
    return std::clamp(t, MediaTime::zero(), grid_.duration());
}

void Player::setRate(double rate) {
    if (rate != 1 && rate != 0 && rate != -1)
        throw std::invalid_argument("The player plays at the rates 1, 0 and -1 only.");
    if (rate < 0 && !canPlayReverse()) return;
    if (rate == rate_) return;
    stopRunning();
    // A rate of 0 keeps the previous direction, so pausing and playing again renders the same way
    // as before.
    const int direction = rate > 0 ? 1 : (rate < 0 ? -1 : direction_);
    rate_ = rate;
    if (direction != direction_) {
        direction_ = direction;
        if (seekPending_) {
            // A pending seek is asked again in the new direction; otherwise the render-ahead
            // renders from the anchor as a plain request, not a landing.
            requestLanding();
        } else if (item_) {
            video_->request({item_, itemStop_.get_token(), false, anchorTime_, {}, {}, direction_});
        }
    }
    clock_->setTicking(rate_ != 0 && item_);
    // startRunning does nothing at rate 0 or while a seek is pending; the observers fire because
    // the rate changed.
    startRunning();
    notifyObserversSoon();
}

void Player::seek(MediaTime time, SeekCompletion completion) {
    seek(time, grid_.frameDuration(), grid_.frameDuration(), std::move(completion));
}

void Player::seek(MediaTime time, MediaTime toleranceBefore, MediaTime toleranceAfter,
                  SeekCompletion completion) {
    endPendingSeek();
    if (!item_) {
        if (completion) runSoon([completion = std::move(completion)] { completion(false); });
        return;
    }
    stopRunning();
    anchorTime_ = std::clamp(time, MediaTime::zero(), grid_.duration());
    seekPending_ = true;
    seekTime_ = anchorTime_;
    seekToleranceBefore_ = std::max(toleranceBefore, MediaTime::zero());
    seekToleranceAfter_ = std::max(toleranceAfter, MediaTime::zero());
    completion_ = std::move(completion);
    requestLanding();
}

void Player::cancelPendingSeeks() {
    endPendingSeek();
}

void Player::requestLanding() {
    video_->request({item_, itemStop_.get_token(), true, seekTime_, seekToleranceBefore_, seekToleranceAfter_,
                     direction_});
}

void Player::endPendingSeek() {
    if (!completion_) return;
    // The completion is moved into the queued call; resetting the member afterwards leaves it
    // surely empty, since a moved-from std::function has unspecified contents.
    runSoon([completion = std::move(completion_)] { completion(false); });
    completion_ = nullptr;
}

void Player::addPeriodicTimeObserver(MediaTime interval, TimeObserver observer) {
    if (interval <= MediaTime::zero())
        throw std::invalid_argument("A time observer's interval must be positive.");
    const std::chrono::nanoseconds period = toDuration(interval);
    observers_.push_back({period, std::move(observer), clock_->now() + period});
}

std::shared_ptr<const PlayerFrame> Player::currentFrame() const {
    return video_->frameOnScreen();
}

void Player::waitUntilRenderedAhead() {
    video_->waitUntilIdle();
}

void Player::startRunning() {
    if (running_ || rate_ == 0 || !item_ || seekPending_) return;
    running_ = true;
    runStart_ = clock_->now();
    const std::shared_ptr<const PlayerFrame> onScreen = video_->frameOnScreen();
    lastShownIndex_ = onScreen ? std::optional(grid_.index(onScreen->time)) : std::nullopt;
    for (Observer& observer : observers_)
        observer.nextTick = runStart_ + observer.interval;
    // The output is opened once in the player's life; a null result is never retried, which leaves
    // the monotonic clock in charge.
    if (!std::exchange(audioOpened_, true)) audio_ = openAudioOutput_();
    if (!audio_) return;
    audioStream_->begin(item_, itemStop_.get_token(), anchorTime_, direction_);
    if (!audio_->start(audioStream_.get())) {
        // No device after all: the monotonic clock takes over for good.
        audioStream_->end();
        audio_.reset();
    }
}

void Player::stopRunning() {
    if (!running_) return;
    // currentTime must be read while running_ is still set and before the output stops, since
    // elapsed reads the output's played time.
    anchorTime_ = currentTime();
    running_ = false;
    if (!audio_) return;
    audio_->stop();
    audioStream_->end();
}

void Player::land(MediaTime time) {
    // The landing time becomes the anchor, the waiting completion reports true on a later tick,
    // and playback starts if the rate asks for it.
    anchorTime_ = time;
    seekPending_ = false;
    if (completion_) {
        runSoon([completion = std::move(completion_)] { completion(true); });
        completion_ = nullptr;
    }
    notifyObserversSoon();
    startRunning();
}

// Counts a frame shown while running, and the frames skipped before it.
void Player::show(const PlayerFrame& frame) {
    const std::int64_t index = grid_.index(frame.time);
    if (running_) {
        if (lastShownIndex_) {
            // Example: last shown 10, now 13 gives a step of 3 and 2 dropped; stepping backwards
            // from 13 to 10 counts the same, and a repeat drops none.
            const std::int64_t step =
                index > *lastShownIndex_ ? index - *lastShownIndex_ : *lastShownIndex_ - index;
            statistics_.framesDropped += std::max<std::int64_t>(step - 1, 0);
        }
        ++statistics_.framesDelivered;
    }
    lastShownIndex_ = index;
    emit frameChanged();
}

void Player::reachEnd(MediaTime end) {
    if (lastShownIndex_) {
        // Frames past the last one shown, up to the final frame (or down to frame 0 backwards),
        // count as dropped: a last index of 99 after 97 adds 2.
        const std::int64_t last = direction_ > 0 ? grid_.index(grid_.lastFrameTime()) : 0;
        statistics_.framesDropped += direction_ > 0 ? std::max<std::int64_t>(last - *lastShownIndex_, 0)
                                                    : std::max<std::int64_t>(*lastShownIndex_ - last, 0);
    }
    stopRunning();
    anchorTime_ = end;
    rate_ = 0;
    clock_->setTicking(false);
    notifyObserversSoon();
}

void Player::fail(std::exception_ptr error) {
    endPendingSeek();
    seekPending_ = false;
    stopRunning();
    rate_ = 0;
    clock_->setTicking(false);
    notifyObserversSoon();
    runSoon([this, error = std::move(error)] { emit failed(error); });
}

void Player::notifyObserversSoon() {
    // The flag makes every observer fire on the next tick, running or not, and restarts each
    // interval from then.
    observersDue_ = true;
    clock_->requestTick();
}

void Player::runSoon(std::function<void()> call) {
    soon_.push_back(std::move(call));
    clock_->requestTick();
}

void Player::tick() {
    if (item_) {
        // The render-ahead gets the current time and whether it moves; the result may carry a
        // frame, a landing and a failure.
        const Presentation shown = video_->present(currentTime(), running_);
        if (shown.frame) show(*shown.frame);
        if (shown.landed && seekPending_) land(shown.landingTime);
        std::exception_ptr failure = shown.failure;
        // The audio failure is taken only when the video reported none; otherwise it stays stored
        // for a later tick.
        if (!failure) failure = audioStream_->takeFailure();
        if (failure) fail(std::move(failure));
        if (running_) {
            const MediaTime t = currentTime();
            if (direction_ > 0 && t >= grid_.duration()) reachEnd(grid_.duration());
            if (direction_ < 0 && t <= MediaTime::zero()) reachEnd(MediaTime::zero());
        }
    }

    const std::chrono::nanoseconds now = clock_->now();
    const MediaTime time = currentTime();
    for (Observer& observer : observers_) {
        if (observersDue_) {
            observer.nextTick = now + observer.interval;
        } else if (running_ && now >= observer.nextTick) {
            observer.nextTick += observer.interval;
            // A late tick does not fire missed calls in a burst: with an interval of 100 ms due at
            // 1000 ms and now at 1250 ms, the next due time becomes 1350 ms.
            if (observer.nextTick <= now) observer.nextTick = now + observer.interval;
        } else {
            continue;
        }
        soon_.push_back([callback = observer.callback, time] { callback(time); });
    }
    observersDue_ = false;

    // The queue is swapped out before running, so a call that queues another (a completion that
    // seeks again) runs it on the next tick, which runSoon requests.
    const std::vector<std::function<void()>> calls = std::exchange(soon_, {});
    for (const std::function<void()>& call : calls)
        call();
}

} // namespace norvo::media
