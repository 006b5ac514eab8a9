/*
 * Tests how detached audio clips and the looping music bed are laid into a composition and given
 * volume schedules. The suite builds its fixture files once into a shared folder. Each test adds
 * to a fresh composition_ and parameters_ through engine::addDetachedAudio or engine::addMusic. It
 * then reads back the track segments, the mix parameters' volume commands, and, for clips, the
 * dialogue range that music ducking uses. Refused files are checked through the VideoComposerError
 * they raise, and the tests check that a refusal leaves the composition and parameters empty.
 */
#include "engine/build/DetachedAudio.h"
#include "engine/build/MusicBed.h"
#include "engine/errors/VideoComposerError.h"

#include "ScheduleCommands.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace norvo;
using engine::VideoComposerError;
using media::MediaTime;
using norvo::testing::at;
using norvo::testing::Command;
using norvo::testing::ramp;
using norvo::testing::set;
namespace testing_ = norvo::testing;

namespace {

class DetachedAudioAndMusicTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test reads the same generated files. mislabelled.wav
    // carries a fourth field, and the tests expect it to be refused as unsupported.
    static void SetUpTestSuite() {
        folder_ = testing_::audioFixtureFolder({
            {"voice.wav", "sine=f=300:r=48000:d=0.2", ""},
            {"music.wav", "sine=f=440:r=48000:d=4", "-ac 2"},
            {"picture.mp4", "color=c=red:s=16x16:d=0.2", "-c:v mpeg4"},
            {"mislabelled.wav", "sine=f=1000:r=48000:d=0.2", "", 0x0055},
        });
    }

    static std::string file(const std::string& name) { return (folder_ / name).string(); }

    // Only the start and the source length are set, so trims, rate, volume, fades and ducking keep
    // AudioClip's defaults unless a test changes them.
    static AudioClip clip(double start, double sourceDuration) {
        AudioClip clip;
        clip.path = file("voice.wav");
        clip.start = start;
        clip.sourceDuration = sourceDuration;
        return clip;
    }

    static MusicTrack music() {
        MusicTrack music;
        music.path = file("music.wav");
        music.trimStart = 0.5;
        music.trimEnd = 0.5; // a 3 s segment of the 4 s file
        return music;
    }

    // Segments of a track as (source start, source length, destination start, destination length).
    static std::vector<std::array<double, 4>> segmentsOf(const media::CompositionTrack& track) {
        std::vector<std::array<double, 4>> result;
        // Times are turned into seconds so that expectations can be written as plain double
        // literals and compared exactly.
        for (const media::CompositionSegment& s : track.segments())
            result.push_back({s.source.start.seconds(), s.source.duration.seconds(),
                              s.destination.start.seconds(), s.destination.duration.seconds()});
        return result;
    }

    // A call that returns without throwing fails the test with the file name. An exception other
    // than VideoComposerError is not caught here and fails the test on its own.
    static void expectRefused(const std::function<void()>& add, VideoComposerError::Case expected,
                              const std::string& name) {
        try {
            add();
            ADD_FAILURE() << "no error for " << name;
        } catch (const VideoComposerError& error) {
            EXPECT_EQ(error.errorCase(), expected) << name;
            // The payload is compared with the bare file name the case gives, not with the full
            // path placed in the clip.
            EXPECT_EQ(error.payload(), name);
        }
    }

    // gtest builds a new fixture object for each test, so these start empty in every test, while
    // the static folder_ is shared.
    media::Composition composition_;
    std::vector<media::AudioMixInputParameters> parameters_;
    static inline std::filesystem::path folder_;
};

using Segments = std::vector<std::array<double, 4>>;

} // namespace

// Trims of 1 s at each end leave 10 s of the 12 s source, starting at 1 s. At rate 2 that plays in
// 5 s, from 2 s to 7 s.
TEST_F(DetachedAudioAndMusicTest, AClipIsLaidTrimmedScaledAndFaded) {
    AudioClip c = clip(2, 12);
    c.trimStart = 1;
    c.trimEnd = 1;
    c.playbackRate = 2; // 10 s of source in 5 s
    c.volume = 0.8;
    c.fadeIn = 0.5;
    c.fadeOut = 1;
    const auto dialogue = engine::addDetachedAudio(c, composition_, at(20), parameters_);

    ASSERT_EQ(composition_.tracks().size(), 1u);
    const media::CompositionTrack& track = composition_.tracks().front();
    EXPECT_EQ(track.mediaType(), media::MediaType::audio);
    EXPECT_EQ(segmentsOf(track), (Segments{{1, 10, 2, 5}}));
    EXPECT_EQ(track.segments().front().sourceTrack.file, file("voice.wav"));

    ASSERT_EQ(parameters_.size(), 1u);
    EXPECT_EQ(parameters_[0].trackID, track.trackID());
    EXPECT_TRUE(parameters_[0].keepsPitch);
    // The gain is set to 0.8 at the clip's start (2 s), ramps up from 0 over the 0.5 s fade-in,
    // and ramps down over the last second, which starts at 7 − 1 = 6 s.
    EXPECT_EQ(parameters_[0].volume.commands(),
              (std::vector<Command>{set(0.8f, 2), ramp(0, 0.8f, 2, 0.5), ramp(0.8f, 0, 6, 1)}));
    // A clip that ducks music returns its span [2, 7] as the range the music is lowered for.
    ASSERT_TRUE(dialogue.has_value());
    EXPECT_EQ(dialogue->lower, 2);
    EXPECT_EQ(dialogue->upper, 7);
}

// The clip would run from 3 s to 7 s, but the composition ends at 5 s, so only 2 s of source is
// laid. The 1 s fade-out is placed before the cut, at 4 s, not at the clip's own end.
TEST_F(DetachedAudioAndMusicTest, AClipRunningPastTheEndIsCutThereWithItsFadeOut) {
    AudioClip c = clip(3, 4);
    c.fadeOut = 1;
    c.ducksMusic = false;
    // With ducksMusic off, no dialogue range is returned even though the clip is added.
    EXPECT_FALSE(engine::addDetachedAudio(c, composition_, at(5), parameters_).has_value());
    EXPECT_EQ(segmentsOf(composition_.tracks().front()), (Segments{{0, 2, 3, 2}}));
    EXPECT_EQ(parameters_[0].volume.commands(), (std::vector<Command>{set(1, 3), ramp(1, 0, 4, 1)}));
}

TEST_F(DetachedAudioAndMusicTest, ClipsThatAddNothingOrLowerNothing) {
    // Starting at or beyond the end, or within a millisecond of it.
    for (const double start : {5.0, 9.0, 4.9995}) {
        // composition_ and parameters_ are shared across the loop, so each start value is checked
        // against a still-empty state.
        EXPECT_FALSE(engine::addDetachedAudio(clip(start, 3), composition_, at(5), parameters_).has_value());
        EXPECT_TRUE(composition_.tracks().empty()) << start;
        EXPECT_TRUE(parameters_.empty()) << start;
    }
    // Silent clips play (nothing audible) but never lower the music.
    AudioClip silent = clip(0, 3);
    silent.volume = 0;
    // A clip at volume 0 still adds its track, but it returns no range, so music is not lowered
    // under it.
    EXPECT_FALSE(engine::addDetachedAudio(silent, composition_, at(5), parameters_).has_value());
    EXPECT_EQ(composition_.tracks().size(), 1u);
}

TEST_F(DetachedAudioAndMusicTest, RefusedFilesAddNothing) {
    struct Case {
        std::string name;
        VideoComposerError::Case expected;
    };
    // missing.wav does not exist, picture.mp4 is a video without sound, and mislabelled.wav is the
    // odd fixture. The same three cases are tried for clips and for music.
    for (const Case& c : {Case{"missing.wav", VideoComposerError::Case::missingFile},
                          Case{"picture.mp4", VideoComposerError::Case::unsupported},
                          Case{"mislabelled.wav", VideoComposerError::Case::unsupported}}) {
        AudioClip audio = clip(0, 1);
        audio.path = file(c.name);
        expectRefused([&] { engine::addDetachedAudio(audio, composition_, at(5), parameters_); }, c.expected,
                      c.name);
        MusicTrack bed = music();
        bed.path = file(c.name);
        expectRefused([&] { engine::addMusic(bed, composition_, at(5), {}, parameters_); }, c.expected,
                      c.name);
    }
    // Both kinds of call are refused before anything is added, so nothing is left over after six
    // failures.
    EXPECT_TRUE(composition_.tracks().empty());
    EXPECT_TRUE(parameters_.empty());
}

TEST_F(DetachedAudioAndMusicTest, MusicLoopsItsSegmentUpToTheEnd) {
    const media::CompositionTrack* track = engine::addMusic(music(), composition_, at(10), {}, parameters_);
    ASSERT_NE(track, nullptr);
    // The 3 s segment from 0.5 s is repeated back to back from 0. The fourth copy is cut to the 1
    // s that remains before the 10 s end.
    EXPECT_EQ(segmentsOf(*track), (Segments{{0.5, 3, 0, 3}, {0.5, 3, 3, 3}, {0.5, 3, 6, 3}, {0.5, 1, 9, 1}}));
    ASSERT_EQ(parameters_.size(), 1u);
    // Music is played without keeping pitch, unlike the detached clip above.
    EXPECT_FALSE(parameters_[0].keepsPitch);

    // Gain 0 until it starts, then the envelope over the whole bed.
    MusicTrack bed = music();
    bed.start = 1.5;
    media::Composition composition;
    std::vector<media::AudioMixInputParameters> parameters;
    const media::CompositionTrack* later = engine::addMusic(bed, composition, at(10), {}, parameters);
    // Starting at 1.5 s, the loop copies fall at 1.5, 4.5 and 7.5 s, and the last is cut to 2.5 s.
    EXPECT_EQ(segmentsOf(*later), (Segments{{0.5, 3, 1.5, 3}, {0.5, 3, 4.5, 3}, {0.5, 2.5, 7.5, 2.5}}));
    std::vector<Command> expected{set(0, 1.5)};
    // The expected ramps come from MusicVolumeEnvelope itself, with no dialogue ranges, so this
    // checks how the envelope is wired into the schedule rather than its numbers.
    for (const MusicVolumeRamp& r :
         MusicVolumeEnvelope::ramps(1.5, 10, bed.volume, bed.fadeIn, bed.fadeOut, {}, 0.25))
        expected.push_back(
            ramp(static_cast<float>(r.from), static_cast<float>(r.to), r.start, r.end - r.start));
    EXPECT_EQ(parameters[0].volume.commands(), expected);
}

TEST_F(DetachedAudioAndMusicTest, MusicWithoutLoopPlaysOnceAndItsEnvelopeEndsWithIt) {
    MusicTrack bed = music();
    bed.loop = false;
    bed.start = 2;
    const media::CompositionTrack* track = engine::addMusic(bed, composition_, at(10), {}, parameters_);
    ASSERT_NE(track, nullptr);
    // Without looping, the 3 s segment plays once, from 2 s to 5 s, even though the composition
    // runs to 10 s.
    EXPECT_EQ(segmentsOf(*track), (Segments{{0.5, 3, 2, 3}}));
    const auto& commands = parameters_[0].volume.commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands.back().range.end(), at(5));
    EXPECT_EQ(commands.back().to, 0.0f); // faded out at its end
}

TEST_F(DetachedAudioAndMusicTest, DuckingFollowsTheDialogueOnlyWhenOn) {
    const std::vector<DuckingRange> dialogue{{4, 6}};
    // Each call builds its own composition and parameters, so the results of different calls can
    // be compared.
    const auto commandsWith = [&](bool ducking, const std::vector<DuckingRange>& ranges) {
        MusicTrack bed = music();
        bed.duckingEnabled = ducking;
        media::Composition composition;
        std::vector<media::AudioMixInputParameters> parameters;
        engine::addMusic(bed, composition, at(10), ranges, parameters);
        return parameters.at(0).volume.commands();
    };
    // With ducking off, passing dialogue ranges must give exactly the same commands as passing
    // none.
    EXPECT_EQ(commandsWith(false, dialogue), commandsWith(false, {}));
    const std::vector<Command> ducked = commandsWith(true, dialogue);
    EXPECT_NE(ducked, commandsWith(true, {}));
    media::Schedule<float> schedule;
    // The commands are replayed into a Schedule so that the resulting gain can be read at single
    // instants.
    for (const Command& command : ducked) {
        if (command.kind == Command::Kind::set)
            schedule.set(command.to, command.range.start);
        else
            schedule.ramp(command.from, command.to, command.range);
    }
    // At 5 s, inside the dialogue range [4, 6], the bed plays at a quarter of the 0.65 it has at 3
    // s, outside the range.
    EXPECT_FLOAT_EQ(schedule.valueAt(at(5)), 0.65f * 0.25f);
    EXPECT_FLOAT_EQ(schedule.valueAt(at(3)), 0.65f);
}

TEST_F(DetachedAudioAndMusicTest, MusicThatCannotPlayAddsNoTrack) {
    MusicTrack trimmedAway = music();
    // Trimming 2 s from each end of the 4 s file leaves nothing to play.
    trimmedAway.trimStart = 2;
    trimmedAway.trimEnd = 2;
    MusicTrack tooLate = music();
    // A bed starting at 10 s begins exactly where the composition ends.
    tooLate.start = 10;
    for (const MusicTrack& bed : {trimmedAway, tooLate}) {
        EXPECT_EQ(engine::addMusic(bed, composition_, at(10), {}, parameters_), nullptr);
        EXPECT_TRUE(composition_.tracks().empty());
        EXPECT_TRUE(parameters_.empty());
    }
}
