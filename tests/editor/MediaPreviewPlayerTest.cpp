/*
 * Exercises the preview player adapter on top of a player driven by a fake clock. Readers give
 * grey pictures and the built video is one 2 × 2 track of a given length. settle alternates
 * between waiting for frames rendered ahead and running the clock's requested tick until none is
 * left, which makes every step deterministic. The tests cover item length and seeking, periodic
 * ticks while playing, failure observers when readers throw, and frame observers that stop hearing
 * once their QObject is gone.
 */
#include "editor/adapters/MediaPreviewPlayer.h"

#include "support/FakePlayerClock.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace norvo::editor {
namespace {

using media::MediaTime;

// Grey pictures in place of decoding.
class GreyReader : public media::VideoFrameReader {
public:
    GreyReader() : picture_(2, 2, QImage::Format_ARGB32_Premultiplied) { picture_.fill(Qt::gray); }
    // Every time gets the same picture. The pointer stays valid for as long as the reader lives.
    const QImage* frameAt(MediaTime) override { return &picture_; }

private:
    QImage picture_;
};

// One video track covers [0, seconds) of track 0 of "clip.mp4". A single instruction spans it on
// black, at the 2 × 2 render size of the grey pictures.
std::shared_ptr<const engine::BuiltVideo> builtVideo(double seconds) {
    engine::BuiltVideo built;
    const media::MediaTimeRange range{MediaTime::zero(), MediaTime::seconds(seconds)};
    media::CompositionTrack& track = built.composition.addTrack(media::MediaType::video);
    track.insertTimeRange(range, {"clip.mp4", 0}, MediaTime::zero());
    built.videoComposition.renderSize = {2, 2};
    built.videoComposition.instructions.push_back(
        {range, RGBAColor::black(), {media::LayerInstruction::forTrack(track.trackID())}});
    built.duration = range.duration;
    return std::make_shared<const engine::BuiltVideo>(std::move(built));
}

class MediaPreviewPlayerTest : public ::testing::Test {
protected:
    media::PlayerOptions options() {
        media::PlayerOptions o;
        o.clock = clock;
        // The audio factory returns an empty pointer, so no sound output is opened.
        o.audioOutput = [] { return std::unique_ptr<media::PlayerAudioOutput>(); };
        o.openReaders = [this](std::stop_token) -> media::VideoFrameReaderFactory {
            return [this](const media::SourceTrack&) -> std::unique_ptr<media::VideoFrameReader> {
                // readersFail is read when a reader is made, not when the options are built. A
                // test may therefore set it after the player exists.
                if (readersFail) throw std::runtime_error("The clip cannot be read.");
                return std::make_unique<GreyReader>();
            };
        };
        o.renderThreads = 1;
        return o;
    }
    // Stops once runRequestedTick reports that no tick was due.
    void settle() {
        do
            player.player().waitUntilRenderedAhead();
        while (clock->runRequestedTick());
    }

    bool readersFail = false;
    std::shared_ptr<norvo::testing::FakePlayerClock> clock =
        std::make_shared<norvo::testing::FakePlayerClock>();
    // Members are initialised in declaration order, so `clock` and `readersFail` exist before
    // options() runs here.
    MediaPreviewPlayer player{options()};
};

TEST_F(MediaPreviewPlayerTest, PlaysWhatTheEngineBuiltInSeconds) {
    EXPECT_FALSE(player.hasCurrentItem());
    EXPECT_EQ(player.currentItemDuration(), 0);
    player.replaceCurrentItem(builtVideo(2));
    EXPECT_TRUE(player.hasCurrentItem());
    EXPECT_EQ(player.currentItemDuration(), 2);
    EXPECT_TRUE(player.currentItemCanPlayReverse());

    std::vector<bool> results;
    // Zero tolerances ask for the exact time. The handler must be called once, with true.
    player.seek(MediaTime::seconds(1.5), MediaTime::zero(), MediaTime::zero(),
                [&](bool finished) { results.push_back(finished); });
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(player.currentTime(), 1.5);
    ASSERT_TRUE(player.player().currentFrame());
    EXPECT_EQ(player.player().currentFrame()->time, MediaTime::seconds(1.5));

    std::vector<double> ticks;
    player.addPeriodicTimeObserver(MediaTime(1, 20), [&](MediaTime t) { ticks.push_back(t.seconds()); });
    player.play();
    EXPECT_EQ(player.rate(), 1);
    for (int i = 0; i < 10; ++i) {
        settle();
        clock->advance(std::chrono::milliseconds(10));
    }
    settle();
    // The ticks are at 1.5 s when play starts, then at 1.55 s and 1.6 s within the 0.1 s that was
    // advanced.
    ASSERT_EQ(ticks.size(), 3u); // playing starts, then every 1/20 s
    EXPECT_DOUBLE_EQ(ticks.back(), 1.6);

    player.replaceCurrentItem(nullptr);
    EXPECT_FALSE(player.hasCurrentItem());
}

TEST_F(MediaPreviewPlayerTest, TellsItsFailureObserversWhyRenderingStopped) {
    QStringList failures;
    player.addFailureObserver([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            failures << QString::fromUtf8(failure.what());
        }
    });
    readersFail = true;
    player.replaceCurrentItem(builtVideo(2));
    player.play();
    settle();
    EXPECT_EQ(failures, QStringList{"The clip cannot be read."});
    // A rendering failure also stops playback.
    EXPECT_EQ(player.rate(), 0);
}

TEST_F(MediaPreviewPlayerTest, ShowsItsPictureToFrameObserversWhileTheyLive) {
    EXPECT_TRUE(player.currentFrame().isNull());
    QObject context;
    int shown = 0;
    player.observeFrames(&context, [&] { ++shown; });
    auto shortLived = std::make_unique<QObject>();
    int shownToGone = 0;
    player.observeFrames(shortLived.get(), [&] { ++shownToGone; });

    player.replaceCurrentItem(builtVideo(2));
    settle();
    ASSERT_GE(shown, 1);
    // Both observers are alive here, so each is told of every picture shown.
    EXPECT_EQ(shownToGone, shown);
    const QImage frame = player.currentFrame();
    ASSERT_EQ(frame.size(), QSize(2, 2));
    EXPECT_EQ(frame.pixel(1, 1), QColor(Qt::gray).rgb());

    shortLived.reset();
    const int before = shown;
    const int beforeGone = shownToGone;
    // Clearing the item shows a null picture. Live observers hear of it once, while the destroyed
    // context's callback is not called.
    player.replaceCurrentItem(nullptr);
    EXPECT_TRUE(player.currentFrame().isNull());
    EXPECT_EQ(shown, before + 1);
    EXPECT_EQ(shownToGone, beforeGone);
}

} // namespace
} // namespace norvo::editor
