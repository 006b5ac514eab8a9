#pragma once

// moc reads this header alone: a standard header before <compare> (reached
// through MediaTime.h) gives its parser the library's configuration.
#include <cstddef>

#include "media/composition/FrameGrid.h"
#include "media/composition/MediaTime.h"
#include "media/decode/VideoFrameReader.h"
#include "media/playback/PlayerAudioOutput.h"
#include "media/playback/PlayerClock.h"
#include "media/playback/PlayerItem.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace norvo::media {

class PlayerAudioStream;
class VideoRenderAhead;

// Frames shown while playing, and frames whose time passed unseen.
struct PlaybackStatistics {
    std::int64_t framesDelivered = 0;
    std::int64_t framesDropped = 0;
};

// How a player is made; tests inject the clock, the audio output and the
// readers of the source pictures.
struct PlayerOptions {
    std::shared_ptr<PlayerClock> clock;   // null: a MonotonicPlayerClock
    PlayerAudioOutputFactory audioOutput; // null: openDefaultAudioOutput
    // Makes the reader factory for an item, cancelled through the token when
    // the item goes away; null: decoding readers that keep recent frames.
    std::function<VideoFrameReaderFactory(std::stop_token)> openReaders;
    unsigned renderThreads = 0; // compositor threads; 0: one per usable core
    // While playing, frames are rendered this far ahead, within this memory:
    // enough to ride over a layer's source being opened (a good part of a
    // second for a large clip).
    double renderAheadSeconds = 0.5;
    std::int64_t renderAheadBytes = std::int64_t(96) << 20;
    // Frames rendered lately are kept within this memory, so that scrubbing
    // back over them or playing them again shows them at once.
    std::int64_t recentFramesBytes = std::int64_t(96) << 20;
};

// Plays one player item at a time for the preview.
//
// Pictures are composited ahead of time on a thread of their own; sound is
// rendered ahead on another and played through the default audio output,
// whose played sound is the clock while playing. Without an audio device the
// player runs by a monotonic clock instead. The rate is 1 (playing), 0
// (paused) or -1 (playing backwards, sound reversed too).
//
// A seek lands on the picture at exactly its time (zero tolerances) or on a
// frame within its tolerances that is at hand or cheapest to make; while a
// seek is pending the time stands at its target and playback waits for it. A
// new seek ends the pending one, whose completion then reports false. The
// picture of an exact seek that another seek overtook never goes on screen;
// while tolerant seeks follow each other (a scrub), the frame of an
// overtaken one shows until the newest lands. The last seek ends on its own
// picture.
//
// The player, its completions, time observers and signals belong to the GUI
// thread; `currentFrame()` may be read from any thread.
class Player final : public QObject {
    Q_OBJECT

public:
    using SeekCompletion = std::function<void(bool finished)>;
    using TimeObserver = std::function<void(MediaTime time)>;
    explicit Player(PlayerOptions options = {}, QObject* parent = nullptr);
    ~Player() override;

    // Replaces the item (null: none). The new item stands at time zero and
    // shows its first frame once rendered; the rate stays.
    void replaceCurrentItem(std::shared_ptr<const PlayerItem> item);
    const std::shared_ptr<const PlayerItem>& currentItem() const { return item_; }
    // The item's duration; zero without an item.
    MediaTime itemDuration() const { return grid_.duration(); }
    // Whether the rate may be -1: an item with a positive duration.
    bool canPlayReverse() const { return item_ && !grid_.isEmpty(); }

    // The time of the item; zero without an item.
    MediaTime currentTime() const;
    double rate() const { return rate_; }
    // 1, 0 or -1; a negative rate on an item that cannot play in reverse is
    // ignored. Throws std::invalid_argument for any other value. At the end
    // of the item (or its start, backwards) the rate drops to 0.
    void setRate(double rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }

    // Seeks within one frame duration either side of `time`.
    void seek(MediaTime time, SeekCompletion completion = {});
    // Seeks within the tolerances (negative ones count as zero). The
    // completion runs on the GUI thread: true once the frame is on screen,
    // false when another seek, a cancel, a new item or a failure ended it.
    void seek(MediaTime time, MediaTime toleranceBefore, MediaTime toleranceAfter,
              SeekCompletion completion = {});
    // Ends the pending seek's wait: its completion reports false. The player
    // still lands where that seek asked.
    void cancelPendingSeeks();

    // Calls `observer` with the current time every `interval` while playing,
    // and whenever the time jumps or the rate changes, for the rest of the
    // player's life.
    void addPeriodicTimeObserver(MediaTime interval, TimeObserver observer);

    // The frame on screen; null before the first one and without an item.
    std::shared_ptr<const PlayerFrame> currentFrame() const;
    PlaybackStatistics statistics() const { return statistics_; }
    // Whether the sound output paces playback (false: the monotonic clock).
    bool isClockedByAudio() const { return audio_ != nullptr; }

    // Blocks until the render-ahead thread has nothing more to do for now;
    // for harnesses and tests that drive an injected clock.
    void waitUntilRenderedAhead();

signals:
    // A new frame is on screen (or none, after the item went away).
    void frameChanged();
    // Rendering the item failed; playback paused. `error` is what the
    // renderer or decoder threw (a SourceReadError names the file).
    void failed(std::exception_ptr error);

private:
    struct Observer {
        std::chrono::nanoseconds interval;
        TimeObserver callback;
        std::chrono::nanoseconds nextTick{};
    };

    void tick();
    void requestLanding();
    void land(MediaTime time);
    void show(const PlayerFrame& frame);
    void reachEnd(MediaTime end);
    void fail(std::exception_ptr error);
    MediaTime elapsed() const;
    void startRunning();
    void stopRunning();
    void endPendingSeek();
    void notifyObserversSoon();
    void runSoon(std::function<void()> call);

    std::shared_ptr<PlayerClock> clock_;
    PlayerAudioOutputFactory openAudioOutput_;
    std::unique_ptr<PlayerAudioOutput> audio_;
    bool audioOpened_ = false;

    std::shared_ptr<const PlayerItem> item_;
    std::stop_source itemStop_;
    FrameGrid grid_;

    double rate_ = 0;
    int direction_ = 1;
    // The time stands at `anchorTime_` unless running; a run counts from
    // `runStart_` (monotonic clock) or from the start of its sound.
    MediaTime anchorTime_;
    bool running_ = false;
    std::chrono::nanoseconds runStart_{};
    // The seek being waited for: where it lands, and its completion.
    bool seekPending_ = false;
    MediaTime seekTime_;
    MediaTime seekToleranceBefore_;
    MediaTime seekToleranceAfter_;
    SeekCompletion completion_;

    std::vector<Observer> observers_;
    bool observersDue_ = false;
    std::vector<std::function<void()>> soon_;

    PlaybackStatistics statistics_;
    std::optional<std::int64_t> lastShownIndex_; // in the current run

    std::unique_ptr<PlayerAudioStream> audioStream_;
    std::unique_ptr<VideoRenderAhead> video_; // last: its thread stops first
};

} // namespace norvo::media
