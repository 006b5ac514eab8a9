/*
 * Tests for AudioRenderer, which renders a Composition through an AudioMix into interleaved stereo
 * float frames at 48000 frames per second, addressed by output frame index. Fixture files are
 * generated once per suite from filter descriptions and shared by every test through folder_. Each
 * test builds a Composition, fills its tracks with segments of those files, and either renders
 * consecutive blocks with renderInBlocks or asks for blocks at arbitrary positions, which makes
 * the renderer seek. The checks cover time scaling with pitch kept, volume schedules, sample-exact
 * joins between segments, summing tracks of differing formats, and undecodable sources failing
 * loudly rather than going silent.
 */
#include "media/audio/AudioRenderer.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/SourceReadError.h"

#include "support/AudioFixtures.h"
#include "support/MediaTimes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using namespace norvo::media;
using norvo::testing::at;
using norvo::testing::span;
namespace testing_ = norvo::testing;

namespace {

class AudioRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Each entry gives a file name, the source filter, extra encoder options and, for
        // mislabelled.wav, a fourth value. The loud-then-half first fixture lets a level ratio
        // show which second of the source is playing. The two noise files differ only in seed, so
        // their content cannot be mistaken for each other at a join.
        folder_ = testing_::audioFixtureFolder({
            // Half as loud in its second second, to tell where the source is.
            {"tone1k.wav", "sine=f=1000:r=48000:d=2,volume=volume='if(lt(t,1),1,0.5)':eval=frame", "-ac 2"},
            {"tone-mono44.wav", "sine=f=1000:r=44100:d=3", "-ac 1"},
            {"noise.wav", "anoisesrc=d=0.5:r=48000:seed=5", "-ac 2"},
            {"other-noise.wav", "anoisesrc=d=0.5:r=48000:seed=6", "-ac 2"},
            {"surround.m4a", "sine=f=300:r=48000:d=1", "-ac 6 -c:a aac"},
            {"short.wav", "sine=f=700:r=44100:d=0.5", "-ac 2"},
            {"mislabelled.wav", "sine=f=1000:r=48000:d=1", "", 0x0055},
        });
    }

    static std::filesystem::path file(const std::string& name) { return folder_ / name; }
    // Always stream 0 of the fixture file.
    static SourceTrack source(const std::string& name) { return {file(name), 0}; }

    // Every frame of a source converted, for comparison.
    static std::vector<float> sourceFrames(const std::string& name, std::int64_t frames) {
        // A direct reader of stream 0 with no composition in between, so its output is the
        // reference the renderer must reproduce frame for frame. One read from frame 0 fills the
        // whole buffer of frames * 2 interleaved floats.
        AudioSourceReader reader(openMediaInput(file(name)), 0);
        std::vector<float> samples(static_cast<std::size_t>(frames * 2));
        reader.read(0, samples);
        return samples;
    }

    // Concatenates consecutive render calls of at most block frames each, shortening the last one;
    // 72000 frames in blocks of 1024 is 70 full blocks and a final block of 320.
    static std::vector<float> renderInBlocks(AudioRenderer& renderer, std::int64_t frames,
                                             std::int64_t block) {
        std::vector<float> samples;
        for (std::int64_t first = 0; first < frames; first += block) {
            const auto part = renderer.render(first, std::min(block, frames - first));
            samples.insert(samples.end(), part.begin(), part.end());
        }
        return samples;
    }

    static inline std::filesystem::path folder_;
};

} // namespace

// Two seconds of source scaled into one second of output, so playback runs at rate two; 72000
// frames (1.5 s) are rendered so the half second past the segment can be checked for silence.
// Sound must stop between frames 47000 and 47999, and both channels must keep the 1000 Hz pitch.
TEST_F(AudioRendererTest, AToneAtRateTwoLastsHalfAsLongAndKeepsItsPitch) {
    Composition composition;
    CompositionTrack& track = composition.addTrack(MediaType::audio);
    track.insertTimeRange(span(0, 2), source("tone1k.wav"), MediaTime::zero());
    track.scaleTimeRange(span(0, 2), at(1));
    AudioMixInputParameters parameters = AudioMixInputParameters::forTrack(track.trackID());
    parameters.keepsPitch = true;
    AudioRenderer renderer(composition, AudioMix{{parameters}});

    const std::vector<float> frames = renderInBlocks(renderer, 72000, 1024);
    const std::int64_t last = testing_::lastSoundingFrame(frames);
    EXPECT_LE(last, 47999);
    EXPECT_GE(last, 47000);
    EXPECT_NEAR(testing_::toneFrequency(frames, 0, 48000), 1000, 20);
    EXPECT_NEAR(testing_::toneFrequency(frames, 0, 48000, 1), 1000, 20);
    // The source's louder first second fills the first half second.
    EXPECT_NEAR(testing_::decibels(testing_::rms(frames, 4800, 14400) / testing_::rms(frames, 28800, 14400)),
                6, 0.5);

    // A block in the middle of the segment, reached by seeking, still sounds right.
    const auto middle = renderer.render(at(0.25), 4800);
    EXPECT_NEAR(testing_::toneFrequency(std::vector<float>(middle.begin(), middle.end()), 0, 4800), 1000, 20);
    // The command line wrote the tone on both sides at −3 dB.
    EXPECT_NEAR(testing_::rms(std::vector<float>(middle.begin(), middle.end()), 0, 4800), 0.0625, 0.005);
}

TEST_F(AudioRendererTest, TheLevelOfARampedTrackFollowsItsSchedule) {
    Composition composition;
    CompositionTrack& track = composition.addTrack(MediaType::audio);
    track.insertTimeRange(span(0, 3), source("tone-mono44.wav"), MediaTime::zero());
    AudioMixInputParameters parameters = AudioMixInputParameters::forTrack(track.trackID());
    parameters.volume.set(0.0f, MediaTime::zero());
    parameters.volume.ramp(0.0f, 1.0f, span(0.5, 2));
    parameters.volume.set(0.5f, at(2.75));
    AudioRenderer renderer(composition, AudioMix{{parameters}});

    const std::vector<float> frames = renderInBlocks(renderer, 3 * 48000, 1000);
    // RMS of the 1/8-amplitude sine on each side at unit gain.
    const double fullLevel = 0.125 / std::sqrt(2.0);
    constexpr std::int64_t window = 960; // 20 ms, a whole number of periods
    // For each 960-frame window the expected gain is the root mean square of the schedule sampled
    // at every frame, so a window that straddles a ramp point is judged by its average gain rather
    // than its midpoint. Windows where the schedule is zero must be exactly silent; windows with a
    // gain above zero but at most 0.05 are not checked.
    for (std::int64_t first = 0; first + window <= 3 * 48000; first += window) {
        double squares = 0;
        for (std::int64_t frame = first; frame < first + window; ++frame)
            squares += std::pow(parameters.volume.valueAt(MediaTime(frame, 48000)), 2);
        const double expected = std::sqrt(squares / window);
        const double level = testing_::rms(frames, first, window, 1);
        if (expected == 0) {
            EXPECT_EQ(level, 0) << "at frame " << first;
        } else if (expected > 0.05) {
            EXPECT_NEAR(testing_::decibels(level / (fullLevel * expected)), 0, 0.5) << "at frame " << first;
        }
    }
}

// The bed takes source frames 4800–19200 (0.1–0.4 s) three times and then 4800–9600, filling
// output frames 0–48000; other-noise then fills 48000–60000. Source and output are both 48 kHz
// stereo, so the expected output is built by indexing the reference frames directly and compared
// for exact equality.
TEST_F(AudioRendererTest, LoopJoinsAddOrDropNoFrame) {
    // A bed of 0.3 s of noise laid three times and cut to 0.1 s, then another file.
    Composition composition;
    CompositionTrack& track = composition.addTrack(MediaType::audio);
    MediaTime cursor = MediaTime::zero();
    for (const double piece : {0.3, 0.3, 0.3, 0.1}) {
        track.insertTimeRange(span(0.1, piece), source("noise.wav"), cursor);
        cursor = cursor + at(piece);
    }
    track.insertTimeRange(span(0, 0.25), source("other-noise.wav"), cursor);
    AudioRenderer renderer(composition, AudioMix{});

    const std::vector<float> noise = sourceFrames("noise.wav", 24000);
    const std::vector<float> other = sourceFrames("other-noise.wav", 12000);
    std::vector<float> expected;
    for (std::int64_t frame = 0; frame < 60000; ++frame) {
        const bool bed = frame < 48000;
        // Bed frames cycle every 14400 frames from source frame 4800; e.g. output frame 43200
        // gives 4800 + 0, the start of the short last piece.
        const std::int64_t from = bed ? 4800 + frame % 14400 : frame - 48000;
        const std::vector<float>& samples = bed ? noise : other;
        expected.push_back(samples[static_cast<std::size_t>(2 * from)]);
        expected.push_back(samples[static_cast<std::size_t>(2 * from + 1)]);
    }
    // Blocks of 1001 frames make the joins fall inside blocks rather than on their boundaries.
    EXPECT_EQ(renderInBlocks(renderer, 60000, 1001), expected);

    // The same frames when the blocks come in any order (every block seeks).
    std::vector<std::int64_t> starts;
    // 61 starts, 997 frames apart; the last block holds the remaining 180 frames.
    for (std::int64_t first = 0; first < 60000; first += 997)
        starts.push_back(first);
    // A fixed seed keeps the order, and so any failure, the same from run to run.
    std::shuffle(starts.begin(), starts.end(), std::mt19937(42));
    for (const std::int64_t first : starts) {
        const std::int64_t count = std::min<std::int64_t>(997, 60000 - first);
        const auto block = renderer.render(first, count);
        ASSERT_TRUE(std::equal(block.begin(), block.end(), expected.begin() + first * 2))
            << "block at " << first;
    }
}

// A mono 44.1 kHz tone, a six-channel AAC tone at half volume and a half-second 44.1 kHz tone each
// render alone, and rendering all three together must equal the sum of the solo renders within
// 1e-6.
TEST_F(AudioRendererTest, TracksOfAnySourceFormatAreSummed) {
    Composition composition;
    CompositionTrack& mono = composition.addTrack(MediaType::audio);
    mono.insertTimeRange(span(0, 1), source("tone-mono44.wav"), MediaTime::zero());
    CompositionTrack& surround = composition.addTrack(MediaType::audio);
    surround.insertTimeRange(span(0, 1), source("surround.m4a"), MediaTime::zero());
    CompositionTrack& shortSource = composition.addTrack(MediaType::audio);
    shortSource.insertTimeRange(span(0, 1), source("short.wav"), MediaTime::zero()); // 0.5 s of sound
    AudioMixInputParameters quieter = AudioMixInputParameters::forTrack(surround.trackID());
    quieter.volume.set(0.5f, MediaTime::zero());
    const AudioMix mix{{quieter}};

    std::vector<std::vector<float>> alone;
    // Each solo composition copies the track's segments and carries over its mix parameters, so
    // each solo render differs from the full one only in having a single track.
    for (const CompositionTrack* track : composition.tracks(MediaType::audio)) {
        Composition single;
        CompositionTrack& copy = single.addTrack(MediaType::audio);
        for (const CompositionSegment& segment : track->segments())
            copy.insertTimeRange(segment.source, segment.sourceTrack, segment.destination.start);
        // parametersFor gives nullptr for a track the mix has no entry for; such a track is
        // rendered with default parameters.
        AudioMixInputParameters parameters = mix.parametersFor(track->trackID()) != nullptr
                                                 ? *mix.parametersFor(track->trackID())
                                                 : AudioMixInputParameters{};
        // The copy lives in a fresh composition with its own identifier, so the parameters must be
        // retargeted to it or they would not apply.
        parameters.trackID = copy.trackID();
        AudioRenderer renderer(single, AudioMix{{parameters}});
        const auto frames = renderer.render(0, 48000);
        alone.emplace_back(frames.begin(), frames.end());
    }
    EXPECT_NEAR(testing_::rms(alone[0], 1000, 40000), 0.125 / std::sqrt(2.0), 1e-3);
    EXPECT_GT(testing_::rms(alone[1], 1000, 40000), 0.02);
    EXPECT_NEAR(testing_::toneFrequency(alone[1], 0, 48000), 300, 5);
    // 0.5 s of sound at 48000 frames per second ends at frame 23999, with the rest of the
    // one-second segment silent.
    EXPECT_EQ(testing_::lastSoundingFrame(alone[2]), 23999);

    AudioRenderer renderer(composition, mix);
    const auto together = renderer.render(0, 48000);
    for (std::size_t i = 0; i < together.size(); ++i)
        ASSERT_NEAR(together[i], alone[0][i] + alone[1][i] + alone[2][i], 1e-6) << i;
}

// A missing file must raise MediaPathError, and a stream that opens but cannot be decoded must
// raise SourceReadError naming the file, instead of rendering as silence.
TEST_F(AudioRendererTest, ASourceThatCannotBeHeardIsAnErrorNotSilence) {
    const auto renderFrom = [](const std::string& name) {
        Composition composition;
        composition.addTrack(MediaType::audio).insertTimeRange(span(0, 1), source(name), MediaTime::zero());
        AudioRenderer renderer(composition, AudioMix{});
        renderer.render(0, 4800);
    };
    EXPECT_THROW(renderFrom("missing.wav"), MediaPathError);
    try {
        renderFrom("mislabelled.wav");
        ADD_FAILURE() << "a stream that cannot be decoded was heard as silence";
    } catch (const SourceReadError& error) {
        EXPECT_EQ(error.file().filename(), "mislabelled.wav");
        EXPECT_THAT(error.what(), testing::HasSubstr("cannot be decoded"));
    }
}
