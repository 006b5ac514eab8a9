/*
 * Tests TempoStage, which stretches interleaved stereo float audio at 48 kHz. Callers push input
 * blocks and pull whatever output is ready, then call finish and pull until nothing is left. The
 * checks cover duration scaling by 1/tempo, pitch that is either kept or shifted by the tempo, and
 * an unchanged level. They also cover identical output after reset and the rejection of tempos
 * that are not positive.
 */
#include "media/audio/TempoStage.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace norvo::media;
namespace testing_ = norvo::testing;

namespace {

// Both channels carry the same 0.25-amplitude sine, whose RMS is 0.25/√2 ≈ 0.177.
std::vector<float> tone(double frequency, std::int64_t frames) {
    std::vector<float> samples(static_cast<std::size_t>(frames * 2));
    for (std::int64_t i = 0; i < frames; ++i) {
        const auto value =
            static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * frequency * i / 48000.0));
        samples[static_cast<std::size_t>(2 * i)] = samples[static_cast<std::size_t>(2 * i + 1)] = value;
    }
    return samples;
}

std::vector<float> stretched(TempoStage& stage, const std::vector<float>& input) {
    // Push in uneven blocks and pull as output comes, as a renderer does.
    std::vector<float> output;
    std::vector<float> block(3000);
    const std::span<const float> all(input);
    // Input goes in 1234 frames (2468 floats) at a time. pull returns frames, so n * 2 floats are
    // copied from the 3000-float block.
    for (std::size_t at = 0; at < all.size(); at += 2 * 1234) {
        stage.push(all.subspan(at, std::min<std::size_t>(2 * 1234, all.size() - at)));
        for (std::int64_t n; (n = stage.pull(block)) > 0;)
            output.insert(output.end(), block.begin(), block.begin() + n * 2);
    }
    // finish lets the stage flush its tail, and the pulls that follow empty it until drained.
    stage.finish();
    for (std::int64_t n; (n = stage.pull(block)) > 0;)
        output.insert(output.end(), block.begin(), block.begin() + n * 2);
    EXPECT_TRUE(stage.drained());
    return output;
}

} // namespace

TEST(TempoStageTest, ChangesDurationAndKeepsOrFollowsThePitch) {
    struct Case {
        double tempo;
        bool keepsPitch;
        double frequency;
    };
    const std::vector<float> input = tone(1000, 2 * 48000);
    for (const Case c : {Case{2, true, 1000}, Case{0.5, true, 1000}, Case{1.5, true, 1000},
                         Case{2, false, 2000}, Case{0.5, false, 500}}) {
        SCOPED_TRACE(::testing::Message()
                     << "tempo " << c.tempo << (c.keepsPitch ? " keeping" : " changing") << " pitch");
        TempoStage stage(c.tempo, c.keepsPitch);
        const std::vector<float> output = stretched(stage, input);
        const auto frames = static_cast<std::int64_t>(output.size() / 2);
        // At tempo 2, 96000 input frames should give about 48000 output frames, within 240.
        EXPECT_NEAR(static_cast<double>(frames), 2 * 48000 / c.tempo, 0.005 * 2 * 48000 / c.tempo);
        // Measured away from both ends. Without pitch keeping, the frequency follows the tempo, so
        // 1000 Hz at tempo 0.5 becomes 500 Hz.
        EXPECT_NEAR(testing_::toneFrequency(output, 2400, frames - 4800), c.frequency, 0.02 * c.frequency);
        EXPECT_NEAR(testing_::rms(output, 4800, frames - 9600), 0.25 / std::sqrt(2.0), 0.02);
    }
}

TEST(TempoStageTest, ResetStartsOverWithTheSameOutput) {
    const std::vector<float> input = tone(440, 48000);
    TempoStage stage(1.25, true);
    const std::vector<float> first = stretched(stage, input);
    // reset must clear the finished state and every buffer, so a second run matches the first
    // sample for sample.
    stage.reset();
    EXPECT_FALSE(stage.finished());
    EXPECT_EQ(stretched(stage, input), first);
}

TEST(TempoStageTest, RefusesATempoThatIsNotPositive) {
    // Zero, negative, NaN and infinite tempos are each rejected.
    for (const double tempo : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(TempoStage(tempo, true), std::invalid_argument) << tempo;
}
