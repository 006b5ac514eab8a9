/*
 * Checks Player against a fake clock and readers that paint their pictures on demand, so each test
 * can step time by hand, count every source read and hold reads mid-render. The fixture records
 * the time of each frame shown through frameChanged in shownTimes. settle alternates waiting for
 * the render-ahead work with running the ticks the clock asks for, and advance moves the clock
 * only after settling. Tests combine load, seek and advance to check which frames show, which are
 * read again, what seek handlers report and where the time ends. A fake audio output pulls
 * rendered sound by hand to check that sound paces the time and matches an AudioRenderer mix.
 */
#include "media/playback/Player.h"
#include "media/audio/AudioRenderer.h"

#include "support/FakePlayerClock.h"
#include "support/MediaFixtures.h"
#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace norvo::media;
using norvo::RGBAColor;
using norvo::testing::at;
using norvo::testing::FakePlayerClock;
using norvo::testing::fps;
using norvo::testing::frame;
using namespace std::chrono_literals;

namespace {

// A little more than 1/30 s, so that n steps always reach frame n.
constexpr std::chrono::nanoseconds frameStep(33'333'334);

// Pictures painted on demand: red counts the source frame, green names the
// file by its first letter. A closed gate holds every read until it opens or
// lets a number of reads through.
struct Sources {
    // Guards every field below; changed is always notified under it, so the predicate waits see a
    // consistent state.
    std::mutex mutex;
    // Notified on each open, on each read reaching the gate, on each read passing it and on each
    // openGate, so every waiting predicate is rechecked.
    std::condition_variable changed;
    // A positive count falls by one per read passed, so openGate(1) lets exactly one read through
    // and holds the next at zero again.
    int permits = -1; // reads let through; -1: all
    // Reads blocked at the gate right now: raised before the wait and lowered after it, which is
    // what waitUntilHeld looks for.
    int waiting = 0;
    // Filled only once a read passes the gate, so a held read is not yet counted here.
    std::vector<MediaTime> reads; // source times asked for
    bool failOpening = false;
    std::vector<char> opened; // the file tags of the readers opened, in order

    // Called from the reader factory, possibly on the opening-ahead thread, so the notify is what
    // wakes waitUntilOpened.
    void countOpen(char tag) {
        const std::lock_guard lock(mutex);
        opened.push_back(tag);
        changed.notify_all();
    }
    std::vector<char> openedSoFar() {
        const std::lock_guard lock(mutex);
        return opened;
    }
    // Waits until `count` readers were opened (for opening ahead, which runs
    // on a thread of its own); false after five seconds.
    bool waitUntilOpened(std::size_t count) {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns the predicate's value at the timeout, hence false if
        // fewer readers opened within five seconds.
        return changed.wait_for(lock, 5s, [&] { return opened.size() >= count; });
    }

    // How often `time` was read since the first `from` reads.
    long readsOf(MediaTime time, std::size_t from = 0) {
        const std::lock_guard lock(mutex);
        // Callers take `from` from readCount() before the step they measure, so only that step's
        // reads count; `from` must not exceed the reads so far.
        return std::count(reads.begin() + static_cast<std::ptrdiff_t>(from), reads.end(), time);
    }
    std::size_t readCount() {
        const std::lock_guard lock(mutex);
        return reads.size();
    }

    // Reads already past the gate are unaffected; only reads arriving from now on wait.
    void closeGate() {
        const std::lock_guard lock(mutex);
        permits = 0;
    }
    void openGate(int reads = -1) {
        const std::lock_guard lock(mutex);
        permits = reads;
        changed.notify_all();
    }
    // Waits until a read is held at the gate, after `readsBefore` reads.
    void waitUntilHeld(std::size_t readsBefore = 0) {
        std::unique_lock lock(mutex);
        // With readsBefore set to a count taken while one read was held, this waits until that
        // read is recorded and the next one is held.
        changed.wait(lock, [&] { return waiting > 0 && reads.size() >= readsBefore; });
    }
};

// A reader whose pictures encode their source time and file tag, so tests can tell which frame and
// which file reached the screen.
class PaintedReader : public VideoFrameReader {
public:
    PaintedReader(Sources& sources, char tag) : sources_(sources), tag_(tag) {}
    const QImage* frameAt(MediaTime sourceTime) override {
        {
            std::unique_lock lock(sources_.mutex);
            ++sources_.waiting;
            sources_.changed.notify_all();
            // Any nonzero count passes: -1 lets every read through, a positive count lets that
            // many through.
            sources_.changed.wait(lock, [this] { return sources_.permits != 0; });
            if (sources_.permits > 0) --sources_.permits;
            --sources_.waiting;
            sources_.reads.push_back(sourceTime);
            sources_.changed.notify_all();
        }
        // The frame the time falls in at fps frames per second, truncated: with 30, 2.01 s gives
        // 60.3 and so 60.
        const int index = static_cast<int>(sourceTime.value() * fps / sourceTime.timescale());
        picture_ = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
        // Red wraps at 256 to stay within a colour channel; green carries the tag's character
        // code, which tests compare against 'B'.
        picture_.fill(QColor(index % 256, tag_, 0));
        // Points into this reader's member image, which the next frameAt on this reader repaints.
        return &picture_;
    }

private:
    Sources& sources_;
    char tag_;
    QImage picture_;
};

// A video item of one clip filling a 4 × 4 canvas at 30 frames per second.
std::shared_ptr<const PlayerItem> videoItem(const std::string& file, double seconds) {
    // The clip takes its file's first `seconds` from source time zero and sits at zero; one
    // instruction covers the whole range with a black background and a single layer for this
    // track.
    auto item = std::make_shared<PlayerItem>();
    const MediaTimeRange range{MediaTime::zero(), at(seconds)};
    CompositionTrack& track = item->composition.addTrack(MediaType::video);
    track.insertTimeRange(range, {file, 0}, MediaTime::zero());
    item->videoComposition.renderSize = {4, 4};
    item->videoComposition.frameDuration = MediaTime(1, fps);
    item->videoComposition.instructions.push_back(
        {range, RGBAColor::black(), {LayerInstruction::forTrack(track.trackID())}});
    return item;
}

// Clips one after the other on one track, each `seconds` long.
std::shared_ptr<const PlayerItem> sequenceItem(const std::string& files, double seconds) {
    auto item = std::make_shared<PlayerItem>();
    CompositionTrack& track = item->composition.addTrack(MediaType::video);
    // Clip i takes the first `seconds` of its file and starts at i × seconds: for "AB" and 3, A
    // covers 0–3 s and B covers 3–6 s.
    for (std::size_t i = 0; i < files.size(); ++i)
        track.insertTimeRange({MediaTime::zero(), at(seconds)}, {std::string(1, files[i]), 0},
                              at(seconds * static_cast<double>(i)));
    // One instruction spans every clip, so the single layer draws whichever clip is under the
    // time.
    const MediaTimeRange whole{MediaTime::zero(), at(seconds * static_cast<double>(files.size()))};
    item->videoComposition.renderSize = {4, 4};
    item->videoComposition.frameDuration = MediaTime(1, fps);
    item->videoComposition.instructions.push_back(
        {whole, RGBAColor::black(), {LayerInstruction::forTrack(track.trackID())}});
    return item;
}

// A player without sound on a fake clock, reading painted pictures.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        // Records the time of each frame shown; a change that leaves no frame adds nothing.
        QObject::connect(&player, &Player::frameChanged, [this] {
            if (const auto shown = player.currentFrame()) shownTimes.push_back(shown->time);
        });
    }

    PlayerOptions options() {
        // Built fresh on each call; the clock is the fixture's own, so the tests drive the time
        // the player sees.
        PlayerOptions o;
        o.clock = clock;
        // Returns no output, which gives a player without sound.
        o.audioOutput = [] { return std::unique_ptr<PlayerAudioOutput>(); };
        // The stop token goes unused; the factory throws when failOpening is set, and otherwise
        // counts the open and tags the reader with the first character of the file name.
        o.openReaders = [this](std::stop_token) -> VideoFrameReaderFactory {
            return [this](const SourceTrack& source) {
                if (sources.failOpening) throw std::runtime_error("The clip cannot be read.");
                sources.countOpen(source.file.string().front());
                return std::make_unique<PaintedReader>(sources, source.file.string().front());
            };
        };
        o.renderThreads = 1;
        return o;
    }

    // Lets the render-ahead thread finish and runs the ticks it asks for.
    void settle() {
        // At most 1000 rounds; it returns as soon as a round runs no tick, and FAIL ends only this
        // function.
        for (int i = 0; i < 1000; ++i) {
            player.waitUntilRenderedAhead();
            if (!clock->runRequestedTick()) return;
        }
        FAIL() << "the player never settles";
    }
    // Moves the clock on in steps, each once the frames ahead are rendered.
    void advance(std::chrono::nanoseconds step, int steps) {
        // Settling before each step means every step finds the frames ahead already rendered; the
        // last settle runs the ticks the final step asked for.
        for (int i = 0; i < steps; ++i) {
            settle();
            clock->advance(step);
        }
        settle();
    }
    void load(std::shared_ptr<const PlayerItem> item) {
        player.replaceCurrentItem(std::move(item));
        settle();
    }
    std::vector<bool> seekAndSettle(MediaTime time, MediaTime before, MediaTime after) {
        std::vector<bool> results;
        // The handler writes to a local vector, and the result counts only the calls made by the
        // time things settle: {true} means exactly one call, reporting a finished seek.
        player.seek(time, before, after, [&results](bool finished) { results.push_back(finished); });
        settle();
        return results;
    }
    MediaTime frameOnScreen() {
        // -1/1 stands for no frame, since it differs from any frame time in these items.
        return player.currentFrame() ? player.currentFrame()->time : MediaTime(-1, 1);
    }

    // Declared before player because player's initializer calls options(), which copies clock and
    // captures sources.
    std::shared_ptr<FakePlayerClock> clock = std::make_shared<FakePlayerClock>();
    Sources sources;
    Player player{options()};
    std::vector<MediaTime> shownTimes;
};

TEST_F(PlayerTest, FiveSecondsOnTheFakeClockShowEveryFrameAtItsTimeAndEndAtFive) {
    load(videoItem("A", 5));
    int observed = 0;
    player.addPeriodicTimeObserver(MediaTime(1, 20), [&](MediaTime) { ++observed; });
    EXPECT_FALSE(player.isClockedByAudio());
    EXPECT_EQ(player.itemDuration(), at(5));
    ASSERT_EQ(shownTimes, std::vector<MediaTime>{frame(0)});

    player.play();
    std::vector<MediaTime> timesAtFrames;
    // 150 steps of just over 1/30 s add up to 5.0000001 s, past the item's end.
    for (int k = 1; k <= 5 * fps; ++k) {
        advance(frameStep, 1);
        timesAtFrames.push_back(player.currentTime());
    }

    std::vector<MediaTime> expected;
    for (int k = 0; k < 5 * fps; ++k)
        expected.push_back(frame(k));
    EXPECT_EQ(shownTimes, expected);
    for (int k = 1; k < 5 * fps; ++k) // each frame goes up at the tick its time is reached
        EXPECT_NEAR(timesAtFrames[static_cast<std::size_t>(k - 1)].seconds(), k / 30.0, 1e-6) << k;
    EXPECT_EQ(player.currentTime(), at(5));
    EXPECT_EQ(player.rate(), 0);
    EXPECT_FALSE(clock->isTicking());
    // 149 leaves out frame 0, which was already on screen from the load.
    EXPECT_EQ(player.statistics().framesDelivered, 5 * fps - 1);
    EXPECT_EQ(player.statistics().framesDropped, 0);
    EXPECT_EQ(observed, 1 + 99 + 1); // play, every 1/20 s before 5 s, the end
}

TEST_F(PlayerTest, PauseHoldsTheTimeAndFrameAndPlayGoesOnFromThere) {
    load(videoItem("A", 5));
    player.play();
    // 30 steps come to 1.00000002 s, so frame 30 is up when pausing.
    advance(frameStep, 30);
    player.pause();
    const MediaTime paused = player.currentTime();
    EXPECT_NEAR(paused.seconds(), 1.0, 1e-6);
    advance(frameStep, 30);
    EXPECT_EQ(player.currentTime(), paused);
    EXPECT_EQ(frameOnScreen(), frame(30));
    EXPECT_FALSE(clock->isTicking());

    player.play();
    advance(frameStep, 3);
    // Three steps on from frame 30 at 1 s reach frame 33.
    EXPECT_EQ(frameOnScreen(), frame(33));
    EXPECT_EQ(player.statistics().framesDropped, 0);
}

// 2.01 s is no frame start, so an exact seek renders a picture at that time itself.
TEST_F(PlayerTest, ExactSeekShowsThePictureAtExactlyItsTime) {
    load(videoItem("A", 5));
    std::vector<bool> results;
    player.seek(at(2.01), MediaTime::zero(), MediaTime::zero(),
                [&](bool finished) { results.push_back(finished); });
    EXPECT_EQ(player.currentTime(), at(2.01)); // at once, before the frame is ready
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(frameOnScreen(), at(2.01));
    EXPECT_EQ(player.currentTime(), at(2.01));

    // Beyond the end: the time is the end, the picture the last frame's.
    EXPECT_EQ(seekAndSettle(at(9), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    EXPECT_EQ(player.currentTime(), at(5));
    // The last frame starts at 149/30 s, before the 5 s end the time is clamped to.
    EXPECT_EQ(frameOnScreen(), frame(149));
    EXPECT_EQ(seekAndSettle(at(-1), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
    EXPECT_EQ(frameOnScreen(), MediaTime::zero());
}

TEST_F(PlayerTest, TolerantSeekLandsOnAFrameAtHandOrTheNearestFrameStart) {
    load(videoItem("A", 5));
    ASSERT_EQ(seekAndSettle(at(2), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    const MediaTime oneFrame(1, fps);
    struct Case {
        double target;
        MediaTime tolerance;
        bool renders;
        MediaTime landing;
    };
    for (const Case& c : {
             // After landing at 2 s, frame 60 is on screen; 2.01 s lies within one frame of it,
             // and 2.04 s lies within one frame of frame 61 at 2.0333 s, which was rendered ahead.
             Case{2.01, oneFrame, false, frame(60)},         // the frame on screen
             Case{2.04, oneFrame, false, frame(61)},         // the frame rendered ahead
             Case{3.01, oneFrame, true, frame(90)},          // the nearest frame start
             Case{3.51, MediaTime(1, 1000), true, at(3.51)}, // no frame start that near
         }) {
        const std::size_t reads = sources.readCount();
        EXPECT_EQ(seekAndSettle(at(c.target), c.tolerance, c.tolerance), std::vector<bool>{true}) << c.target;
        EXPECT_EQ(sources.readsOf(c.landing, reads), c.renders ? 1 : 0) << c.target;
        EXPECT_EQ(player.currentTime(), c.landing) << c.target;
        EXPECT_EQ(frameOnScreen(), c.landing) << c.target;
    }
    // An exact seek takes a frame rendered ahead only at exactly its time.
    for (const MediaTime target : {frame(106), frame(107) + MediaTime(1, 600)}) {
        const std::size_t reads = sources.readCount();
        EXPECT_EQ(seekAndSettle(target, MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
        EXPECT_EQ(sources.readsOf(target, reads), target == frame(106) ? 0 : 1);
        EXPECT_EQ(frameOnScreen(), target);
    }
}

TEST_F(PlayerTest, SeeksAndPlayOverFramesRenderedLatelyDoNotRenderThemAgain) {
    load(videoItem("A", 5));
    player.play();
    advance(frameStep, 30);
    player.pause();
    settle();
    const std::size_t reads = sources.readCount();
    // Back over frames played a moment ago, exactly and within a frame.
    EXPECT_EQ(seekAndSettle(frame(10), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    EXPECT_EQ(frameOnScreen(), frame(10));
    // 0.51 s lies within one frame of frame 15 at 0.5 s, already rendered while playing.
    EXPECT_EQ(seekAndSettle(at(0.51), MediaTime(1, fps), MediaTime(1, fps)), std::vector<bool>{true});
    EXPECT_EQ(frameOnScreen(), frame(15));
    // Playing them again shows them as they were.
    shownTimes.clear();
    player.play();
    advance(frameStep, 5);
    player.pause();
    settle();
    // Five steps from frame 15 show frames 16 to 20, and the unchanged read count shows they came
    // from frames kept after playing.
    EXPECT_EQ(shownTimes, (std::vector<MediaTime>{frame(16), frame(17), frame(18), frame(19), frame(20)}));
    EXPECT_EQ(sources.readCount(), reads);

    // A new item has none of them, even over the same clip.
    load(videoItem("A", 5));
    const std::size_t before = sources.readCount();
    EXPECT_EQ(seekAndSettle(frame(10), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    // The same clip in a new item reads frame(10) once more.
    EXPECT_EQ(sources.readsOf(frame(10), before), 1);
}

TEST_F(PlayerTest, WithoutARecentFramesBudgetEverySeekRenders) {
    PlayerOptions o = options();
    // With no byte budget for recent frames, the second seek to frame 10 must read it again.
    o.recentFramesBytes = 0;
    Player unkept(o);
    unkept.replaceCurrentItem(videoItem("A", 5));
    // The fixture's settle drives only the fixture's player, so this repeats it for the second
    // one.
    const auto settleUnkept = [&] {
        for (int i = 0; i < 1000; ++i) {
            unkept.waitUntilRenderedAhead();
            if (!clock->runRequestedTick()) return;
        }
    };
    settleUnkept();
    for (const int index : {10, 20, 10}) {
        unkept.seek(frame(index), MediaTime::zero(), MediaTime::zero());
        settleUnkept();
    }
    // Frame 10 is read once per seek to it: two of the three seeks.
    EXPECT_EQ(sources.readsOf(frame(10)), 2);
}

TEST_F(PlayerTest, ANewSeekEndsThePendingOneAndACancelLeavesTheLandingAlone) {
    load(videoItem("A", 5));
    sources.closeGate();
    std::vector<std::pair<int, bool>> results;
    player.seek(at(1), MediaTime::zero(), MediaTime::zero(),
                [&](bool done) { results.emplace_back(1, done); });
    // The gate is closed, so the read for 1 s stays held while a second seek arrives.
    sources.waitUntilHeld(); // the frame at 1 s is being rendered
    const std::size_t reads = sources.readCount();
    player.seek(at(3), MediaTime::zero(), MediaTime::zero(),
                [&](bool done) { results.emplace_back(3, done); });
    // The time moves to the new target at once, before any frame for it is read.
    EXPECT_EQ(player.currentTime(), at(3));
    sources.openGate(1);
    // `reads` was taken while the 1 s read was held, so reads + 1 means that read finished and the
    // 3 s read now waits.
    sources.waitUntilHeld(reads + 1); // the frame at 1 s is done; the one at 3 s waits
    while (clock->runRequestedTick()) {
    }
    // The overtaken exact seek lands nothing, and its frame never shows.
    EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(frameOnScreen(), MediaTime::zero());
    EXPECT_EQ(player.currentTime(), at(3));
    sources.openGate();
    settle();
    EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{1, false}, {3, true}}));
    EXPECT_EQ(frameOnScreen(), at(3));

    results.clear();
    sources.closeGate();
    player.seek(at(4), MediaTime::zero(), MediaTime::zero(),
                [&](bool done) { results.emplace_back(4, done); });
    sources.waitUntilHeld();
    // Cancelling while the 4 s read is held reports false, yet the read still lands, as the checks
    // below show.
    player.cancelPendingSeeks();
    sources.openGate();
    settle();
    EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{4, false}}));
    EXPECT_EQ(frameOnScreen(), at(4));
    EXPECT_EQ(player.currentTime(), at(4));
}

TEST_F(PlayerTest, ScrubbingWhileAFrameRendersKeepsOnlyTheLatestSeek) {
    load(videoItem("A", 5));
    sources.closeGate();
    std::vector<bool> results;
    player.seek(at(1), MediaTime::zero(), MediaTime::zero(), [&](bool done) { results.push_back(done); });
    sources.waitUntilHeld();
    // Twenty tolerant seeks from 1.05 s to 2.0 s arrive while the first read is held; only the
    // last, at 1 + 20 × 0.05 = 2 s, should finish.
    for (int k = 1; k <= 20; ++k)
        player.seek(at(1 + k * 0.05), MediaTime(1, fps), MediaTime(1, fps),
                    [&](bool done) { results.push_back(done); });
    const std::size_t reads = sources.readCount();
    sources.openGate();
    settle();
    EXPECT_EQ(std::count(results.begin(), results.end(), true), 1);
    EXPECT_EQ(results.size(), 21u);
    EXPECT_TRUE(results.back());
    EXPECT_EQ(frameOnScreen(), at(2));
    // The held frame, then the last seek's frame and one ahead.
    EXPECT_EQ(sources.readCount() - reads, 3u);

    // While the hand moves on, an overtaken scrub's frame shows until the
    // newest seek lands.
    sources.closeGate();
    player.seek(at(3), MediaTime(1, fps), MediaTime(1, fps));
    sources.waitUntilHeld();
    const std::size_t held = sources.readCount();
    player.seek(at(4), MediaTime(1, fps), MediaTime(1, fps));
    sources.openGate(1);
    sources.waitUntilHeld(held + 1); // the frame at 3 s is done; the one at 4 s waits
    while (clock->runRequestedTick()) {
    }
    // The tolerant seek to 3 s was overtaken, yet its frame shows while the 4 s read is still
    // held.
    EXPECT_EQ(frameOnScreen(), at(3));
    sources.openGate();
    settle();
    EXPECT_EQ(frameOnScreen(), at(4));
}

TEST_F(PlayerTest, PlaysBackwardsToTheStart) {
    load(videoItem("A", 5));
    EXPECT_TRUE(player.canPlayReverse());
    // Of these rates only -1 is accepted here; 0.5 and 2 throw.
    EXPECT_THROW(player.setRate(0.5), std::invalid_argument);
    EXPECT_THROW(player.setRate(2), std::invalid_argument);
    ASSERT_EQ(seekAndSettle(at(1), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    shownTimes.clear();
    player.setRate(-1);
    EXPECT_EQ(player.rate(), -1);
    advance(frameStep, 10);
    EXPECT_NEAR(player.currentTime().seconds(), 1 - 10 / 30.0, 1e-6);
    std::vector<MediaTime> expected;
    // Ten steps back from 1 s show frames 29 down to 20, and the time ends near 1 − 10/30 s.
    for (int k = 29; k >= 20; --k)
        expected.push_back(frame(k));
    EXPECT_EQ(shownTimes, expected);

    // 25 more steps take the time past zero, so playback stops there with rate 0 and frame 0 on
    // screen.
    advance(frameStep, 25);
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
    EXPECT_EQ(player.rate(), 0);
    EXPECT_EQ(frameOnScreen(), frame(0));
    EXPECT_EQ(player.statistics().framesDropped, 0);

    player.replaceCurrentItem(std::make_shared<PlayerItem>()); // nothing to play
    EXPECT_FALSE(player.canPlayReverse());
    player.setRate(-1);
    // With nothing to play backwards, setRate(-1) leaves the rate at 0.
    EXPECT_EQ(player.rate(), 0);
}

TEST_F(PlayerTest, TimeObserverFiresEveryTwentiethOfASecondWhilePlaying) {
    std::vector<MediaTime> times;
    load(videoItem("A", 5));
    player.addPeriodicTimeObserver(MediaTime(1, 20), [&](MediaTime t) { times.push_back(t); });
    advance(10ms, 100);
    EXPECT_TRUE(times.empty()); // paused: no periodic calls

    player.play();
    // 100 steps of 10 ms take playing to 1 s: one call at play (time 0), twenty at 0.05 s to 1.0
    // s, and one at pause, 22 in all.
    advance(10ms, 100);
    player.pause();
    settle();
    ASSERT_EQ(times.size(), 1u + 20 + 1); // play, every 1/20 s, pause
    EXPECT_EQ(times.front(), MediaTime::zero());
    for (std::size_t i = 1; i <= 20; ++i)
        EXPECT_NEAR(times[i].seconds(), 0.05 * static_cast<double>(i), 1e-9) << i;
    EXPECT_NEAR(times.back().seconds(), 1.0, 1e-9);
    // A zero interval is refused.
    EXPECT_THROW(player.addPeriodicTimeObserver(MediaTime::zero(), [](MediaTime) {}), std::invalid_argument);
}

TEST_F(PlayerTest, ReplacingTheItemAndSeekingResumesThereOnTheNewItem) {
    load(videoItem("A", 5));
    player.play();
    // 45 steps come to 1.5 s.
    advance(frameStep, 45);
    const MediaTime resume = player.currentTime();

    player.replaceCurrentItem(videoItem("B", 4));
    // Waiting only for the render-ahead work, without running ticks, leaves A's frame on screen
    // while B's first frame is ready.
    player.waitUntilRenderedAhead(); // B's first frame is ready; A's is still on screen
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
    EXPECT_EQ(player.itemDuration(), at(4));
    std::vector<bool> results;
    player.seek(resume, MediaTime::zero(), MediaTime::zero(), [&](bool done) { results.push_back(done); });
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(player.currentTime(), resume);
    ASSERT_TRUE(player.currentFrame());
    EXPECT_EQ(player.currentFrame()->time, resume);
    EXPECT_EQ(QColor(player.currentFrame()->image.pixel(1, 1)).green(), 'B');
    EXPECT_EQ(player.rate(), 1); // still playing, on from the resume time
    advance(frameStep, 3);
    // Three steps on from 1.5 s (frame 45) reach frame 48, still painted from B.
    EXPECT_EQ(frameOnScreen(), frame(48));
    EXPECT_EQ(QColor(player.currentFrame()->image.pixel(1, 1)).green(), 'B');

    player.replaceCurrentItem(nullptr);
    EXPECT_FALSE(player.currentFrame());
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
    // With no item, a seek reports false.
    EXPECT_EQ(seekAndSettle(at(1), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{false});
}

TEST_F(PlayerTest, SourcesStayOpenAcrossItemsAndTheNextSceneIsOpenedAhead) {
    load(sequenceItem("AB", 3));
    // Loading the two-clip item opens only A, the clip under the time.
    ASSERT_EQ(sources.openedSoFar(), std::vector<char>{'A'});
    // Within a second of the cut, the next scene's source opens ahead.
    ASSERT_EQ(seekAndSettle(at(2.5), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    ASSERT_TRUE(sources.waitUntilOpened(2));
    EXPECT_EQ(sources.openedSoFar(), (std::vector<char>{'A', 'B'}));
    ASSERT_EQ(seekAndSettle(at(3.5), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    EXPECT_EQ(QColor(player.currentFrame()->image.pixel(1, 1)).green(), 'B');

    // An edit makes a new item over the same clips: nothing opens again.
    load(sequenceItem("AB", 3));
    ASSERT_EQ(seekAndSettle(at(1), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    ASSERT_EQ(seekAndSettle(at(4), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    // The new item over the same files opens nothing, so the list still holds one A and one B.
    EXPECT_EQ(sources.openedSoFar(), (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(QColor(player.currentFrame()->image.pixel(1, 1)).green(), 'B');
}

TEST_F(PlayerTest, PlayingAtTheEndStopsAtOnceAndAFailedItemPauses) {
    load(videoItem("A", 2));
    ASSERT_EQ(seekAndSettle(at(1.9), MediaTime::zero(), MediaTime::zero()), std::vector<bool>{true});
    player.play();
    // From 1.9 s, ten steps pass the 2 s end: playback stops at the end with frame 59, the last
    // one, on screen.
    advance(frameStep, 10);
    EXPECT_EQ(player.currentTime(), at(2));
    EXPECT_EQ(player.rate(), 0);
    EXPECT_EQ(frameOnScreen(), frame(59));
    // Playing again at the end stops at once, without moving the time.
    player.play();
    advance(frameStep, 1);
    EXPECT_EQ(player.rate(), 0);
    EXPECT_EQ(player.currentTime(), at(2));

    QStringList failures;
    QObject::connect(&player, &Player::failed, [&](const std::exception_ptr& error) {
        try {
            // failed carries an exception_ptr; rethrowing it is the only way to read its message.
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            failures << QString::fromUtf8(failure.what());
        }
    });
    // From here on every reader open throws, so the seek on C fails, fires failed and leaves the
    // player paused.
    sources.failOpening = true;
    player.replaceCurrentItem(videoItem("C", 2));
    player.play();
    const std::vector<bool> results = seekAndSettle(at(1), MediaTime::zero(), MediaTime::zero());
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(failures, QStringList{"The clip cannot be read."});
    EXPECT_EQ(player.rate(), 0);
}

// Sound through a fake output that the test plays by hand.
class FakeAudioOutput : public PlayerAudioOutput {
public:
    // Each start resets the heard time to zero.
    bool start(QIODevice* source) override {
        source_ = source;
        played = 0;
        return true;
    }
    void stop() override { source_ = nullptr; }
    std::int64_t playedMicroseconds() const override { return played; }

    // Takes `frames` frames from the source (waiting for them to be rendered)
    // and counts them as heard.
    std::vector<float> play(std::int64_t frames) {
        // Two floats a frame, one per channel, so a frame is 8 bytes.
        std::vector<float> samples(static_cast<std::size_t>(frames * 2));
        auto* bytes = reinterpret_cast<char*>(samples.data());
        const qint64 wanted = frames * 8;
        qint64 got = 0;
        // read may return nothing until sound is rendered; up to 5000 tries with 1 ms sleeps give
        // the renderer about five seconds.
        for (int tries = 0; got < wanted && tries < 5000; ++tries) {
            const qint64 n = source_->read(bytes + got, wanted - got);
            if (n > 0)
                got += n;
            else
                std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(got, wanted);
        // Counts the frames at 48 kHz: 12000 frames add 250,000 µs, and 4800 add 100,000 µs.
        played += frames * 1'000'000 / 48'000;
        return samples;
    }

    QIODevice* source_ = nullptr;
    std::int64_t played = 0;
};

TEST_F(PlayerTest, SoundPacesPlaybackAndIsTheMixFromTheTime) {
    norvo::testing::TemporaryFolder folder;
    const auto tone = folder / "tone.wav";
    // A three-second stereo 330 Hz sine at 48 kHz, the sound under the three seconds of video.
    norvo::testing::runFfmpeg("-f lavfi -i sine=f=330:r=48000:d=3 -ac 2 " + norvo::testing::quoted(tone));
    auto item = std::make_shared<PlayerItem>(*videoItem("A", 3));
    CompositionTrack& sound = item->composition.addTrack(MediaType::audio);
    sound.insertTimeRange({MediaTime::zero(), at(3)}, {tone, 0}, MediaTime::zero());
    // Renders the same composition and mix, as the reference for the player's sound.
    AudioRenderer reference(item->composition, item->audioMix);

    FakeAudioOutput* output = nullptr;
    PlayerOptions o = options();
    o.audioOutput = [&output] {
        auto made = std::make_unique<FakeAudioOutput>();
        output = made.get();
        return made;
    };
    Player voiced(o);
    voiced.replaceCurrentItem(item);
    // Runs requested ticks and waits for render-ahead until the first frame is up.
    while (clock->runRequestedTick() || !voiced.currentFrame())
        voiced.waitUntilRenderedAhead();
    voiced.seek(at(1), MediaTime::zero(), MediaTime::zero());
    // Waits until both the time and the frame on screen are exactly at 1 s.
    while (clock->runRequestedTick() || voiced.currentTime() != at(1) || !voiced.currentFrame() ||
           voiced.currentFrame()->time != at(1))
        voiced.waitUntilRenderedAhead();
    voiced.play();
    // A zero step lets the clock tick without moving its time, so the player can switch to being
    // timed by the sound.
    clock->advance(0ns);
    ASSERT_TRUE(voiced.isClockedByAudio());
    ASSERT_NE(output, nullptr);

    const std::vector<float> heard = output->play(12000);
    clock->advance(0ns); // the fake clock stands still: only the sound moves the time
    // 12000 frames at 48 kHz are 0.25 s of sound, so the time moves from 1 s to 1.25 s.
    EXPECT_EQ(voiced.currentTime(), at(1.25));
    const std::span<const float> mix = reference.render(at(1), 12000);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), mix.begin(), mix.end()));

    // Reversing at 1.25 s with 4800 frames, 0.1 s, ends at 1.15 s.
    voiced.setRate(-1); // backwards from 1.25 s: the same sound, last frame first
    clock->advance(0ns);
    const std::vector<float> back = output->play(4800);
    clock->advance(0ns);
    EXPECT_EQ(voiced.currentTime(), at(1.15));
    const std::span<const float> ahead = reference.render(at(1.15), 4800);
    for (std::size_t i = 0; i < 4800; ++i) {
        // Played back, frame i matches frame 4799 − i of the forward render from 1.15 s, with left
        // and right kept in order.
        ASSERT_EQ(back[2 * i], ahead[2 * (4799 - i)]) << i;
        ASSERT_EQ(back[2 * i + 1], ahead[2 * (4799 - i) + 1]) << i;
    }
}

} // namespace
