/*
 * Checks BuildAhead, which takes a render plan, a stills folder, a caller's stop token and a
 * BuildMedia, writes each photo scene's still in scene order and then prefetches the video files.
 * The work runs while the test thread continues, until wait() or destruction. ScriptedMedia
 * answers every media query with fixed values and records each call under one mutex, signalling
 * when a still is asked for, so a test can stop the work at a known point. The tests show that a
 * failing still does not escape and that a stop before or during a still skips the prefetch.
 */
#include "engine/build/BuildAhead.h"

#include "engine/errors/VideoComposerError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Media facts for any path. Each still asked for is recorded; a still can be
// made to fail, or to block until its stop token fires (at most a few seconds).
class ScriptedMedia final : public BuildMedia {
public:
    bool blockStills = false;
    std::string failingStill;

    bool exists(const std::string&) const override { return true; }
    VideoSource video(const fs::path& file, const std::stop_token&) const override {
        return {{file, 0}, {1920, 1080, media::AffineTransform::identity()}, 4};
    }
    std::optional<LoadedAudio> sound(const std::string& path, const std::stop_token&) const override {
        return LoadedAudio{{path, 1}, 4};
    }
    LoadedAudio audio(const std::string& path, const std::stop_token& stop) const override {
        return *sound(path, stop);
    }
    void prefetch(const std::vector<fs::path>& videos, const std::vector<std::string>&,
                  const std::stop_token&) const override {
        const std::lock_guard lock(mutex_);
        prefetched_ = videos;
    }
    // Records the path and wakes waitForFirstStill. With blockStills set, it waits on a local
    // condition variable whose predicate is always false, so only the stop token or the 5 s limit
    // ends the wait. The lock is released while waiting, so the other accessors stay callable.
    fs::path sceneStill(const Scene& scene, const PhotoStill&, const std::stop_token& stop) const override {
        std::unique_lock lock(mutex_);
        stills_.push_back(scene.path);
        asked_.notify_all();
        if (blockStills) {
            std::condition_variable_any stopped;
            stopped.wait_for(lock, stop, 5s, [] { return false; });
            stopSeen_ = stop.stop_requested();
        }
        if (scene.path == failingStill) throw VideoComposerError::unsupported(scene.path);
        return scene.path;
    }
    fs::path overlayStill(const Scene& scene, double, FrameRate, const fs::path&,
                          const std::stop_token&) const override {
        return scene.path;
    }

    void waitForFirstStill() const {
        std::unique_lock lock(mutex_);
        asked_.wait_for(lock, 5s, [&] { return !stills_.empty(); });
    }
    std::vector<std::string> stills() const {
        const std::lock_guard lock(mutex_);
        return stills_;
    }
    std::vector<fs::path> prefetched() const {
        const std::lock_guard lock(mutex_);
        return prefetched_;
    }
    bool stopSeen() const {
        const std::lock_guard lock(mutex_);
        return stopSeen_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable asked_;
    // These are mutable because the BuildMedia overrides are const; mutex_ guards all of them.
    mutable std::vector<std::string> stills_;
    mutable std::vector<fs::path> prefetched_;
    mutable bool stopSeen_ = false;
};

Scene photoSceneOf(const std::string& path) {
    Scene scene;
    scene.path = path;
    scene.kind = MediaKind::image;
    return scene;
}

FramblyProject threePhotosAndAClip() {
    FramblyProject project;
    project.scenes = {photoSceneOf("a.jpg"), photoSceneOf("b.jpg"), photoSceneOf("c.jpg")};
    Scene clip;
    clip.path = "clip.mp4";
    clip.sourceDuration = 4;
    project.scenes.push_back(clip);
    return project;
}

TEST(BuildAhead, WritesEveryPhotosStillThenLearnsTheFilesAndThrowsNothing) {
    ScriptedMedia media;
    // The thrown error does not escape wait(), and the stills after it are still written.
    media.failingStill = "a.jpg"; // met again, and thrown, by the build
    BuildAhead ahead(RenderPlan::asIs(threePhotosAndAClip()), "stills", {}, media);
    ahead.wait();
    EXPECT_EQ(media.stills(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    // Only the video clip is prefetched; photo scenes are not.
    EXPECT_EQ(media.prefetched(), std::vector<fs::path>{"clip.mp4"});
}

TEST(BuildAhead, StopsAtTheStillBeingWritten) {
    enum class Stop { callerBefore, callerDuring, destroyedDuring };
    // callerBefore stops before any still is asked for. callerDuring stops the token while the
    // first still blocks. destroyedDuring leaves the scope, so the destructor itself must end the
    // blocked still.
    for (const Stop how : {Stop::callerBefore, Stop::callerDuring, Stop::destroyedDuring}) {
        SCOPED_TRACE(static_cast<int>(how));
        ScriptedMedia media;
        media.blockStills = true;
        std::stop_source caller;
        if (how == Stop::callerBefore) caller.request_stop();
        {
            BuildAhead ahead(RenderPlan::asIs(threePhotosAndAClip()), "stills", caller.get_token(), media);
            if (how != Stop::callerBefore) media.waitForFirstStill();
            if (how == Stop::callerDuring) {
                caller.request_stop();
                ahead.wait();
            }
        }
        // A stop before starting asks for no still. A stop during a still ends at that still, and
        // neither kind of stop reaches the prefetch.
        EXPECT_EQ(media.stills().size(), how == Stop::callerBefore ? 0u : 1u);
        EXPECT_EQ(media.stopSeen(), how != Stop::callerBefore);
        EXPECT_TRUE(media.prefetched().empty());
    }
}

} // namespace
} // namespace norvo::engine
