/*
 * Tests for AudioSourceReader, which turns one audio stream of a file into interleaved stereo
 * floats at 48 kHz, read(frame, span) filling the whole span with frames starting at that output
 * frame. Five fixtures encode the same three seconds of noise in different rates, channel counts
 * and codecs, so any difference between them is down to decoding and conversion. The tests compare
 * against the ffmpeg command line's conversion, check that seeking to a frame gives exactly what
 * continuous reading gives there, check channel mapping, the silence before the start and past the
 * end and what atEnd reports there, and require decoding failures to throw AudioDecodeError.
 */
#include "media/audio/AudioSourceReader.h"
#include "media/decode/MediaFacts.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace norvo::media;
namespace testing_ = norvo::testing;

namespace {

class AudioSourceReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One noise description shared by five files, all three seconds long.
        const std::string noise = "anoisesrc=d=3:r=48000:seed=11";
        folder_ = testing_::audioFixtureFolder({
            {"noise44.wav", "anoisesrc=d=1:r=44100:seed=3", "-ac 2"},
            {"mono44.wav", noise, "-ac 1 -ar 44100"},
            {"stereo48.wav", noise, "-ac 2"},
            {"surround.m4a", noise, "-ac 6 -c:a aac -b:a 256k"},
            {"mono22.mp3", noise, "-ac 1 -ar 22050 -c:a libmp3lame"},
            {"vbr44.mp3", noise, "-ac 2 -ar 44100 -c:a libmp3lame -q:a 6"},
            {"sine-mono.wav", "sine=f=500:r=44100:d=1", "-ac 1"},
            {"sine-surround.wav", "sine=f=500:r=48000:d=1", "-ac 6"},
            {"short.wav", "sine=f=1000:r=44100:d=0.5", ""},
            {"unknown.wav", "sine=f=1000:r=48000:d=1", "", 0x1234},
            {"mislabelled.wav", "sine=f=1000:r=48000:d=1", "", 0x0055},
        });
    }

    static std::filesystem::path file(const std::string& name) { return folder_ / name; }

    // Opens the file and reads its first audio stream; the reader takes ownership of the input.
    static std::unique_ptr<AudioSourceReader> open(const std::string& name) {
        InputFormatPtr input = openMediaInput(file(name));
        const int stream = firstAudioStream(*input);
        return std::make_unique<AudioSourceReader>(std::move(input), stream);
    }

    // Fills one buffer of frames * 2 floats from consecutive reads of block frames each, the last
    // read shortened to what remains.
    static std::vector<float> readAll(AudioSourceReader& reader, std::int64_t frames,
                                      std::int64_t block = 1000) {
        std::vector<float> samples(static_cast<std::size_t>(frames * 2));
        for (std::int64_t at = 0; at < frames; at += block)
            reader.read(at, std::span<float>(samples).subspan(
                                static_cast<std::size_t>(at * 2),
                                static_cast<std::size_t>(std::min(block, frames - at) * 2)));
        return samples;
    }

    static inline std::filesystem::path folder_;
};

} // namespace

// One second at 44.1 kHz becomes 48000 frames, 96000 floats. Blocks of 777 frames do not divide
// 48000, so block boundaries fall at irregular points and the result must still match bit for bit.
TEST_F(AudioSourceReaderTest, ConvertsExactlyAsTheFfmpegCommandLineDoes) {
    const std::vector<float> expected = testing_::convertedByFfmpeg(file("noise44.wav"));
    ASSERT_EQ(expected.size(), 96000u);
    const auto reader = open("noise44.wav");
    EXPECT_EQ(reader->sourceSampleRate(), 44100);
    EXPECT_EQ(readAll(*reader, 48000, 777), expected);
}

TEST_F(AudioSourceReaderTest, SeekingGivesTheSameFramesAsReadingOn) {
    for (const char* name : {"mono44.wav", "stereo48.wav", "surround.m4a", "mono22.mp3", "vbr44.mp3"}) {
        SCOPED_TRACE(name);
        const auto continuous = open(name);
        const std::vector<float> all = readAll(*continuous, 3 * 48000);
        const auto sought = open(name);
        // Positions jump both backwards and forwards, include two adjacent frames, and 143000 ends
        // exactly at the three-second end (144000).
        for (const std::int64_t position : {100000, 5000, 77777, 143000, 12345, 12346, 60000}) {
            std::vector<float> block(2000);
            sought->read(position, block);
            const std::vector<float> expected(all.begin() + position * 2, all.begin() + position * 2 + 2000);
            EXPECT_EQ(block, expected) << "at frame " << position;
        }
    }
}

// Mono must be copied at full level onto both sides; a six-channel sine must reach both sides with
// its 500 Hz pitch intact.
TEST_F(AudioSourceReaderTest, MonoPlaysOnBothSidesAndSurroundIsFoldedDown) {
    const auto mono = open("sine-mono.wav");
    const std::vector<float> monoFrames = readAll(*mono, 48000);
    // A sine of amplitude 1/8 at full level on each side.
    EXPECT_NEAR(testing_::rms(monoFrames, 1000, 40000, 0), 0.125 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(testing_::rms(monoFrames, 1000, 40000, 1), 0.125 / std::sqrt(2.0), 1e-3);

    const auto surround = open("sine-surround.wav");
    const std::vector<float> surroundFrames = readAll(*surround, 48000);
    EXPECT_GT(testing_::rms(surroundFrames, 1000, 40000, 0), 0.05);
    EXPECT_GT(testing_::rms(surroundFrames, 1000, 40000, 1), 0.05);
    EXPECT_NEAR(testing_::toneFrequency(surroundFrames, 0, 48000), 500, 5);
}

// Reading from frame −12000 must give 12000 silent frames and then the 24000 frames of sound, so
// the last sounding frame is 12000 + 24000 − 1 = 35999.
TEST_F(AudioSourceReaderTest, BeforeTheStartAndPastTheEndIsSilence) {
    const auto reader = open("short.wav");
    std::vector<float> frames(48000 * 2);
    reader->read(-12000, frames);
    EXPECT_EQ(testing_::rms(frames, 0, 12000), 0);
    EXPECT_EQ(testing_::lastSoundingFrame(frames), 12000 + 24000 - 1);

    // Filled with 1.0 so the test fails unless the reader writes silence rather than leaving the
    // buffer untouched.
    std::vector<float> later(4000, 1.0f);
    reader->read(10 * 48000, later);
    EXPECT_EQ(testing_::lastSoundingFrame(later), -1);
    reader->read(20 * 48000, later);
    EXPECT_EQ(testing_::lastSoundingFrame(later), -1);

    // Back from beyond the end, the sound is there again.
    std::vector<float> again(4000);
    // Frames 0–2000 must equal what the read from −12000 placed at 12000–14000.
    reader->read(0, again);
    EXPECT_EQ(again, std::vector<float>(frames.begin() + 2 * 12000, frames.begin() + 2 * 14000));
}

// Reads 10000-frame blocks until atEnd turns true, with a 10-second bound so a reader that never
// ends fails rather than hangs. atEnd may not be reported before the last sound, and must be
// reported within two blocks after it: position, already advanced past the final read, may reach
// at most 44000.
TEST_F(AudioSourceReaderTest, TellsWhenReadingOnCanGiveOnlySilence) {
    // short.wav sounds for 24000 frames at 48 kHz.
    const auto reader = open("short.wav");
    std::vector<float> block(10000 * 2);
    std::int64_t position = 0;
    std::int64_t lastSound = -1;
    for (; !reader->atEnd(); position += 10000) {
        ASSERT_LT(position, 10 * 48000) << "no end in sight";
        reader->read(position, block);
        if (const std::int64_t last = testing_::lastSoundingFrame(block); last >= 0)
            lastSound = position + last;
    }
    EXPECT_EQ(lastSound, 24000 - 1); // nothing is cut off
    EXPECT_LE(position, 24000 + 2 * 10000);

    // Sought back, it has sound to give again.
    reader->read(0, block);
    EXPECT_FALSE(reader->atEnd());
}

// An unsupported stream fails when the reader is constructed; a stream that opens but cannot be
// decoded fails on its first read.
TEST_F(AudioSourceReaderTest, AStreamThatCannotBeDecodedIsAnError) {
    EXPECT_THROW(open("unknown.wav"), AudioDecodeError);

    const auto reader = open("mislabelled.wav");
    std::vector<float> frames(2000);
    EXPECT_THROW(reader->read(0, frames), AudioDecodeError);
}
