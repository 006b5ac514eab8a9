#include "media/decode/RecentDecodedFrames.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

using norvo::media::FramePtr;
using norvo::media::makeFrame;
using norvo::media::RecentDecodedFrames;

namespace {

constexpr std::size_t plenty = std::size_t(1) << 20;

// A small decoded picture with pixels of its own.
FramePtr picture() {
    FramePtr frame = makeFrame();
    frame->width = 16;
    frame->height = 16;
    frame->format = AV_PIX_FMT_YUV420P;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

// The pts of the kept frame shown at `target`, if one is proven.
std::optional<std::int64_t> shown(const RecentDecodedFrames& recent, std::int64_t target) {
    const auto kept = recent.shownAt(target);
    if (!kept) return std::nullopt;
    return kept->pts;
}

} // namespace

TEST(RecentDecodedFramesTest, AFrameIsShownUpToTheNextFrameOrPacketOfItsRun) {
    const FramePtr frame = picture();
    RecentDecodedFrames recent(plenty);
    // Decode order 0 30 10 20 40: the packet at 20 gives no frame (passed over or damaged).
    for (std::int64_t pts : {0, 30, 10, 20, 40})
        recent.packetSent(pts);
    recent.frameDecoded(*frame, 0);
    EXPECT_EQ(shown(recent, 5), std::nullopt); // nothing proven before the next frame comes
    recent.frameDecoded(*frame, 10);
    recent.frameDecoded(*frame, 30);
    struct Case {
        std::int64_t target;
        std::optional<std::int64_t> pts;
    };
    for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{10, 10}, Case{19, 10}, Case{20, std::nullopt},
                          Case{29, std::nullopt}, Case{30, std::nullopt}, Case{-1, std::nullopt}})
        EXPECT_EQ(shown(recent, c.target), c.pts) << c.target;

    // The end of the stream: the last frame is shown from then on, up to a packet that gave no frame.
    recent.streamEnded();
    EXPECT_EQ(shown(recent, 39), 30);
    EXPECT_EQ(shown(recent, 40), std::nullopt);

    RecentDecodedFrames ended(plenty);
    ended.packetSent(0);
    ended.frameDecoded(*frame, 0);
    ended.streamEnded();
    EXPECT_EQ(shown(ended, 1'000'000), 0);
}

TEST(RecentDecodedFramesTest, OnlyWhatOneRunShowsCountsAsProof) {
    const FramePtr frame = picture();
    {
        // A new run: the frame before it gets no span from what follows.
        RecentDecodedFrames recent(plenty);
        recent.packetSent(0);
        recent.frameDecoded(*frame, 0);
        recent.restart();
        recent.packetSent(100);
        recent.frameDecoded(*frame, 100);
        recent.frameDecoded(*frame, 110);
        EXPECT_EQ(shown(recent, 50), std::nullopt);
        EXPECT_EQ(shown(recent, 105), 100);
    }
    {
        // Frames earlier than the run's first packet may refer to pictures before it: not kept.
        RecentDecodedFrames recent(plenty);
        for (std::int64_t pts : {100, 90, 110})
            recent.packetSent(pts);
        recent.frameDecoded(*frame, 90);
        recent.frameDecoded(*frame, 100);
        recent.frameDecoded(*frame, 110);
        EXPECT_EQ(shown(recent, 95), std::nullopt);
        EXPECT_EQ(shown(recent, 100), 100);
    }
    {
        // A packet without a time, or frames out of order, end the run's proof.
        RecentDecodedFrames untimed(plenty);
        untimed.packetSent(0);
        untimed.frameDecoded(*frame, 0);
        untimed.packetSent(AV_NOPTS_VALUE);
        untimed.frameDecoded(*frame, 20);
        untimed.streamEnded();
        EXPECT_EQ(shown(untimed, 10), std::nullopt);
        EXPECT_EQ(shown(untimed, 20), std::nullopt);

        RecentDecodedFrames disordered(plenty);
        disordered.packetSent(0);
        disordered.frameDecoded(*frame, 10);
        disordered.frameDecoded(*frame, 5);
        disordered.frameDecoded(*frame, 20);
        EXPECT_EQ(shown(disordered, 12), std::nullopt);
        EXPECT_EQ(shown(disordered, 6), std::nullopt);
    }
}

TEST(RecentDecodedFramesTest, KeepsFramesWithinItsBudgetDroppingTheOldest) {
    const FramePtr frame = picture();
    // Room for three frames.
    RecentDecodedFrames recent(3 * (sizeof(AVFrame) + std::size_t(frame->buf[0]->size)) + 10);
    recent.packetSent(0);
    for (std::int64_t pts = 0; pts < 6; ++pts)
        recent.frameDecoded(*frame, pts);
    for (std::int64_t pts = 0; pts < 6; ++pts) {
        const bool kept = pts == 3 || pts == 4; // 0 to 2 dropped; 5 has no successor yet
        EXPECT_EQ(shown(recent, pts).has_value(), kept) << pts;
    }
    // Kept frames share the decoder's pixels.
    ASSERT_TRUE(recent.shownAt(3));
    EXPECT_EQ(recent.shownAt(3)->frame->data[0], frame->data[0]);

    RecentDecodedFrames none(0);
    none.packetSent(0);
    none.frameDecoded(*frame, 0);
    none.frameDecoded(*frame, 1);
    EXPECT_FALSE(none.shownAt(0));
}
