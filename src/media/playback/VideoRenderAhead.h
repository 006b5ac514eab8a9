#pragma once

#include "media/composition/FrameGrid.h"
#include "media/decode/FrameReaderPool.h"
#include "media/decode/VideoFrameReader.h"
#include "media/playback/PlayerItem.h"
#include "media/playback/RecentPlayerFrames.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace norvo::media {

class VideoFrameRenderer;

// What the render-ahead thread is asked to do next.
struct RenderRequest {
    std::shared_ptr<const PlayerItem> item; // null: nothing to render
    std::stop_token stop;                   // cancels the item's reading
    // True: land on `time` (limited to the item), on a frame within the
    // tolerances; zero tolerances ask for the picture at exactly that time.
    // False: go on from the frame on screen (at `time` when there is none).
    bool seek = true;
    MediaTime time;
    MediaTime toleranceBefore;
    MediaTime toleranceAfter;
    int direction = 1; // 1 forwards, -1 backwards
};

// How far ahead frames are rendered while playing: at most this long, within
// this memory, and never fewer than two frames; and how much memory the
// frames rendered lately may keep for seeks and steps back over them.
struct RenderAheadBudget {
    double seconds = 0.5;
    std::int64_t bytes = std::int64_t(96) << 20;
    std::int64_t recentBytes = std::int64_t(96) << 20;
};

// What one look at the clock puts on screen.
struct Presentation {
    std::shared_ptr<const PlayerFrame> frame; // newly on screen; null: the screen stays
    bool landed = false;                      // the request's seek has landed ...
    MediaTime landingTime;                    // ... at this time
    std::exception_ptr failure;               // rendering failed; it stops until the next request
};

// Composites the frames of a player item ahead of playback on a thread of its
// own, into a small set of reused buffers.
//
// After each request the thread first lands: on a frame it already has (on
// screen or queued) that the request accepts, or else on one it renders at
// the landing time (a tolerant seek renders the frame start nearest the time
// when it lies within the tolerances). It then renders the following frame
// starts in the request's direction, a few ahead while playing and one while
// paused, skipping frames whose time has passed. A request made while a frame
// renders is taken up once that frame is done, and that frame still serves a
// seek that accepts it, so a run of seeks never queues up work. Otherwise,
// when both seeks are tolerant (a scrub), it goes on screen until the new one
// lands, so that a scrub keeps moving the picture. A frame made for an exact
// seek never goes on screen once another seek was asked for, and once a seek
// has landed no frame of an earlier one replaces its picture.
// The frames of the item rendered lately are kept within a budget: a seek or
// a frame ahead that one of them serves takes it instead of rendering.
//
// Frames are handed out as shared pointers; a buffer is drawn into again only
// once nobody holds it (a new one is made when all are held).
//
// The sources' readers come from a pool that keeps them open from one item to
// the next and opens ahead those of the segments within a second either side
// of the frame being rendered, so that playing or scrubbing into a scene
// finds its source open.
class VideoRenderAhead {
public:
    // Makes the reader factory for an item's compositor; the token cancels
    // the readers when the item goes away.
    using ReaderFactories = std::function<VideoFrameReaderFactory(std::stop_token)>;

    // `wake` is called from the thread whenever present() has something new.
    VideoRenderAhead(ReaderFactories openReaders, unsigned renderThreads, RenderAheadBudget budget,
                     std::function<void()> wake);
    ~VideoRenderAhead();
    VideoRenderAhead(const VideoRenderAhead&) = delete;
    VideoRenderAhead& operator=(const VideoRenderAhead&) = delete;

    // GUI thread: replaces whatever was asked before.
    void request(RenderRequest request);
    // GUI thread: what to show at time `t` of the item. The request's landing
    // frame comes first, once rendered; while `playing`, then the last queued
    // frame due at `t` (frames before it are passed over unseen).
    Presentation present(MediaTime t, bool playing);
    // GUI thread: nothing on screen.
    void clearScreen();

    // Any thread.
    std::shared_ptr<const PlayerFrame> frameOnScreen() const;
    // Waits until the thread has taken up the last request and has nothing
    // left to render until present() takes frames off its queue.
    void waitUntilIdle();

private:
    struct Entry {
        std::shared_ptr<PlayerFrame> frame; // null: a landing on an empty item
        MediaTime time;
        std::uint64_t generation = 0;
        bool landing = false;
        MediaTime landingTime;
        // A frame of an overtaken scrub seek, shown until the new one lands.
        bool interim = false;
    };
    struct Job {
        std::uint64_t generation = 0;
        std::shared_ptr<const PlayerItem> item;
        std::stop_token stop;
        MediaTime time;
        bool landing = false;
        MediaTime landingTime;
        std::shared_ptr<PlayerFrame> buffer;
    };
    struct Landing {
        MediaTime pictureTime;
        MediaTime landingTime;
    };

    void run(std::stop_token quit);
    void adopt();
    void landOnFrameAtHand(std::deque<Entry> old, int oldDirection, MediaTime target, MediaTime before,
                           MediaTime after);
    std::optional<Job> plan() const;
    std::vector<std::pair<SourceTrack, MediaTime>> readersWanted() const;
    void enqueue(Entry entry);
    void releaseSpareBuffers();
    std::optional<MediaTime> nextFrameTime() const;
    std::int64_t queuedFrames() const;
    bool isDue(const Entry& entry, MediaTime t) const;
    std::shared_ptr<PlayerFrame> freeBuffer();
    void draw(Job& job);

    unsigned renderThreads_;
    RenderAheadBudget budget_;
    std::function<void()> wake_;

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    RenderRequest request_;
    std::uint64_t generation_ = 0; // of request_
    std::uint64_t adopted_ = 0;    // of the request the thread works on
    // The adopted request.
    std::shared_ptr<const PlayerItem> item_;
    std::stop_token stop_;
    FrameGrid grid_;
    std::int64_t framesAhead_ = 2; // while playing
    int direction_ = 1;
    bool scrubbing_ = false;         // the adopted request seeks within tolerances
    std::optional<Landing> landing_; // still to be rendered
    MediaTime cursor_;               // time of the last frame queued
    std::deque<Entry> queue_;        // in playing order
    std::shared_ptr<PlayerFrame> onScreen_;
    std::shared_ptr<const PlayerItem> onScreenItem_; // whose frame is on screen
    bool playing_ = false;
    std::optional<MediaTime> clockTime_; // at the last present()
    bool rendering_ = false;
    bool failed_ = false;
    std::exception_ptr failure_;
    std::vector<std::shared_ptr<PlayerFrame>> buffers_;
    RecentPlayerFrames recent_; // of item_

    FrameReaderPool readers_;
    // The rendering thread's own.
    std::unique_ptr<VideoFrameRenderer> renderer_;
    std::shared_ptr<const PlayerItem> rendererItem_;

    std::jthread thread_; // last: stopped and joined first
};

} // namespace norvo::media
