/*
 * Exercises FrameReaderPool, which lends video frame readers through per-item factories, takes
 * them back when they are dropped, keeps a bounded number idle for reuse, and can open readers
 * ahead. Readers can be opened ahead from an explicit list (prepare) or by following a
 * composition's timeline (follow, advanceTo). FakeSources and ReaderLog supply fake readers: they
 * count opens, reads and closes, can hold or fail opens and reads, and record which thread opened
 * each reader and where it was first asked to decode. Stop tokens given to factories model stopped
 * items, and the tests check which readers survive a stop or a failure and which are closed. One
 * suite decodes a generated H.264 clip to check that a reused reader still seeks correctly.
 */
#include "media/decode/FrameReaderPool.h"

#include "media/decode/DecodingFrameReader.h"
#include "media/ffmpeg/FFmpegHandles.h"
#include "media/jobs/Cancellation.h"

#include "support/MediaFixtures.h"
#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <QColor>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace norvo::media;
using norvo::testing::at;
namespace fixtures = norvo::testing;

namespace {

using namespace std::chrono_literals;

// Track 0 of the named file; the fakes key everything on the file name.
SourceTrack source(const std::string& name) {
    return {name, 0};
}

// Waits, without a fixed sleep, until `done` holds; false after a generous deadline.
bool eventually(const std::function<bool()>& done) {
    // Polls every millisecond; the ten-second deadline only bounds a test that fails.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Fake sources: what their readers did, and switches that hold opens and
// reads (until released or until the reader's own stop) or make them fail.
class FakeSources {
    // Runs `what` under the mutex so that counts read from another thread are consistent; the
    // result is returned by value.
    template <typename F> auto get(F what) const -> decltype(what()) {
        const std::lock_guard lock(mutex_);
        return what();
    }

public:
    // Adapts the fake to the pool's Open signature, keyed by the file's string and passing on the
    // stop token the pool gives.
    FrameReaderPool::Open opener() {
        return [this](const SourceTrack& track, std::stop_token stop) {
            return open(track.file.string(), stop);
        };
    }

    void holdOpens(bool hold) { set(opensHeld_, hold); }
    void holdReads(bool hold) { set(readsHeld_, hold); }
    // Held reads finish when released even after their reader's stop.
    void readsIgnoreStop() { set(readsIgnoreStop_, true); }
    void failOpening(const std::string& name) {
        change([&] { failingOpens_.insert(name); });
    }
    void failReading(const std::string& name) {
        change([&] { failingReads_.insert(name); });
    }

    // Counts every call to open, including calls still held, stopped or failing; opens(name)
    // counts only the calls that produced a reader.
    int openAttempts(const std::string& name) const {
        return get([&] { return openAttemptsLocked(name); });
    }
    int opens(const std::string& name) const {
        return get([&] { return static_cast<int>(opened_.count(name)); });
    }
    int opens() const {
        return get([&] { return static_cast<int>(opened_.size()); });
    }
    int closes() const {
        return get([&] { return closes_; });
    }
    int reads() const {
        return get([&] { return static_cast<int>(reads_.size()); });
    }
    std::vector<std::pair<std::string, MediaTime>> readLog() const {
        return get([&] { return reads_; });
    }

    // Waits until `done` holds of the counts above (read under the lock).
    bool waitUntil(const std::function<bool()>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, done);
    }
    // These read without locking and are meant for use inside waitUntil.
    int openAttemptsLocked(const std::string& name) const { return static_cast<int>(attempts_.count(name)); }
    int readsLocked() const { return static_cast<int>(reads_.size()); }

private:
    // A fake reader that routes each read through its sources, so that holds, failures and stops
    // apply to it; its destruction counts as a close.
    class Reader final : public VideoFrameReader {
    public:
        Reader(FakeSources& sources, std::string name, std::stop_token stop)
            : sources_(sources), name_(std::move(name)), stop_(std::move(stop)) {}
        ~Reader() override {
            sources_.change([this] { ++sources_.closes_; });
        }
        // Returns its own picture's address, so tests can compare pointers to tell which reader
        // the pool lent.
        const QImage* frameAt(MediaTime time) override {
            sources_.read(name_, stop_, time);
            return &picture_; // tells the readers apart
        }

    private:
        FakeSources& sources_;
        std::string name_;
        std::stop_token stop_;
        QImage picture_{1, 1, QImage::Format_ARGB32_Premultiplied};
    };

    // The attempt is logged and announced before the hold, so waitUntil can see an open that is
    // still waiting. A stop ends the wait, and throwIfCancelled then keeps that open from counting
    // as opened.
    std::unique_ptr<VideoFrameReader> open(const std::string& name, const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        attempts_.insert(name);
        changed_.notify_all();
        changed_.wait(lock, stop, [this] { return !opensHeld_; });
        throwIfCancelled(stop);
        if (failingOpens_.contains(name)) throw std::runtime_error("cannot open " + name);
        opened_.insert(name);
        return std::make_unique<Reader>(*this, name, stop);
    }

    // A read on an already stopped token is refused before it is logged. Otherwise the read is
    // logged and announced, then may wait on the hold. With readsIgnoreStop set, only a release
    // ends the wait, so the read completes even after a stop. The failure switch is checked after
    // the wait.
    void read(const std::string& name, const std::stop_token& stop, MediaTime time) {
        std::unique_lock lock(mutex_);
        throwIfCancelled(stop);
        reads_.emplace_back(name, time);
        changed_.notify_all();
        if (readsIgnoreStop_) {
            changed_.wait(lock, [this] { return !readsHeld_; });
        } else {
            changed_.wait(lock, stop, [this] { return !readsHeld_; });
            throwIfCancelled(stop);
        }
        if (failingReads_.contains(name)) throw std::runtime_error("cannot read " + name);
    }

    // Every change notifies, so any open, read or waitUntil blocked on the condition re-checks its
    // predicate.
    void change(const std::function<void()>& what) {
        const std::lock_guard lock(mutex_);
        what();
        changed_.notify_all();
    }
    void set(bool& flag, bool value) {
        change([&] { flag = value; });
    }

    mutable std::mutex mutex_;
    // condition_variable_any is needed for the waits that also end on a stop_token.
    std::condition_variable_any changed_;
    bool opensHeld_ = false;
    bool readsHeld_ = false;
    bool readsIgnoreStop_ = false;
    std::set<std::string> failingOpens_;
    std::set<std::string> failingReads_;
    // Multisets, so that repeated opens of one name are each counted.
    std::multiset<std::string> attempts_;
    std::multiset<std::string> opened_;
    int closes_ = 0;
    std::vector<std::pair<std::string, MediaTime>> reads_;
};

class FrameReaderPoolTest : public ::testing::Test {
protected:
    FakeSources sources; // outlives the pool and every reader
};

} // namespace

TEST_F(FrameReaderPoolTest, ADroppedReaderServesItsSourceAgainMostRecentFirstAndNoOtherSource) {
    // Idle limit 4, and an empty stop token, so this item is never stopped.
    FrameReaderPool pool(sources.opener(), 4);
    VideoFrameReaderFactory readers = pool.factory({});

    auto first = readers(source("a"));
    auto second = readers(source("a"));
    const QImage* firstPicture = first->frameAt(at(1));
    const QImage* secondPicture = second->frameAt(at(1));
    first.reset();
    second.reset(); // returned last
    EXPECT_EQ(pool.idleCount(), 2u);

    // A request for "b" opens a new reader and leaves both idle "a" readers untouched.
    auto other = readers(source("b"));
    EXPECT_EQ(sources.opens("b"), 1);
    EXPECT_EQ(pool.idleCount(), 2u);

    // Another item's factory finds the readers of the first one.
    VideoFrameReaderFactory nextItem = pool.factory({});
    auto again = nextItem(source("a"));
    // The most recently returned reader comes back first, as the pointer to second's picture
    // shows.
    EXPECT_EQ(again->frameAt(at(2)), secondPicture);
    auto andAgain = nextItem(source("a"));
    EXPECT_EQ(andAgain->frameAt(at(2)), firstPicture);
    // Both "a" readers were reused: two opens and no closes.
    EXPECT_EQ(sources.opens("a"), 2);
    EXPECT_EQ(sources.closes(), 0);
}

TEST_F(FrameReaderPoolTest, BeyondTheIdleLimitTheLeastRecentlyUsedReaderCloses) {
    // Idle limit 2, so a third idle reader makes the pool close the one that has been idle
    // longest.
    FrameReaderPool pool(sources.opener(), 2);
    VideoFrameReaderFactory readers = pool.factory({});
    auto a = readers(source("a"));
    auto b = readers(source("b"));
    auto c = readers(source("c"));
    a.reset();
    b.reset();
    EXPECT_EQ(sources.closes(), 0);
    // c makes three idle readers; a, returned first, is the one closed.
    c.reset();
    EXPECT_EQ(sources.closes(), 1);
    EXPECT_EQ(pool.idleCount(), 2u);

    // Each temporary reader is dropped at the end of its statement and goes back to idle at once,
    // so b and c are reused without opening.
    readers(source("b"));
    readers(source("c"));
    EXPECT_EQ(sources.opens(), 3);
    readers(source("a")); // the one closed
    EXPECT_EQ(sources.opens("a"), 2);

    // No idle readers at all: each one closes when dropped.
    FrameReaderPool none(sources.opener(), 0);
    const int closed = sources.closes();
    none.factory({})(source("a")).reset();
    EXPECT_EQ(sources.closes(), closed + 1);
    EXPECT_EQ(none.idleCount(), 0u);
}

TEST_F(FrameReaderPoolTest, AnItemsStopOutsideAReadLeavesTheReaderToTheNextItem) {
    // Runs once with the reader returned before the stop and once with it still lent when the stop
    // comes.
    for (const bool dropFirst : {false, true}) {
        SCOPED_TRACE(dropFirst ? "stopped after being dropped" : "stopped while lent");
        FakeSources fakes;
        FrameReaderPool pool(fakes.opener(), 4);
        std::stop_source item;
        auto reader = pool.factory(item.get_token())(source("a"));
        const QImage* picture = reader->frameAt(at(1));
        if (dropFirst) reader.reset();
        item.request_stop();
        if (!dropFirst) {
            // Once its item is stopped, the pool refuses any read through a lent reader.
            EXPECT_THROW(reader->frameAt(at(2)), CancellationError);
            reader.reset();
        }
        EXPECT_EQ(fakes.reads(), 1); // the refused read never reached the reader
        EXPECT_EQ(fakes.closes(), 0);
        // A reader stopped outside a read goes back to idle rather than being closed.
        EXPECT_EQ(pool.idleCount(), 1u);
        // The stopped item's factory lends nothing more.
        EXPECT_THROW(pool.factory(item.get_token())(source("a")), CancellationError);

        auto next = pool.factory({})(source("a"));
        // The next item, which has no stop, receives the very reader the stopped item used.
        EXPECT_EQ(next->frameAt(at(3)), picture);
        EXPECT_EQ(fakes.opens(), 1);
    }
}

TEST_F(FrameReaderPoolTest, AStopDuringAReadInterruptsItAndThatReaderIsClosed) {
    // With noticed true, the fake read throws on the stop; with false, it finishes normally after
    // the release. In both cases the reader is closed rather than kept.
    for (const bool noticed : {true, false}) {
        SCOPED_TRACE(noticed ? "the read notices the stop" : "the read ends regardless");
        FakeSources fakes;
        if (!noticed) fakes.readsIgnoreStop();
        FrameReaderPool pool(fakes.opener(), 4);
        std::stop_source item;
        auto reader = pool.factory(item.get_token())(source("a"));
        fakes.holdReads(true);
        bool cancelled = false;
        std::thread reading([&] {
            try {
                reader->frameAt(at(1));
            } catch (const CancellationError&) {
                cancelled = true;
            }
        });
        // Waits until the read is logged and blocked on the hold, so the stop surely lands during
        // it.
        ASSERT_TRUE(fakes.waitUntil([&] { return fakes.readsLocked() == 1; }));
        item.request_stop();
        // The hold is released only after the stop, so even a read that ignores stops ends after
        // it.
        fakes.holdReads(false);
        reading.join();
        EXPECT_EQ(cancelled, noticed);

        // The pool refuses later reads without reaching the fake, which leaves the count at one.
        EXPECT_THROW(reader->frameAt(at(2)), CancellationError);
        EXPECT_EQ(fakes.reads(), 1);
        reader.reset();
        EXPECT_EQ(fakes.closes(), 1);
        EXPECT_EQ(pool.idleCount(), 0u);

        // Nothing was idle, so the next item opens "a" afresh.
        auto next = pool.factory({})(source("a"));
        EXPECT_EQ(fakes.opens("a"), 2);
    }
}

TEST_F(FrameReaderPoolTest, AReaderWhoseReadFailedIsNotKept) {
    FrameReaderPool pool(sources.opener(), 4);
    auto reader = pool.factory({})(source("a"));
    sources.failReading("a");
    // The fake throws after logging, so the pool sees the read fail, and the reader is closed on
    // return.
    EXPECT_THROW(reader->frameAt(at(1)), std::runtime_error);
    reader.reset();
    EXPECT_EQ(sources.closes(), 1);
    EXPECT_EQ(pool.idleCount(), 0u);
}

TEST_F(FrameReaderPoolTest, ReadersOpenedAheadArePrimedAndHandedOutWithoutOpeningAgain) {
    FrameReaderPool pool(sources.opener(), 4);
    pool.factory({})(source("a")).reset(); // already idle: passed over
    // Each entry pairs a source with the time at which its reader is first read.
    pool.prepare({{source("a"), at(1)}, {source("b"), at(2)}, {source("c"), at(3)}});
    ASSERT_TRUE(eventually([&] { return pool.idleCount() == 3; }));
    EXPECT_EQ(sources.opens(), 3);
    using Reads = std::vector<std::pair<std::string, MediaTime>>;
    // Only the newly opened b and c are primed, each with one read at its listed time; the idle a
    // is neither reopened nor read.
    EXPECT_EQ(sources.readLog(), (Reads{{"b", at(2)}, {"c", at(3)}}));

    VideoFrameReaderFactory readers = pool.factory({});
    auto b = readers(source("b"));
    auto c = readers(source("c"));
    EXPECT_EQ(sources.opens(), 3);
    // b and c come from the idle readers, while a stays idle.
    EXPECT_EQ(pool.idleCount(), 1u);
}

TEST_F(FrameReaderPoolTest, TheFactoryWaitsForTheReaderBeingOpenedAheadAndANewListDropsTheRest) {
    FrameReaderPool pool(sources.opener(), 4);
    // Opens block until released, so the ahead work is caught partway through.
    sources.holdOpens(true);
    pool.prepare({{source("a"), at(1)}, {source("b"), at(1)}, {source("c"), at(1)}});
    // The ahead work is now inside a's open, with b and c still queued.
    ASSERT_TRUE(sources.waitUntil([&] { return sources.openAttemptsLocked("a") == 1; }));
    pool.prepare({{source("c"), at(1)}}); // "b", not started, is dropped

    std::unique_ptr<VideoFrameReader> a;
    // The factory does not open a second a; it waits for the open already under way and receives
    // that reader.
    std::thread asking([&] { a = pool.factory({})(source("a")); });
    // Usually lets the thread reach its wait first; the outcome is the same if not.
    std::this_thread::sleep_for(20ms);
    sources.holdOpens(false);
    asking.join();
    ASSERT_TRUE(a);
    EXPECT_EQ(sources.openAttempts("a"), 1);
    // After a, only c from the new list is opened ahead and left idle, since b was dropped before
    // it started.
    ASSERT_TRUE(eventually([&] { return pool.idleCount() == 1; }));
    EXPECT_EQ(sources.openAttempts("b"), 0);
    EXPECT_EQ(sources.opens("c"), 1);

    // An item stopped while its renderer waits gets CancellationError.
    sources.holdOpens(true);
    pool.prepare({{source("d"), at(1)}});
    ASSERT_TRUE(sources.waitUntil([&] { return sources.openAttemptsLocked("d") == 1; }));
    std::stop_source item;
    bool cancelled = false;
    std::thread waiting([&] {
        try {
            // Waits on d's pending open; the item's stop ends that wait with CancellationError
            // instead of letting the open finish.
            pool.factory(item.get_token())(source("d"));
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    std::this_thread::sleep_for(20ms); // as above
    item.request_stop();
    waiting.join();
    EXPECT_TRUE(cancelled);
    // Lets d's pending open in the fake end.
    sources.holdOpens(false);
}

TEST_F(FrameReaderPoolTest, AFailureAheadIsRaisedWhenTheRendererAsks) {
    // Runs once with the ahead open failing and once with its priming read failing.
    for (const bool inOpen : {true, false}) {
        SCOPED_TRACE(inOpen ? "open fails" : "first read fails");
        FakeSources fakes;
        FrameReaderPool pool(fakes.opener(), 4);
        if (inOpen)
            fakes.failOpening("a");
        else
            fakes.failReading("a");
        pool.prepare({{source("a"), at(1)}});
        // Waits until the ahead attempt has begun.
        ASSERT_TRUE(fakes.waitUntil([&] { return fakes.openAttemptsLocked("a") == 1; }));

        VideoFrameReaderFactory readers = pool.factory({});
        if (inOpen) {
            EXPECT_THROW(readers(source("a")), std::runtime_error);
        } else {
            auto reader = readers(source("a"));
            EXPECT_THROW(reader->frameAt(at(1)), std::runtime_error);
        }
        // There are two attempts: the one ahead and a second when the renderer asks. The error
        // reaches the renderer, and no failed reader is kept idle.
        EXPECT_EQ(fakes.openAttempts("a"), 2);
        EXPECT_EQ(pool.idleCount(), 0u);
    }
}

TEST_F(FrameReaderPoolTest, DestroyingThePoolLeavesLentReadersWorkingAndInterruptsAnOpenAhead) {
    std::unique_ptr<VideoFrameReader> lent;
    VideoFrameReaderFactory readers;
    {
        FrameReaderPool pool(sources.opener(), 4);
        readers = pool.factory({});
        lent = readers(source("a"));
        // Dropped at once, so b sits idle when the pool is destroyed.
        readers(source("b")).reset(); // idle
        sources.holdOpens(true);
        pool.prepare({{source("c"), at(1)}});
        // c's open is blocked in the fake when the pool is destroyed.
        ASSERT_TRUE(sources.waitUntil([&] { return sources.openAttemptsLocked("c") == 1; }));
    }
    EXPECT_EQ(sources.closes(), 1); // "b"
    // Destroying the pool stopped c's open, so it never counted as opened.
    EXPECT_EQ(sources.opens("c"), 0);
    sources.holdOpens(false);
    // A reader lent before the pool was destroyed keeps reading, and it closes when dropped.
    EXPECT_NE(lent->frameAt(at(1)), nullptr);
    lent.reset();
    EXPECT_EQ(sources.closes(), 2);

    // A factory outliving its pool still opens readers, and keeps none.
    readers(source("a")).reset();
    // The reader is closed on drop, since no pool is left to keep it.
    EXPECT_EQ(sources.closes(), 3);
}

TEST_F(FrameReaderPoolTest, DestroyingThePoolInterruptsTheFirstReadOfAReaderOpenedAhead) {
    {
        FrameReaderPool pool(sources.opener(), 4);
        sources.holdReads(true);
        pool.prepare({{source("a"), at(1)}});
        // The priming read is held when the pool is destroyed; the destruction's stop ends that
        // read, and the reader is closed.
        ASSERT_TRUE(sources.waitUntil([&] { return sources.readsLocked() == 1; }));
    }
    EXPECT_EQ(sources.opens(), 1);
    EXPECT_EQ(sources.closes(), 1);
}

TEST_F(FrameReaderPoolTest, OpeningThroughGivesEachReaderTheTokenItWasOpenedWith) {
    // openingThrough turns a function from stop token to factory into an Open; here each factory
    // opens through the fakes with its token.
    const FrameReaderPool::Open open =
        openingThrough([this](std::stop_token stop) -> VideoFrameReaderFactory {
            return [this, stop](const SourceTrack& track) { return sources.opener()(track, stop); };
        });
    std::stop_source stopsA;
    auto a = open(source("a"), stopsA.get_token());
    auto b = open(source("b"), {});
    // Only a's token is stopped, so only a's reads are refused.
    stopsA.request_stop();
    EXPECT_THROW(a->frameAt(at(1)), CancellationError);
    EXPECT_NE(b->frameAt(at(1)), nullptr);
}

namespace {

class FrameReaderPoolDecodingTest : public ::testing::Test {
protected:
    // Generates the clip once for the whole suite, with a keyframe every 10 frames and up to 3
    // B-frames, so seeks must decode from an earlier keyframe.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        // 2 s at 25 fps, each frame a flat colour telling its number.
        fixtures::runFfmpeg("-f lavfi -i \"color=black:size=64x48:rate=25:duration=2," +
                            fixtures::frameIndexColors() +
                            "\" -pix_fmt yuv420p -c:v libx264 -g 10 -bf 3 -crf 12 " +
                            fixtures::quoted(*folder_ / "index.mp4"));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // The colour of the centre pixel gives back the frame number the generator encoded in it.
    static int frameIndex(const QImage* picture) {
        const QColor color = picture->pixelColor(picture->width() / 2, picture->height() / 2);
        return fixtures::frameIndexOf(color.red(), color.green(), color.blue());
    }

    static std::unique_ptr<fixtures::TemporaryFolder> folder_;
};

std::unique_ptr<fixtures::TemporaryFolder> FrameReaderPoolDecodingTest::folder_;

} // namespace

TEST_F(FrameReaderPoolDecodingTest, AReaderKeptPastAStoppedItemDecodesTheRightFramesForTheNext) {
    int opens = 0;
    // Real decoding readers, counted through the wrapper below, with an idle limit of 2.
    const FrameReaderPool::Open decoding = openingThrough({}); // the player's default readers
    FrameReaderPool pool(
        [&](const SourceTrack& track, std::stop_token stop) {
            ++opens;
            return decoding(track, std::move(stop));
        },
        2);
    const SourceTrack clip{*folder_ / "index.mp4", 0};

    std::stop_source first;
    auto reader = pool.factory(first.get_token())(clip);
    // At 25 fps, 1 s is frame 25.
    EXPECT_EQ(frameIndex(reader->frameAt(at(1))), 25);
    first.request_stop();
    // The stop falls outside any read, so the reader goes back to idle when dropped.
    EXPECT_THROW(reader->frameAt(at(1.2)), CancellationError);
    reader.reset();
    ASSERT_EQ(pool.idleCount(), 1u);

    std::stop_source second;
    reader = pool.factory(second.get_token())(clip);
    // 0.4 s is frame 10, earlier than the reader's last position, so the reused decoder must seek
    // back.
    EXPECT_EQ(frameIndex(reader->frameAt(at(0.4))), 10); // back past a keyframe
    // 1.92 s and 1.96 s are frames 48 and 49, the last two of the 50 frames.
    EXPECT_EQ(frameIndex(reader->frameAt(at(1.92))), 48);
    EXPECT_EQ(frameIndex(reader->frameAt(at(1.96))), 49);
    // Every read came from the single reader opened for the first item.
    EXPECT_EQ(opens, 1);
}

// Following a timeline, as an export does.
namespace {

MediaTime seconds(double s) {
    return MediaTime::seconds(s);
}

// Readers that log who opened them, where they were first asked to decode,
// how many pictures they made and when they were closed. Files named
// "plain…" have plain frames to give.
class ReaderLog {
public:
    // One record for each opening of a file, filled in by that opening's reader.
    struct Opening {
        std::thread::id thread;
        std::optional<MediaTime> firstRequest;
        int pictures = 0;
        bool closed = false;
    };

    class Reader : public VideoFrameReader {
    public:
        // plain_ holds a frame only for readers of files whose names start with "plain".
        Reader(ReaderLog& log, std::size_t index, bool plain)
            : log_(log), index_(index), plain_(plain ? makeFrame() : nullptr) {}
        ~Reader() override {
            log_.update(index_, [](Opening& o) { o.closed = true; });
        }
        // Counts a picture and records the first requested time, whichever of the two calls came
        // first.
        const QImage* frameAt(MediaTime t) override {
            log_.update(index_, [&](Opening& o) {
                if (!o.firstRequest) o.firstRequest = t;
                ++o.pictures;
            });
            return &picture_;
        }
        // Records the first request but makes no picture; for files not named plain it returns
        // null.
        const AVFrame* plainFrameAt(MediaTime t) override {
            log_.update(index_, [&](Opening& o) {
                if (!o.firstRequest) o.firstRequest = t;
            });
            return plain_.get();
        }

    private:
        ReaderLog& log_;
        std::size_t index_;
        QImage picture_{2, 2, QImage::Format_ARGB32_Premultiplied};
        FramePtr plain_;
    };

    FrameReaderPool::Open opener() {
        // The stop token is ignored, and broken.mp4 always fails and is counted. The opening is
        // recorded before index() runs, so the file is in the map and the new opening is the last
        // entry of its vector.
        return [this](const SourceTrack& source, std::stop_token) -> std::unique_ptr<VideoFrameReader> {
            const std::lock_guard lock(mutex_);
            if (source.file == "broken.mp4") {
                ++brokenAttempts_;
                throw std::runtime_error("cannot open broken.mp4");
            }
            openings_[source.file.string()].push_back({std::this_thread::get_id(), std::nullopt, false});
            const std::string file = source.file.string();
            return std::make_unique<Reader>(*this, index(file), file.starts_with("plain"));
        };
    }

    // Returns a copy so that callers can use it after the lock is released.
    std::vector<Opening> of(const std::string& file) {
        const std::lock_guard lock(mutex_);
        return openings_[file];
    }
    int brokenAttempts() {
        const std::lock_guard lock(mutex_);
        return brokenAttempts_;
    }

private:
    // Readers are numbered by file and opening: file index × 100 + opening.
    std::size_t index(const std::string& file) {
        const auto position = std::distance(openings_.begin(), openings_.find(file));
        // For example, the second opening of the file that is third in name order gets 2 × 100 + 1
        // = 201.
        return static_cast<std::size_t>(position) * 100 + openings_[file].size() - 1;
    }
    // Under the lock, finds the file by its position index / 100 in the map and the opening by
    // index % 100.
    template <class Change> void update(std::size_t index, Change change) {
        const std::lock_guard lock(mutex_);
        auto file = openings_.begin();
        std::advance(file, static_cast<std::ptrdiff_t>(index / 100));
        change(file->second[index % 100]);
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<Opening>> openings_;
    int brokenAttempts_ = 0;
};

// Adds `length` seconds of `file`, starting at `sourceStart`, at timeline time `at`, on a new
// video track unless one is given.
void place(Composition& composition, const std::string& file, double sourceStart, double at, double length,
           CompositionTrack* track = nullptr) {
    if (track == nullptr) track = &composition.addTrack(MediaType::video);
    track->insertTimeRange({seconds(sourceStart), seconds(length)}, SourceTrack{file, 0}, seconds(at));
}

} // namespace

TEST(FrameReaderPoolTimeline, OpensSourcesAheadOnItsOwnThreadAndHandsThemOver) {
    Composition composition;
    place(composition, "a.mp4", 3, 0, 2);   // due at once
    place(composition, "b.mp4", 0, 1.5, 2); // due from 0.5 s on
    CompositionTrack& repeated = composition.addTrack(MediaType::video);
    place(composition, "c.mp4", 0, 2, 1, &repeated);
    place(composition, "c.mp4", 1, 3, 1, &repeated); // the same reader carries on
    place(composition, "d.mp4", 0, 5, 1);            // after everything else
    composition.addTrack(MediaType::audio)
        .insertTimeRange({seconds(0), seconds(9)}, {"music.m4a", 0}, seconds(0));
    ReaderLog log;
    FrameReaderPool pool(log.opener(), 0); // as the export: each reader closes when dropped
    // As the comments above show, a stretch becomes due one second before it starts.
    pool.follow(composition, seconds(1));
    const VideoFrameReaderFactory open = pool.factory({});

    // a starts at 0, so it is opened ahead on the pool's own thread and primed at its source
    // start, 3 s.
    ASSERT_NE(open({"a.mp4", 0}), nullptr);
    std::vector<ReaderLog::Opening> a = log.of("a.mp4");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(a[0].thread, std::this_thread::get_id());
    EXPECT_EQ(a[0].firstRequest, seconds(3)) << "the first picture is decoded ahead";

    pool.advanceTo(seconds(1.1));
    // At 1.1 s, c at 2 s is within reach, and b, starting at 1.5 s, comes before it.
    ASSERT_NE(open({"c.mp4", 0}), nullptr); // waits until c was opened, and b before it
    ASSERT_EQ(log.of("b.mp4").size(), 1u);
    EXPECT_FALSE(log.of("b.mp4")[0].closed);

    // b ends at 3.5 s, so by 4.5 s it is past, and its reader, which was never lent, has been
    // closed.
    pool.advanceTo(seconds(4.5));
    EXPECT_TRUE(log.of("b.mp4")[0].closed) << "b ended without being asked for";
    ASSERT_NE(open({"d.mp4", 0}), nullptr);
    ASSERT_EQ(log.of("d.mp4").size(), 1u);
    EXPECT_NE(log.of("d.mp4")[0].thread, std::this_thread::get_id());
    EXPECT_EQ(log.of("c.mp4").size(), 1u) << "back-to-back segments of one source share a reader";
    // The audio track is never opened.
    EXPECT_TRUE(log.of("music.m4a").empty());

    // A source not opened ahead is opened when asked for.
    ASSERT_NE(open({"e.mp4", 0}), nullptr);
    ASSERT_EQ(log.of("e.mp4").size(), 1u);
    // Opened on demand, on the caller's thread.
    EXPECT_EQ(log.of("e.mp4")[0].thread, std::this_thread::get_id());
}

TEST(FrameReaderPoolTimeline, AFailureAheadIsRaisedWhenTheSourceIsAskedFor) {
    Composition composition;
    place(composition, "broken.mp4", 0, 0, 2);
    ReaderLog log;
    FrameReaderPool pool(log.opener(), 0);
    pool.follow(composition, seconds(1));
    EXPECT_THROW(pool.factory({})({"broken.mp4", 0}), std::runtime_error);
    // One attempt ahead and one when the source is asked for.
    EXPECT_EQ(log.brokenAttempts(), 2);
}

TEST(FrameReaderPoolTimeline, AStretchAfterAnotherOfItsSourceTakesItsReaderOver) {
    Composition composition; // a slideshow of one photo's movie, each scene a track of its own
    // Stretches start at 0, 0.75, 1 and 1.75 s, each lasting 1 s; follow looks 0.5 s ahead.
    place(composition, "s.mp4", 0, 0, 1);
    place(composition, "s.mp4", 0, 0.75, 1); // overlaps the first: a reader of its own
    place(composition, "s.mp4", 0, 1, 1);    // after the first: the first's reader
    place(composition, "s.mp4", 0, 1.75, 1); // after the second: the second's reader
    ReaderLog log;
    FrameReaderPool pool(log.opener(), 0);
    pool.follow(composition, seconds(0.5));
    const VideoFrameReaderFactory open = pool.factory({});

    std::unique_ptr<VideoFrameReader> first = open({"s.mp4", 0});
    // The second stretch overlaps the first, so a second reader is opened.
    pool.advanceTo(seconds(0.75));
    std::unique_ptr<VideoFrameReader> second = open({"s.mp4", 0});
    ASSERT_EQ(log.of("s.mp4").size(), 2u);

    pool.advanceTo(seconds(1));
    first.reset(); // the renderer drops the first scene's reader as it ends
    // With the first stretch ended, its reader passes to the third instead of closing.
    std::unique_ptr<VideoFrameReader> third = open({"s.mp4", 0});
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(log.of("s.mp4")[0].closed) << "the third scene reads on with the first's reader";
    third->frameAt(seconds(0.5));

    pool.advanceTo(seconds(1.75));
    second.reset();
    // The second stretch's reader passes to the fourth, so no third reader is opened.
    std::unique_ptr<VideoFrameReader> fourth = open({"s.mp4", 0});
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(log.of("s.mp4").size(), 2u) << "four scenes, two readers";

    // 2.75 s is the end of the last stretch, so nothing remains to take the readers over.
    pool.advanceTo(seconds(2.75));
    third.reset();
    fourth.reset();
    for (const ReaderLog::Opening& opening : log.of("s.mp4"))
        EXPECT_TRUE(opening.closed) << "with no scene left to take them, the readers close";
}

TEST(FrameReaderPoolTimeline, AStretchWhoseReaderWasNeverHandedOverOpensItsOwn) {
    Composition composition;
    place(composition, "s.mp4", 0, 0, 1); // never drawn: its reader is not handed over
    place(composition, "s.mp4", 0.5, 1, 1);
    ReaderLog log;
    FrameReaderPool pool(log.opener(), 0);
    // Looking half a second ahead, the first stretch is due at once and the second from 0.5 s.
    pool.follow(composition, seconds(0.5));
    pool.advanceTo(seconds(1));
    std::unique_ptr<VideoFrameReader> second = pool.factory({})({"s.mp4", 0});
    ASSERT_NE(second, nullptr);
    second->frameAt(seconds(0.5));
    // The first scene's reader was opened ahead, or passed over when the time
    // was already past it; either way it is closed and the second has its own.
    const std::vector<ReaderLog::Opening> openings = log.of("s.mp4");
    ASSERT_FALSE(openings.empty());
    for (std::size_t i = 0; i + 1 < openings.size(); ++i)
        EXPECT_TRUE(openings[i].closed);
    EXPECT_FALSE(openings.back().closed);
    // The second stretch's reader was first asked at 0.5 s, which is both its source start and the
    // time requested above.
    EXPECT_EQ(openings.back().firstRequest, seconds(0.5));
}

TEST(FrameReaderPoolTimeline, AStretchIsPrimedWithItsPlainFrameAndWithAPictureOnlyWithoutOne) {
    Composition composition;
    // plain.mp4 is used from 2 s and tagged.mp4 from 1 s; the following pool primes each reader at
    // its source start.
    place(composition, "plain.mp4", 2, 0, 1);
    place(composition, "tagged.mp4", 1, 0, 1); // no plain frame: the export will need its picture
    ReaderLog log;
    {
        FrameReaderPool pool(log.opener(), 0);
        pool.follow(composition, seconds(1));
        const VideoFrameReaderFactory open = pool.factory({});
        ASSERT_NE(open({"plain.mp4", 0}), nullptr); // each waits for its reader opened ahead
        ASSERT_NE(open({"tagged.mp4", 0}), nullptr);
    }
    // A player's readers opened ahead still make their first picture.
    ReaderLog playerLog;
    {
        FrameReaderPool pool(playerLog.opener(), 1);
        // A player pool primes through prepare, here at 3 s.
        pool.prepare({{{"plain.mp4", 0}, seconds(3)}});
        ASSERT_TRUE(eventually([&] { return pool.idleCount() == 1; }));
    }

    struct Case {
        const char* name;
        ReaderLog& log;
        const char* file;
        double primedAt;
        int pictures;
    };
    // Through follow, a reader whose plainFrameAt gives a frame is primed with that frame alone,
    // and one without a plain frame also makes a picture. Through prepare, a picture is made even
    // where a plain frame exists.
    const Case cases[] = {
        {"export, plain frame", log, "plain.mp4", 2, 0},
        {"export, no plain frame", log, "tagged.mp4", 1, 1},
        {"player", playerLog, "plain.mp4", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReaderLog::Opening> openings = c.log.of(c.file);
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_NE(openings[0].thread, std::this_thread::get_id()) << "opened ahead";
        EXPECT_EQ(openings[0].firstRequest, seconds(c.primedAt));
        EXPECT_EQ(openings[0].pictures, c.pictures);
    }
}
