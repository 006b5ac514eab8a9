// The picture a paused player ends on after seeks in quick succession, read
// from a clip whose frames each tell their number in colour. A gate in front
// of the decoder holds a frame's read, so that seeks can be made while it
// renders and the order in which things happen is fixed.

#include "media/decode/DecodingFrameReader.h"
#include "media/playback/Player.h"

#include "support/FakePlayerClock.h"
#include "support/MediaFixtures.h"
#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <QColor>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace norvo::media;
using norvo::RGBAColor;
using norvo::testing::FakePlayerClock;
using norvo::testing::fps;
using norvo::testing::frame;
namespace fixtures = norvo::testing;

namespace {

const MediaTime oneFrame(1, fps);

// Holds reads while closed; lets a number of them through when asked.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int permits = -1; // -1: every read passes
    int held = 0;
    std::size_t reads = 0;

    void close() {
        const std::lock_guard lock(mutex);
        permits = 0;
    }
    void open(int count = -1) {
        const std::lock_guard lock(mutex);
        permits = count;
        changed.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        ++held;
        changed.notify_all();
        changed.wait(lock, [this] { return permits != 0; });
        if (permits > 0) --permits;
        --held;
        ++reads;
        changed.notify_all();
    }
    // Waits until a read is held at the gate, after `readsBefore` reads went through.
    void waitUntilHeld(std::size_t readsBefore) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held > 0 && reads >= readsBefore; });
    }
    std::size_t readCount() {
        const std::lock_guard lock(mutex);
        return reads;
    }
};

class GatedReader final : public VideoFrameReader {
public:
    GatedReader(std::unique_ptr<VideoFrameReader> reader, Gate& gate)
        : reader_(std::move(reader)), gate_(gate) {}
    const QImage* frameAt(MediaTime sourceTime) override {
        gate_.pass();
        return reader_->frameAt(sourceTime);
    }
    const AVFrame* plainFrameAt(MediaTime sourceTime) override {
        gate_.pass();
        return reader_->plainFrameAt(sourceTime);
    }

private:
    std::unique_ptr<VideoFrameReader> reader_;
    Gate& gate_;
};

// A paused player on a fake clock, playing 2 s of a clip whose frame k is a
// flat colour telling k.
class PlayerSeekPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        fixtures::runFfmpeg("-f lavfi -i \"color=black:size=64x48:rate=30:duration=2," +
                            fixtures::frameIndexColors() +
                            "\" -pix_fmt yuv420p -c:v libx264 -g 10 -bf 3 -crf 12 " +
                            fixtures::quoted(*folder_ / "index.mp4"));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    PlayerSeekPictureTest() {
        auto item = std::make_shared<PlayerItem>();
        const MediaTimeRange range{MediaTime::zero(), MediaTime(2, 1)};
        CompositionTrack& track = item->composition.addTrack(MediaType::video);
        track.insertTimeRange(range, {*folder_ / "index.mp4", 0}, MediaTime::zero());
        item->videoComposition.renderSize = {64, 48};
        item->videoComposition.frameDuration = oneFrame;
        item->videoComposition.instructions.push_back(
            {range, RGBAColor::black(), {LayerInstruction::forTrack(track.trackID())}});
        player.replaceCurrentItem(std::move(item));
        settle();
    }

    PlayerOptions options() {
        PlayerOptions o;
        o.clock = clock;
        o.audioOutput = [] { return std::unique_ptr<PlayerAudioOutput>(); };
        o.openReaders = [this](std::stop_token stop) -> VideoFrameReaderFactory {
            return [this, stop](const SourceTrack& source) {
                return std::make_unique<GatedReader>(std::make_unique<DecodingFrameReader>(source, stop),
                                                     gate);
            };
        };
        o.renderThreads = 1;
        return o;
    }

    // Lets the render-ahead thread finish and runs the ticks it asks for.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            player.waitUntilRenderedAhead();
            if (!clock->runRequestedTick()) return;
        }
        FAIL() << "the player never settles";
    }
    // What a click on the timeline ruler asks of the player: a seek within a
    // frame at the press, then an exact one at the release.
    void click(MediaTime time, std::vector<bool>* results = nullptr) {
        player.cancelPendingSeeks();
        player.seek(time, oneFrame, oneFrame);
        player.cancelPendingSeeks();
        player.seek(time, MediaTime::zero(), MediaTime::zero(), [results](bool finished) {
            if (results) results->push_back(finished);
        });
    }
    // The number the picture on screen tells; -1 without one.
    int pictureOnScreen() {
        const std::shared_ptr<const PlayerFrame> shown = player.currentFrame();
        if (!shown) return -1;
        const QColor color = shown->image.pixelColor(32, 24);
        return fixtures::frameIndexOf(color.red(), color.green(), color.blue());
    }

    static inline std::unique_ptr<fixtures::TemporaryFolder> folder_;
    std::shared_ptr<FakePlayerClock> clock = std::make_shared<FakePlayerClock>();
    Gate gate;
    Player player{options()};
};

TEST_F(PlayerSeekPictureTest, AClickWhileThePreviousClickRendersNeverShowsThePreviousClicksPicture) {
    click(frame(5));
    settle();
    ASSERT_EQ(pictureOnScreen(), 5);

    // The previous click's picture is still being made when the next click comes.
    gate.close();
    click(frame(40) + MediaTime(1, 600));
    gate.waitUntilHeld(gate.readCount());
    std::vector<bool> results;
    const MediaTime target = frame(15) + MediaTime(7, 600);
    click(target, &results);
    const std::size_t reads = gate.readCount();
    gate.open(1);
    gate.waitUntilHeld(reads + 1); // the earlier picture is done; the clicked one is being made
    while (clock->runRequestedTick()) {
    }
    EXPECT_EQ(pictureOnScreen(), 5);
    EXPECT_EQ(player.currentTime(), target);

    gate.open();
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(pictureOnScreen(), 15);
    ASSERT_TRUE(player.currentFrame());
    EXPECT_EQ(player.currentFrame()->time, target);
}

// Nothing reaches the screen between these seeks: each is taken up by the
// render-ahead thread before the next, with no tick in between.
TEST_F(PlayerSeekPictureTest, AnOvertakenScrubsPictureNeverReplacesTheExactSeeksPicture) {
    for (const int index : {20, 40}) {
        player.seek(frame(index), MediaTime::zero(), MediaTime::zero());
        settle();
        ASSERT_EQ(pictureOnScreen(), index);
    }
    // A scrub lands on frame 21, rendered a moment ago, then moves on to a
    // frame it has to render.
    player.seek(frame(21) + MediaTime(3, 600), oneFrame, oneFrame);
    player.waitUntilRenderedAhead();
    player.seek(frame(50), oneFrame, oneFrame);
    player.waitUntilRenderedAhead();
    // The exact seek lands on frame 20, rendered a moment ago too.
    std::vector<MediaTime> shown;
    QObject::connect(&player, &Player::frameChanged, [&] {
        if (const auto picture = player.currentFrame()) shown.push_back(picture->time);
    });
    player.seek(frame(20), MediaTime::zero(), MediaTime::zero());
    settle();
    EXPECT_EQ(shown, std::vector<MediaTime>{frame(20)});
    EXPECT_EQ(pictureOnScreen(), 20);
    EXPECT_EQ(player.currentTime(), frame(20));
}

} // namespace
