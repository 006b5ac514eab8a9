/*
 * Checks PendingMovies, which takes a list of movies, each with its path, the source it will have
 * once written and a render function taking a stop token, and renders them in turn on a thread of
 * its own. Callers can ask for each source at once and wait for a path to be written. A render's
 * exception reaches every waiter wrapped in PendingMovieFailure. A stop from the caller's token,
 * or destroying the object, cancels the render under way and those not yet begun.
 * PendingMovieMedia answers for pending paths from that list and hands every other path to the
 * media it wraps.
 */
#include "engine/build/PendingMovies.h"

#include "engine/build/PendingMovieMedia.h"
#include "engine/errors/VideoComposerError.h"
#include "media/jobs/Cancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A gate a render waits at until the test opens it or the render's stop
// fires (at most a few seconds).
class Gate {
public:
    void open() {
        {
            // The flag is set under the lock so that a pass() testing its predicate cannot miss
            // it; the notification follows once the lock is released.
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        // Recorded and announced before waiting, so waitUntilReached() learns the render has begun
        // while this call is still blocked.
        reached_ = true;
        changed_.notify_all();
        // This condition_variable_any overload wakes on open_, on a stop request or after 5 s; a
        // stop then becomes a CancellationError below, whereas a plain timeout lets the render
        // return normally.
        changed_.wait_for(lock, stop, 5s, [&] { return open_; });
        media::throwIfCancelled(stop);
    }
    void waitUntilReached() {
        std::unique_lock lock(mutex_);
        // Bounded at 5 s, so a render that never reaches the gate lets the test go on rather than
        // hang it.
        changed_.wait_for(lock, 5s, [&] { return reached_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
    bool reached_ = false;
};

VideoSource sourceOf(const fs::path& path, double width) {
    // Only the width varies, so the tests tell foretold sources apart by it; the height of 90, the
    // identity transform and the length of 2 are shared.
    return {{path, 0}, {width, 90, media::AffineTransform::identity()}, 2};
}

// What waiting for `path` throws: the failure a PendingMovieFailure carries,
// rethrown; nothing when the wait returns.
void waitAndUnwrap(const PendingMovies& pending, const fs::path& path, const std::stop_token& stop = {}) {
    try {
        pending.waitFor(path, stop);
    } catch (const PendingMovieFailure& failed) {
        std::rethrow_exception(failed.failure);
    }
}

TEST(PendingMovies, EachWaitEndsWhenItsMovieIsRenderedAndTheSourcesAreKnownBefore) {
    // Both gates are declared before the PendingMovies object, so they outlive it and its render
    // thread, which is joined when the object is destroyed.
    Gate first;
    Gate second;
    std::atomic<int> rendered = 0;
    const auto pending = PendingMovies::start({{"a.mp4", sourceOf("a.mp4", 160),
                                                [&](const std::stop_token& stop) {
                                                    first.pass(stop);
                                                    rendered = 1;
                                                }},
                                               {"b.mp4", sourceOf("b.mp4", 320),
                                                [&](const std::stop_token& stop) {
                                                    second.pass(stop);
                                                    rendered = 2;
                                                }}},
                                              {});
    ASSERT_NE(pending, nullptr);
    // Waiting until the first render is inside its gate shows that both sources are known while
    // neither movie has been written.
    first.waitUntilReached();
    EXPECT_EQ(pending->source("a.mp4")->geometry.width, 160);
    EXPECT_EQ(pending->source("b.mp4")->geometry.width, 320);
    EXPECT_FALSE(pending->source("c.mp4"));
    pending->waitFor("c.mp4", {}); // not one of them: no wait

    std::thread opener([&] {
        std::this_thread::sleep_for(50ms);
        first.open();
        std::this_thread::sleep_for(50ms);
        second.open();
    });
    // Returns only once b's render has set rendered to 2; the opener releases b 50 ms after a.
    pending->waitFor("b.mp4", {});
    EXPECT_EQ(rendered, 2);
    pending->waitFor("a.mp4", {});
    opener.join();
    EXPECT_EQ(pending->source("a.mp4")->geometry.width, 160); // still known once rendered
}

TEST(PendingMovies, AFailedRenderReachesItsWaitersAsItWasThrownAndTheNextOneStillRenders) {
    std::atomic<bool> secondRendered = false;
    const auto pending = PendingMovies::start(
        {{"a.mp4", sourceOf("a.mp4", 160),
          [](const std::stop_token&) { throw VideoComposerError::exportFailed("The disk is full."); }},
         {"b.mp4", sourceOf("b.mp4", 160), [&](const std::stop_token&) { secondRendered = true; }}},
        {});
    // Waited twice: the failure is kept for every later waiter, not handed only to the first.
    for (int k = 0; k < 2; ++k) {
        try {
            waitAndUnwrap(*pending, "a.mp4");
            ADD_FAILURE() << "the render failed";
        } catch (const VideoComposerError& error) {
            EXPECT_EQ(error, VideoComposerError::exportFailed("The disk is full."));
        }
    }
    waitAndUnwrap(*pending, "b.mp4");
    EXPECT_TRUE(secondRendered);
}

TEST(PendingMovies, StoppingEndsTheRenderUnderWayAndCancelsTheRest) {
    const struct {
        const char* what;
        bool byCaller; // the caller's stop token, or the object going
    } cases[] = {{"caller's stop", true}, {"object destroyed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::stop_source caller;
        Gate gate;
        std::atomic<bool> stopSeen = false;
        std::atomic<bool> secondStarted = false;
        auto pending = PendingMovies::start(
            {{"a.mp4", sourceOf("a.mp4", 160),
              [&](const std::stop_token& stop) {
                  try {
                      gate.pass(stop);
                  } catch (const media::CancellationError&) {
                      stopSeen = true;
                      throw;
                  }
              }},
             {"b.mp4", sourceOf("b.mp4", 160), [&](const std::stop_token&) { secondStarted = true; }}},
            caller.get_token());
        gate.waitUntilReached();
        // With the caller's stop, a's wait sees the CancellationError its render threw and b's
        // wait sees b cancelled before it began; in the other case only destroying the object
        // stops the render.
        if (c.byCaller) {
            caller.request_stop();
            EXPECT_THROW(waitAndUnwrap(*pending, "a.mp4"), media::CancellationError);
            EXPECT_THROW(waitAndUnwrap(*pending, "b.mp4"), media::CancellationError);
        }
        pending.reset(); // joins the thread
        // True in both cases: the gate's wait was ended by the stop, not by its 5 s timeout, which
        // would have returned without throwing.
        EXPECT_TRUE(stopSeen);
        EXPECT_FALSE(secondStarted);
    }
}

TEST(PendingMovies, AWaitEndsWhenTheWaitersOwnStopFires) {
    Gate gate;
    const auto pending = PendingMovies::start(
        {{"a.mp4", sourceOf("a.mp4", 160), [&](const std::stop_token& stop) { gate.pass(stop); }}}, {});
    std::stop_source waiter;
    std::thread stopper([&] {
        gate.waitUntilReached();
        waiter.request_stop();
    });
    // Only this waiter's token fires; the render goes on, as the normal return of the later wait
    // once the gate opens shows.
    EXPECT_THROW(pending->waitFor("a.mp4", waiter.get_token()), media::CancellationError);
    stopper.join();
    gate.open();
    pending->waitFor("a.mp4", {});
}

TEST(PendingMovies, NothingToRenderStartsNothing) {
    // An empty list gives a null pointer, so a caller must check the result before using it.
    EXPECT_EQ(PendingMovies::start({}, {}), nullptr);
}

// Media that answer every question themselves and record what they are asked
// to prefetch.
class RecordingMedia final : public BuildMedia {
public:
    mutable std::vector<fs::path> prefetched;

    bool exists(const std::string& path) const override { return path == "on-disk.mp4"; }
    VideoSource video(const fs::path& file, const std::stop_token&) const override {
        return sourceOf(file, 1920);
    }
    std::optional<LoadedAudio> sound(const std::string&, const std::stop_token&) const override {
        return std::nullopt;
    }
    LoadedAudio audio(const std::string& path, const std::stop_token&) const override {
        throw VideoComposerError::unsupported(path);
    }
    void prefetch(const std::vector<fs::path>& videos, const std::vector<std::string>&,
                  const std::stop_token&) const override {
        prefetched = videos;
    }
    fs::path sceneStill(const Scene& scene, const PhotoStill&, const std::stop_token&) const override {
        return scene.path;
    }
    fs::path overlayStill(const Scene& scene, double, FrameRate, const fs::path&,
                          const std::stop_token&) const override {
        return scene.path;
    }
};

TEST(PendingMovieMedia, PendingMoviesExistAsForetoldAndOtherFilesAreAskedOfTheFiles) {
    Gate never;
    const auto pending = PendingMovies::start(
        {{"proxy.mp4", sourceOf("proxy.mp4", 108), [&](const std::stop_token& stop) { never.pass(stop); }}},
        {});
    const RecordingMedia files;
    const PendingMovieMedia media(*pending, files);

    EXPECT_TRUE(media.exists("proxy.mp4"));
    EXPECT_TRUE(media.exists("on-disk.mp4"));
    EXPECT_FALSE(media.exists("gone.mp4"));
    // A pending path answers with its foretold source (width 108); any other goes to the wrapped
    // media (width 1920).
    EXPECT_EQ(media.video("proxy.mp4", {}).geometry.width, 108);
    EXPECT_EQ(media.video("on-disk.mp4", {}).geometry.width, 1920);

    // The pending one is not opened ahead: it is not there yet.
    media.prefetch({"proxy.mp4", "on-disk.mp4"}, {}, {});
    EXPECT_EQ(files.prefetched, std::vector<fs::path>{"on-disk.mp4"});
}

} // namespace
} // namespace norvo::engine
