/*
 * Tests the waveform analysis: beat detection over lists of peaks, reading sound from several
 * codecs into bins scaled to the file's loudest bin, silence and empty files, bin timing from the
 * file start, refused inputs and cancellation. The detectBeats tests use 320-bin lists made by
 * waveformPeaks and binTime. The reading tests use two fixture folders that ffmpeg generates once
 * per suite. analyzeError turns the VideoComposerError that analyze throws into a value, so that
 * its description can be compared.
 */
#include "editor/analysis/AudioWaveform.h"
#include "engine/errors/VideoComposerError.h"
#include "media/audio/WaveformReader.h"
#include "media/jobs/Cancellation.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

namespace fixtures = norvo::testing;
using engine::VideoComposerError;
using engine::VideoComposerErrorCase;

// --- Beats ------------------------------------------------------------------------

// 320 peaks at `level`, with the bins `loud` at 1.
std::vector<float> waveformPeaks(float level, std::initializer_list<int> loud = {}) {
    // Uses at() for the loud bins, so a bin outside 0 to 319 throws instead of writing past the
    // list.
    std::vector<float> list(320, level);
    for (const int bin : loud)
        list.at(static_cast<std::size_t>(bin)) = 1.0f;
    return list;
}

double binTime(int bin, double duration) {
    // Bin i lies i/319 of the way through the duration, so bin 0 is at the start and bin 319 at
    // the end. For example, bin 100 of 32 s is at about 10.03 s.
    return bin / 319.0 * duration;
}

TEST(DetectBeats, FindsLoudRisesSpacedApart) {
    struct Case {
        const char* what;
        std::vector<float> peaks;
        double duration;
        double offset;
        std::vector<double> beats;
    };
    // Over 32 s a bin is about 0.100 s, and 0.22 s is about 2.2 bins, counted as 2. So bins one
    // apart fall within the gap and bins two apart do not. With five peaks over 1 s, bin 2 of 4
    // steps lands at 0.5. Five is the fewest that leave a bin outside the two at each end.
    const std::vector<Case> cases{
        {"one loud bin", waveformPeaks(0.2f, {100}), 32, 0, {binTime(100, 32)}},
        {"the offset is added", waveformPeaks(0.2f, {100}), 32, 4, {binTime(100, 32) + 4}},
        {"the next bin lies within the 0.22 s gap",
         waveformPeaks(0.2f, {100, 101}),
         32,
         0,
         {binTime(100, 32)}},
        {"two bins apart is outside it",
         waveformPeaks(0.2f, {100, 102}),
         32,
         0,
         {binTime(100, 32), binTime(102, 32)}},
        {"a flat list has no rise", waveformPeaks(0.5f), 32, 0, {}},
        {"the first two and last two bins are never beats", waveformPeaks(0.2f, {0, 1, 318, 319}), 32, 0, {}},
        {"four peaks are too few", {0.1f, 0.1f, 1.0f, 0.1f}, 1, 0, {}},
        {"five are enough", {0.1f, 0.1f, 1.0f, 0.1f, 0.1f}, 1, 0, {0.5}},
        {"a duration that is not positive", waveformPeaks(0.2f, {100}), 0, 0, {}},
        {"a duration that is not a number", waveformPeaks(0.2f, {100}), std::nan(""), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> beats = AudioWaveform::detectBeats(c.peaks, c.duration, c.offset);
        ASSERT_EQ(beats.size(), c.beats.size());
        for (std::size_t i = 0; i < beats.size(); ++i)
            EXPECT_NEAR(beats[i], c.beats[i], 1e-9);
    }
}

TEST(DetectBeats, TimesAreTheBinsSpreadOverTheDuration) {
    // 100 / 319 × 31.9 is 10, so with the offset exactly 11.5.
    const std::vector<double> beats = AudioWaveform::detectBeats(waveformPeaks(0.2f, {100}), 31.9, 1.5);
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_DOUBLE_EQ(beats[0], 11.5);
}

TEST(DetectBeats, BeatsLieAtLeastTheBinsOfAFifthOfASecondApart) {
    struct Case {
        double duration;
        int gap; // bins in 0.22 s, at least 1, at most all of them
    };
    // Each case gives the bins in 0.22 s. At 10 s a bin is about 0.031 s, which makes 7 bins. At
    // 60 and 100 s a bin is longer than 0.22 s, so the gap is 1. At 1e-300 s the gap is capped at
    // all 320 bins, so a second beat is never found.
    for (const Case& c : {Case{10, 7}, Case{60, 1}, Case{100, 1}, Case{1e-300, 320}}) {
        SCOPED_TRACE("over " + std::to_string(c.duration) + " s");
        // The second loud bin is a gap away, but never past 317, since bins 318 and 319 are never
        // beats.
        const int second = std::min(100 + c.gap, 317);
        if (c.gap > 1) {
            const int within = std::min(100 + c.gap - 1, 317); // the last bins are never beats
            EXPECT_EQ(AudioWaveform::detectBeats(waveformPeaks(0.2f, {100, within}), c.duration, 0).size(),
                      1u);
        }
        // At 1e-300 s the second bin is capped at 317, only 217 bins on, so a single beat is
        // expected.
        EXPECT_EQ(AudioWaveform::detectBeats(waveformPeaks(0.2f, {100, second}), c.duration, 0).size(),
                  second - 100 >= c.gap ? 2u : 1u);
    }
}

// --- Reading ----------------------------------------------------------------------

// A 440 Hz tone of 2 s, faded in over its first 0.1 s: the left channel at
// 0.5 until 0.45 s, faded out by 0.55 s, the right channel at 0.25 throughout.
// (Fades, so that lossy codecs do not overshoot.)
const std::string twoLevels = "aevalsrc=exprs=0.5*min(t*10\\,min(1\\,max(0\\,(0.55-t)*10)))*sin(2*PI*440*t)|"
                              "0.25*min(t*10\\,1)*sin(2*PI*440*t):s=48000:d=2";

float median(const std::vector<float>& values, std::size_t first, std::size_t end) {
    // Takes the middle of a copy of values[first, end) with nth_element. For an even count this is
    // the upper of the two middles, not their mean. The range must not be empty.
    std::vector<float> part(values.begin() + first, values.begin() + end);
    std::nth_element(part.begin(), part.begin() + part.size() / 2, part.end());
    return part[part.size() / 2];
}

class AudioWaveformAnalyze : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Each entry gives a file name, a filter, codec options and, in two entries, an extra
        // value that the fixture helper takes.
        folder_ = fixtures::audioFixtureFolder({
            {"s16.wav", twoLevels, "-c:a pcm_s16le"},
            {"u8.wav", twoLevels, "-c:a pcm_u8"},
            {"f64.wav", twoLevels, "-c:a pcm_f64le"},
            {"flac.flac", twoLevels, "-c:a flac"},
            {"alac.m4a", twoLevels, "-c:a alac"},
            {"aac.m4a", twoLevels, "-c:a aac -b:a 192k"},
            {"silence.wav", "aevalsrc=0|0:s=48000:d=1", "-c:a pcm_s16le"},
            // A tone peaking at -20.7 dBFS (0.092 of full scale).
            {"quiet.wav", "sine=f=440:r=48000:d=1,volume=0.7376", "-c:a pcm_s16le"},
            {"empty.wav", "aevalsrc=0:s=48000:d=0", "-c:a pcm_s16le"},
            {"unknown.wav", "sine=f=1000:r=48000:d=1", "", 0x1234},
            {"mislabelled.wav", "sine=f=1000:r=48000:d=1", "", 0x0055},
        });
        // The second folder holds a video-only movie and late.mp4, whose 2 s of sound start 1 s
        // into a 3 s picture.
        const auto commands = [](const std::filesystem::path& folder) {
            return std::vector<std::string>{
                "-f lavfi -i color=black:s=32x32:r=25:d=1 -c:v libx264 " + fixtures::quoted(folder / "x.mp4"),
                // Sound that starts a second after the picture.
                "-f lavfi -i color=black:s=32x32:r=25:d=3 -itsoffset 1 -f lavfi -i sine=f=440:r=48000:d=2 "
                "-c:v libx264 -c:a aac " +
                    fixtures::quoted(folder / "late.mp4"),
            };
        };
        movies_ = fixtures::ffmpegFixtureFolder("norvo-waveform-fixtures", commands);
    }

    static std::filesystem::path file(const std::string& name) { return folder_ / name; }
    static std::filesystem::path movie(const std::string& name) { return movies_ / name; }

    static VideoComposerError analyzeError(const std::filesystem::path& path) {
        try {
            AudioWaveform::analyze(path, 320);
        } catch (const VideoComposerError& error) {
            return error;
        }
        // When nothing is thrown, a failure is recorded and the cancelled error is returned so the
        // function still yields a value.
        ADD_FAILURE() << "no error for " << path;
        return VideoComposerError::cancelled();
    }

    static inline std::filesystem::path folder_;
    static inline std::filesystem::path movies_;
};

TEST_F(AudioWaveformAnalyze, PeaksAreTheLoudestOfEveryChannelOverTheLoudestOfTheFile) {
    struct Case {
        const char* name;
        float tolerance;
    };
    // Packed and planar integers and floats, through their own decoders
    // (the lossy one wavers by some percent).
    for (const Case& c : {Case{"s16.wav", 0.01f}, Case{"u8.wav", 0.03f}, Case{"f64.wav", 0.01f},
                          Case{"flac.flac", 0.01f}, Case{"alac.m4a", 0.01f}, Case{"aac.m4a", 0.15f}}) {
        SCOPED_TRACE(c.name);
        const Waveform waveform = AudioWaveform::analyze(file(c.name), 320);
        EXPECT_NEAR(waveform.duration, 2.0, 0.05);
        ASSERT_EQ(waveform.sound.samples.size(), 320u);
        // Each bin takes the louder of the channels, and all bins are divided by the loudest,
        // which is therefore exactly 1. While both channels sound, the left's 0.5 becomes 1. The
        // right's 0.25 alone becomes 0.5. Of the tolerances, u8 is looser than the other PCM files
        // and aac the loosest.
        EXPECT_EQ(*std::max_element(waveform.sound.samples.begin(), waveform.sound.samples.end()), 1.0f);
        // A bin is 6.25 ms: from bin 16 to 72 both channels sound, from bin 88
        // on the right one alone, at half the level.
        EXPECT_NEAR(median(waveform.sound.samples, 16, 72), 1.0f, c.tolerance);
        EXPECT_NEAR(median(waveform.sound.samples, 88, 320), 0.5f, c.tolerance);
        // Beside the scaled bins, how loud the file really gets: the left
        // channel's 0.5.
        EXPECT_NEAR(waveform.sound.truePeak, 0.5f, c.tolerance);
    }
}

// The drawn waveform of a quiet file reaches the top like a loud one's; its
// true peak says how quiet it is.
TEST_F(AudioWaveformAnalyze, AQuietFileIsDrawnFullHeightButKeepsItsTruePeak) {
    const Waveform quiet = AudioWaveform::analyze(file("quiet.wav"), 320);
    EXPECT_EQ(*std::max_element(quiet.sound.samples.begin(), quiet.sound.samples.end()), 1.0f);
    EXPECT_NEAR(quiet.sound.truePeak, 0.0922f, 0.001f);
}

TEST_F(AudioWaveformAnalyze, SilenceAndEmptyFiles) {
    // Silence keeps its duration but gives all-zero bins and a true peak of 0, with no scaling up
    // to 1. A file of no length equals a default Waveform, and asking for 0 bins still reads the
    // duration.
    const Waveform silence = AudioWaveform::analyze(file("silence.wav"), 320);
    EXPECT_NEAR(silence.duration, 1.0, 1e-3);
    EXPECT_EQ(silence.sound.samples, std::vector<float>(320, 0.0f));
    EXPECT_EQ(silence.sound.truePeak, 0.0f);

    EXPECT_EQ(AudioWaveform::analyze(file("empty.wav"), 320), Waveform{});
    const Waveform noBins = AudioWaveform::analyze(file("silence.wav"), 0);
    EXPECT_NEAR(noBins.duration, 1.0, 1e-3);
    EXPECT_TRUE(noBins.sound.samples.empty());
}

TEST_F(AudioWaveformAnalyze, SlicesCountFromTheFileStart) {
    // 300 bins over 3 s makes 10 ms a bin, so sound beginning at 1 s starts near bin 100. The 5
    // bins left on each side allow for the edges of the aac encoding. Silence before bin 95 shows
    // that bins are timed from the file's start, not from the sound's.
    const Waveform waveform = AudioWaveform::analyze(movie("late.mp4"), 300); // 10 ms a bin
    EXPECT_NEAR(waveform.duration, 3.0, 1e-3);
    ASSERT_EQ(waveform.sound.samples.size(), 300u);
    for (int bin = 0; bin < 95; ++bin)
        EXPECT_EQ(waveform.sound.samples[bin], 0.0f) << "bin " << bin;
    for (int bin = 105; bin < 300; ++bin)
        EXPECT_GT(waveform.sound.samples[bin], 0.5f) << "bin " << bin;
}

TEST_F(AudioWaveformAnalyze, RefusesWhatHasNoReadableSound) {
    fixtures::TemporaryFolder folder;
    const std::filesystem::path pipe = folder / "pipe.wav";
    // A FIFO made with mkfifo is only checked by type and never read.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(folder / "notes.txt") << "words";

    struct Case {
        std::filesystem::path path;
        std::string description;
    };
    // Undecodable packets are reported with the export error wording, whereas the other refusals
    // name the file in curly quotes.
    const std::string readFailure = "The video could not be exported: The waveform could not be read.";
    for (const Case& c : {
             Case{movie("x.mp4"), "\u201Cx.mp4\u201D does not contain supported video or audio."},
             Case{file("unknown.wav"), "\u201Cunknown.wav\u201D does not contain supported video or audio."},
             Case{folder / "notes.txt", "\u201Cnotes.txt\u201D does not contain supported video or audio."},
             // Refused without being opened: reading a FIFO would block.
             Case{pipe, "\u201Cpipe.wav\u201D does not contain supported video or audio."},
             Case{folder / "absent.wav", "The source file \u201C"
                                         "absent.wav\u201D could not be found."},
             // A stream whose packets never decode is an error, not a silent waveform.
             Case{file("mislabelled.wav"), readFailure},
         }) {
        SCOPED_TRACE(c.path.filename().string());
        EXPECT_EQ(analyzeError(c.path).errorDescription(), c.description);
    }
}

TEST_F(AudioWaveformAnalyze, StoppingEndsTheReadWithinOneBuffer) {
    std::stop_source stop;
    media::WaveformReader reader(file("aac.m4a"), 320, stop.get_token());
    // Three buffers are read first so that cancellation is shown to stop a read already under way.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(reader.readBuffer());
    stop.request_stop();
    // Once stop is requested, the next readBuffer throws CancellationError, and analyze called
    // with the stopped token throws the same.
    EXPECT_THROW(reader.readBuffer(), media::CancellationError);

    EXPECT_THROW(AudioWaveform::analyze(file("aac.m4a"), 320, stop.get_token()), media::CancellationError);
}

} // namespace
} // namespace norvo::editor
