/*
 * Drives the real transcriber and recogniser over recordings built by the speech fixtures. It
 * checks the words and their times in the file, that silence and tones give an empty transcript,
 * that unreadable files fail with their reason, and that a damaged model makes recognition
 * unavailable. The last tests find the running helper by the fixture file it holds open, then kill
 * it or cancel the job. They then check what is reported and that no helper process is left.
 */
#include "SpeechFixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <regex>

namespace norvo::testing {
namespace {

// Joins the words with single spaces. No words give an empty string.
std::string textOf(const Segments& words) {
    std::string text;
    for (const editor::CaptionSegment& word : words)
        text += (text.empty() ? "" : " ") + word.text;
    return text;
}

// Records a non-fatal failure, and gives no words, when the transcription ran past its minute (no
// outcome) or did not succeed. The calling test carries on, and its text checks fail as well.
Segments wordsOf(std::optional<TranscriptionOutcome> outcome) {
    if (!outcome) {
        ADD_FAILURE() << "the transcription did not end";
        return {};
    }
    if (!outcome->succeeded()) ADD_FAILURE() << summary(*outcome);
    return outcome->succeeded() ? outcome->value() : Segments{};
}

TEST(PocketSphinxTranscription, RecognisesARealRecordingExactlyWithinItsLength) {
    RealTranscriber transcriber;
    const Segments words = wordsOf(transcriber.transcribe(speechFixture("goforward.wav")));
    EXPECT_EQ(textOf(words), "go forward ten meters");
    for (const editor::CaptionSegment& word : words) {
        EXPECT_GE(word.timestamp, 0);
        // 2.8 s lies just past the recording's 2.79 s length.
        EXPECT_LE(word.timestamp + word.duration, 2.8) << word.text;
    }
}

TEST(PocketSphinxTranscription, WordsKeepTheirFileTimesAcrossSilenceInAudioAndMovieFiles) {
    // goforward.raw (to 2.79 s), 3 s of silence, then a spoken sentence.
    for (const char* name : {"joined.wav", "joined.mp4"}) {
        SCOPED_TRACE(name);
        RealTranscriber transcriber;
        const Segments words = wordsOf(transcriber.transcribe(speechFixture(name)));
        // The sentence after the silence adds eight spoken words to the first four. Requiring only
        // eight words in all still leaves room for words of the sentence to go unheard.
        ASSERT_GE(words.size(), 8u) << textOf(words);
        EXPECT_EQ(textOf(Segments(words.begin(), words.begin() + 4)), "go forward ten meters");
        for (std::size_t i = 0; i < words.size(); ++i) {
            const editor::CaptionSegment& word = words[i];
            SCOPED_TRACE(word.text);
            // Only lower-case letters and apostrophes pass, so a leftover filler such as "<sil>"
            // or a mark such as "(2)" fails here.
            EXPECT_TRUE(std::regex_match(word.text, std::regex("[a-z']+"))) << "a filler or a mark";
            EXPECT_GE(word.duration, 0.12);
            if (i > 0) {
                // Word starts must rise strictly, one word after another.
                EXPECT_GT(word.timestamp, words[i - 1].timestamp);
            }
            if (i < 4) {
                EXPECT_LT(word.timestamp + word.duration, 2.8);
            } else {
                // The later words must start after 5.8 s, which is the 2.79 s recording plus 3 s
                // of silence.
                EXPECT_GT(word.timestamp, 5.8); // none in the silence
            }
        }
    }
}

TEST(PocketSphinxTranscription, LeadingSilenceShiftsEveryWordByItsLength) {
    RealTranscriber transcriber;
    const Segments plain = wordsOf(transcriber.transcribe(speechFixture("goforward.wav")));
    const Segments shifted = wordsOf(transcriber.transcribe(speechFixture("leading-silence.wav")));
    ASSERT_EQ(textOf(shifted), textOf(plain));
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR(shifted[i].timestamp, plain[i].timestamp + 2, 0.1) << plain[i].text;
}

TEST(PocketSphinxTranscription, SilenceIsAnEmptyTranscript) {
    RealTranscriber transcriber;
    const auto outcome = transcriber.transcribe(speechFixture("silence.wav"));
    ASSERT_TRUE(outcome);
    // Silence succeeds with no words rather than failing.
    EXPECT_EQ(summary(*outcome), "words:");
}

TEST(PocketSphinxTranscription, WordsTheRecogniserDoubtsInTonesAreLeftOut) {
    // The recogniser hears "ah" in the tone and "can ah bad ah bad" in the
    // melody, each word less likely than one in five.
    struct Case {
        const char* name;
        const char* source;
    };
    // ffmpeg's lavfi sources synthesise each sound: a 6 s sine tone, and an 8 s square-wave melody
    // stepping through a scale three notes a second.
    const std::vector<Case> cases{
        {"a 1 kHz tone", "sine=f=1000:d=6"},
        {"a square-wave melody",
         "aevalsrc='0.25*sgn(sin(2*PI*(196*pow(2,floor(mod(t*3,8))/12*2))*t))':d=8:s=16000"},
    };
    TemporaryFolder folder;
    RealTranscriber transcriber;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "tone.wav";
        // Both sounds are written at 16 kHz.
        runFfmpeg("-f lavfi -i \"" + std::string(c.source) + "\" -ar 16000 " + quoted(file));
        const auto outcome = transcriber.transcribe(file);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(summary(*outcome), "words:");
    }
}

TEST(PocketSphinxTranscription, FilesThatCannotBeTranscribedFailWithTheirReason) {
    TemporaryFolder folder;
    const auto pipe = folder / "pipe.wav";
    // A named pipe: opening it for reading would block until a writer appeared, so it must be
    // refused before any open.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string expected;
    };
    const std::vector<Case> cases{
        {speechFixture("no-sound.mp4"), "failed: \u201Cno-sound.mp4\u201D has no sound."},
        {pipe, "failed: \u201Cpipe.wav\u201D is not a regular file."}, // never opened, so never waited on
        {folder / "missing.wav", "failed: The file \u201Cmissing.wav\u201D could not be found."},
    };
    RealTranscriber transcriber;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto outcome = transcriber.transcribe(c.path);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(summary(*outcome), c.expected);
    }
}

TEST(PocketSphinxTranscription, AModelThatDoesNotLoadMakesRecognitionUnavailable) {
    // A copy of the installed model whose acoustic model definition is damaged.
    TemporaryFolder root;
    const auto installed = speech::defaultSpeechModelRoot / "en-us";
    const auto copy = root / "en-us";
    std::filesystem::create_directories(copy / "en-us");
    // The copied model links every installed file except the inner "mdef", which is written below
    // as text that is not a model definition.
    for (const auto& entry : std::filesystem::directory_iterator(installed))
        if (entry.is_regular_file())
            std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(installed / "en-us"))
        if (entry.path().filename() != "mdef")
            std::filesystem::create_symlink(entry.path(), copy / "en-us" / entry.path().filename());
    std::ofstream(copy / "en-us" / "mdef") << "0.3\nnot a model definition\n";

    RealTranscriber transcriber(root.path());
    const auto outcome = transcriber.transcribe(speechFixture("goforward.wav"));
    ASSERT_TRUE(outcome);
    // A model that fails to load gives "unavailable", not a failure of the file.
    EXPECT_EQ(summary(*outcome), "unavailable");
}

// Waits for the helper to read `file`: its model is loaded and it is decoding.
// Loading the model takes well over ten seconds on a busy machine, so the wait
// is long; it ends as soon as the helper reads.
pid_t helperReading(const std::filesystem::path& file) {
    // Polls the child processes for up to 90 s. If several hold the file open, the last one listed
    // wins, and the result stays -1 when none does.
    pid_t helper = -1;
    const bool reading = eventually(
        [&] {
            for (pid_t child : childProcesses())
                if (hasOpen(child, file)) helper = child;
            return helper > 0;
        },
        90);
    EXPECT_TRUE(reading) << "no helper reads " << file;
    return helper;
}

TEST(PocketSphinxTranscription, AHelperKilledMidFileFailsTheFileAndTheEditorGoesOn) {
    RealTranscriber transcriber;
    const auto file = speechFixture("joined.wav");
    const auto call = transcriber.start(file.string(), "en-US");
    transcriber.settle();
    const pid_t helper = helperReading(file);
    ASSERT_GT(helper, 0);
    ::kill(helper, SIGKILL);
    ASSERT_TRUE(transcriber.waitFor(*call, 30));
    EXPECT_EQ(summary(*call->outcome), "failed: Speech recognition stopped unexpectedly.");

    // A fresh transcription on the same transcriber still recognises the recording after the
    // helper's death.
    EXPECT_EQ(textOf(wordsOf(transcriber.transcribe(speechFixture("goforward.wav")))),
              "go forward ten meters");
}

TEST(PocketSphinxTranscription, CancellingMidFileEndsTheHelperAndReportsNothingMore) {
    const auto file = speechFixture("joined.wav");
    {
        // Through the transcriber: the job ends cancelled and the helper goes.
        RealTranscriber transcriber;
        std::stop_source job;
        // The stop token of `job` goes to the call, so request_stop below cancels it mid-file.
        const auto call = transcriber.start(file.string(), "en-US", job.get_token());
        transcriber.settle();
        ASSERT_GT(helperReading(file), 0);
        job.request_stop();
        ASSERT_TRUE(transcriber.waitFor(*call, 30));
        EXPECT_EQ(summary(*call->outcome), "cancelled");
        EXPECT_TRUE(eventually([] { return childProcesses().empty(); })) << "a helper is left";
    }
    {
        // The task itself: once cancel has returned, its handler is never called.
        speech::PocketSphinxRecognizer recognizer(speechConfiguration());
        // Counts the handler's calls. The count is atomic because the test reads it while the task
        // may still be running.
        std::atomic<int> reports = 0;
        const auto task =
            recognizer.recognizer("en-US")->recognitionTask({file.string()}, [&](auto, auto) { ++reports; });
        ASSERT_GT(helperReading(file), 0);
        task->cancel();
        // No report may arrive once cancel has returned. The check is repeated after the helpers
        // are gone and a further 100 ms, so a late call would still be caught.
        EXPECT_EQ(reports, 0);
        EXPECT_TRUE(eventually([] { return childProcesses().empty(); })) << "a helper is left";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(reports, 0);
    }
}

} // namespace
} // namespace norvo::testing
