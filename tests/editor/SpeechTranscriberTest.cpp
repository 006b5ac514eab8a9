/*
 * Tests a speech transcriber against a scripted recogniser inside a harness that owns the
 * scheduler, clock and current locale. Each test builds a Transcription bundle, may script the
 * recogniser, starts a call with a stop token, settles the harness, then drives reports, time or
 * cancellation. The checks read the call's completion count and outcome summary, and the
 * recognition task's request and cancelled flag. A call must complete exactly once, and nothing
 * may complete it again afterwards.
 */
#include "support/editor/ScriptedSpeechRecognizer.h"
#include "support/editor/TranscriberHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using norvo::editor::testing::ScriptedSpeechRecognizer;
using norvo::editor::testing::summary;
using norvo::editor::testing::TranscriberHarness;
using Report = ScriptedSpeechRecognizer::Report;

// This path keys the recogniser's scripted durations and reports, and is checked as the request's
// path.
constexpr const char* clipPath = "/media/clip.mov";

// The recogniser is declared before the harness, so it exists when the harness is built with it.
// `job` supplies the call's stop token, and `call` keeps its completions and outcome.
struct Transcription {
    std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
    TranscriberHarness harness{recognizer};
    std::stop_source job;
    std::shared_ptr<norvo::editor::testing::TranscriptionCall> call;
};

struct TranscriptionCase {
    const char* name;
    std::function<void(Transcription&)> script;
    // Drives the recogniser once the transcription has started and settled.
    std::function<void(Transcription&)> drive;
    std::string expected;
    // Whether the recognition task, if one was started, ends up cancelled.
    bool taskCancelled = false;
};

// An ASSERT in a void helper returns only from this helper. With no task, the report is skipped
// and the test goes on.
void reportToLastTask(Transcription& t, Report report) {
    ASSERT_NE(t.recognizer->lastTask(), nullptr);
    t.recognizer->lastTask()->report(std::move(report));
}

TEST(SpeechTranscriber, EndsOnceWithTheRecognisersFinalWordsOrTheRightError) {
    using Status = SpeechAuthorizationStatus;
    // Every authorisation status other than granted ends as "denied". A missing locale, an
    // unavailable recogniser and a server-only recogniser all end as "unavailable".
    const std::vector<TranscriptionCase> cases{
        {"authorisation undecided",
         [](auto& t) { t.recognizer->authorization = Status::notDetermined; },
         {},
         "denied"},
        {"authorisation denied", [](auto& t) { t.recognizer->authorization = Status::denied; }, {}, "denied"},
        {"authorisation restricted",
         [](auto& t) { t.recognizer->authorization = Status::restricted; },
         {},
         "denied"},
        {"no recogniser for the locale",
         [](auto& t) {
             // Replaces the whole locale table, so "en-US" has no recogniser.
             t.recognizer->locales = {{"fr-FR", {}}};
         },
         {},
         "unavailable"},
        {"recogniser not available now",
         [](auto& t) { t.recognizer->locales["en-US"].available = false; },
         {},
         "unavailable"},
        {"recogniser only on a server",
         [](auto& t) { t.recognizer->locales["en-US"].onDevice = false; },
         {},
         "unavailable"},
        {"recogniser error",
         {},
         [](auto& t) {
             // A report with no result and an error of default kind whose message is "x".
             reportToLastTask(t, Report{{}, {{{}, "x"}}});
         },
         "failed: x"},
        {"error with a final result",
         {},
         [](auto& t) {
             // The error wins even though the same report carries a final result.
             reportToLastTask(
                 t, Report{ScriptedSpeechRecognizer::Result{true, {{"go", 1, 1}}}, {{{}, "broken"}}});
         },
         "failed: broken"},
        {"model that does not load",
         {},
         [](auto& t) {
             // An error of the unavailable kind maps to "unavailable", not to "failed".
             reportToLastTask(t,
                              Report{{}, {{ScriptedSpeechRecognizer::Error::Kind::unavailable, "no model"}}});
         },
         "unavailable"},
        {"final words trimmed, blanks dropped, short words lengthened",
         {},
         [](auto& t) {
             // " go\n" is trimmed to "go" and its 0.05 s is raised to 0.12. The whitespace-only
             // word is dropped. "end." keeps its 0.30 s, which is above the minimum.
             reportToLastTask(t, ScriptedSpeechRecognizer::finalWords(
                                     {{" go\n", 0.46, 0.05}, {" \t\n ", 0.8, 0.2}, {"\tend.\n", 1.2, 0.3}}));
         },
         "words: go@0.46+0.12 end.@1.20+0.30"},
        {"silence",
         {},
         [](auto& t) { reportToLastTask(t, ScriptedSpeechRecognizer::finalWords({})); },
         "words:"},
        {"results that are not final end nothing",
         {},
         [](auto& t) {
             // A partial result, an empty report and 60 s of waiting must all leave the call open;
             // only the final words end it.
             reportToLastTask(t, ScriptedSpeechRecognizer::partialWords({{"go", 0.4, 0.3}}));
             reportToLastTask(t, Report{});
             t.harness.advance(60);
             ASSERT_EQ(t.call->completions, 0);
             reportToLastTask(t, ScriptedSpeechRecognizer::finalWords({{"go forward", 0.4, 0.9}}));
         },
         "words: go forward@0.40+0.90"},
        {"an error after the final result changes nothing",
         {},
         [](auto& t) {
             // Once the final result has ended the call, a late failure and a stop change nothing,
             // and the task is not cancelled.
             reportToLastTask(t, ScriptedSpeechRecognizer::finalWords({{"go", 0.4, 0.3}}));
             reportToLastTask(t, ScriptedSpeechRecognizer::failure("late"));
             t.job.request_stop();
         },
         "words: go@0.40+0.30"},
        {"cancelled while recognising", {}, [](auto& t) { t.job.request_stop(); }, "cancelled", true},
        {"cancelled before the task exists",
         [](auto& t) { t.recognizer->onTaskStart = [&t] { t.job.request_stop(); }; },
         {},
         "cancelled",
         true},
        {"no final result: out of time after 120 s plus the file's length",
         [](auto& t) { t.recognizer->durations[clipPath] = 30; },
         [](auto& t) {
             // The limit is 120 s plus the 30 s file, so 150 s. At 149.9 s the call is still open
             // and the task still running; the last 0.1 s times it out and cancels the task.
             t.harness.advance(149.9);
             ASSERT_EQ(t.call->completions, 0);
             ASSERT_FALSE(t.recognizer->lastTask()->cancelled);
             t.harness.advance(0.1);
         },
         "timedOut", true},
    };
    for (const TranscriptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transcription t;
        if (c.script) c.script(t);
        t.call = t.harness.start(clipPath, "en-US", t.job.get_token());
        const auto& call = t.call;
        // The first settle lets the recognition task start, so `drive` can report to it.
        t.harness.settle();
        if (c.drive) c.drive(t);
        t.harness.settle();
        ASSERT_EQ(call->completions, 1);
        EXPECT_EQ(summary(*call->outcome), c.expected);
        // Whenever a task was started, it asks for this file on-device only and without partial
        // results.
        if (const auto task = t.recognizer->lastTask()) {
            EXPECT_EQ(task->cancelled, c.taskCancelled);
            EXPECT_EQ(task->request.path, clipPath);
            EXPECT_TRUE(task->request.requiresOnDeviceRecognition);
            EXPECT_FALSE(task->request.shouldReportPartialResults);
        }
        // Nothing is left to end it again: no timer, no late report.
        EXPECT_EQ(t.harness.scheduler->activeTimerCount(), 0u);
        // A late report and a long wait after the end must not produce a second completion.
        if (const auto task = t.recognizer->lastTask())
            task->report(ScriptedSpeechRecognizer::finalWords({{"again", 9, 1}}));
        t.harness.advance(1000);
        EXPECT_EQ(call->completions, 1);
    }
}

// Two calls make two authorisation requests. A refused call never asks for any locale.
TEST(SpeechTranscriber, AsksForAuthorisationOnEveryCallAndRefusesBeforeLookingForARecogniser) {
    Transcription t;
    t.recognizer->reports[clipPath] = {ScriptedSpeechRecognizer::finalWords({})};
    t.harness.start(clipPath, "en-US");
    t.harness.start(clipPath, "en-US");
    t.harness.settle();
    EXPECT_EQ(t.recognizer->authorizationRequests, 2);

    Transcription refused;
    refused.recognizer->authorization = SpeechAuthorizationStatus::denied;
    refused.harness.start(clipPath, "en-US");
    refused.harness.settle();
    EXPECT_TRUE(refused.recognizer->requestedLocales.empty());
}

// An empty locale uses the harness's current one, "de_DE", even with the report delivered on the
// background queue.
TEST(SpeechTranscriber, AnEmptyLocaleIsTheUsersCurrentOne) {
    Transcription t;
    t.harness.currentLocale = "de_DE";
    t.recognizer->locales = {{"de_DE", {}}};
    t.recognizer->reportsOn = t.harness.background;
    t.recognizer->reports[clipPath] = {ScriptedSpeechRecognizer::finalWords({{"hallo", 0.2, 0.4}})};
    const auto call = t.harness.start(clipPath, "");
    t.harness.settle();
    EXPECT_EQ(summary(*call->outcome), "words: hallo@0.20+0.40");
    EXPECT_FALSE(t.recognizer->lastTask()->cancelled);
    EXPECT_EQ(t.recognizer->requestedLocales, std::vector<std::string>{"de_DE"});
}

// Dropping the transcriber cancels the running task. A report after that never reaches the call.
TEST(SpeechTranscriber, ATranscriberThatGoesAwayStopsItsRecognitionsAndReportsNothing) {
    Transcription t;
    const auto call = t.harness.start(clipPath, "en-US");
    t.harness.settle();
    const auto task = t.recognizer->lastTask();
    ASSERT_NE(task, nullptr);
    t.harness.transcriber.reset();
    EXPECT_TRUE(task->cancelled);
    task->report(ScriptedSpeechRecognizer::finalWords({{"late", 1, 1}}));
    t.harness.advance(1000);
    EXPECT_EQ(call->completions, 0);
}

// Each locale entry gives availability, then on-device support. "ja-JP" counts despite being
// unavailable, "ko-KR" does not count without on-device support, "" means "en_GB", and the unknown
// "fr-FR" gives false. None of this asks for authorisation.
TEST(SpeechTranscriber, OnDeviceSupportReadsOnlyTheRecognisersOnDeviceFlag) {
    struct Case {
        const char* language;
        bool expected;
    };
    Transcription t;
    t.harness.currentLocale = "en_GB";
    t.recognizer->locales = {
        {"en-US", {true, true}}, {"en_GB", {true, true}}, {"ja-JP", {false, true}}, {"ko-KR", {true, false}}};
    for (const Case& c : std::vector<Case>{
             {"en-US", true}, {"", true}, {"ja-JP", true}, {"ko-KR", false}, {"fr-FR", false}}) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(t.harness.transcriber->supportsOnDeviceRecognition(c.language), c.expected);
    }
    EXPECT_EQ(t.recognizer->authorizationRequests, 0);
}

// Entries sort by their English name, ignoring case and comparing digit runs by value, which is
// why voice10 comes after Voice2. A code with no known language is shown as itself.
TEST(SpeechTranscriber, LanguagesAreNamedInEnglishAndSortedAsAFileBrowserSortsNames) {
    Transcription t;
    t.recognizer->locales = {{"voice10", {}}, {"Voice2", {}}, {"voice1", {}}, {"fr-FR", {}},
                             {"en-US", {}},   {"de", {}},     {"en-gb", {}}};
    const std::vector<SpeechLanguage> expected{
        {"en-gb", "English (United Kingdom)"},
        {"en-US", "English (United States)"},
        {"fr-FR", "French (France)"},
        {"de", "German"},
        {"voice1", "voice1"},
        {"Voice2", "Voice2"},
        {"voice10", "voice10"},
    };
    EXPECT_EQ(t.harness.transcriber->languageChoices(), expected);
}

// Each error's description is also what `what()` returns.
TEST(SpeechTranscriberError, DescriptionsAreTheUsersTexts) {
    struct Case {
        SpeechTranscriberError error;
        std::string description;
    };
    const std::vector<Case> cases{
        {SpeechTranscriberError::failed("x"), "Automatic captions could not be created: x"},
        {SpeechTranscriberError::denied(),
         "Speech Recognition access is required to create automatic captions. Enable Norvo Video Frambly in "
         "system settings \u2192 Privacy & Security \u2192 Speech Recognition."},
        {SpeechTranscriberError::unavailable(),
         "On-device speech recognition is not available for the selected language on this computer."},
        {SpeechTranscriberError::timedOut(),
         "Automatic captions took too long to finish. Try again or use a shorter project."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.description);
        EXPECT_STREQ(c.error.what(), c.description.c_str());
    }
}

} // namespace
} // namespace norvo::editor
