/*
 * Checks that a RecognitionState ends a recognition exactly once, whichever of finish and cancel
 * comes first and in whatever order the resume handle and the task are installed. Each test counts
 * how often the handle runs and how often the task is stopped. A fixed table of call orders comes
 * first, then random races between two threads. The last two tests drive the same rules through a
 * TranscriberHarness, where a stop token, a time limit and posts to the GUI thread decide the
 * outcome.
 */
#include "editor/speech/RecognitionState.h"

#include "support/editor/ScriptedSpeechRecognizer.h"
#include "support/editor/TranscriberHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace norvo::editor {
namespace {

using norvo::editor::testing::ScriptedSpeechRecognizer;
using norvo::editor::testing::summary;
using norvo::editor::testing::TranscriberHarness;
using Outcome = RecognitionState::Outcome;

// Counts stop requests atomically, because cancel may be called from a test thread while the main
// thread reads the count.
struct FakeTask final : SpeechRecognitionTask {
    std::atomic<int> cancels = 0;
    void cancel() override { ++cancels; }
};

// What one recognition did: how often the job was resumed, and with what.
struct Resumes {
    std::atomic<int> count = 0;
    std::string last;

    // The handle writes last before it increments count, so a count of 1 read after the threads
    // are joined means last already holds that outcome.
    RecognitionState::ResumeHandle handle() {
        return [this](Outcome outcome) {
            last = summary(std::move(outcome));
            ++count;
        };
    }
};

Outcome words() {
    return Outcome::success({{"go", 0.5, 0.2}});
}

TEST(RecognitionState, TheFirstOfResultAndCancellationEndsTheJobAndLateArrivalsAreIgnoredOrUndone) {
    // Each step maps to one call on the state: handle and task install the two parts, finish
    // delivers words() and cancel cancels.
    enum Step { handle, task, finish, cancel };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string resumedWith;
        int taskCancels;
    };
    // Steps after the first finish or cancel must change nothing, except that a task installed
    // after a cancellation or a result is stopped at once.
    const std::vector<Case> cases{
        {"result", {handle, task, finish, cancel, finish}, "words: go@0.50+0.20", 0},
        {"cancellation", {handle, task, cancel, finish, cancel}, "cancelled", 1},
        {"result before the task is installed", {handle, finish, task}, "words: go@0.50+0.20", 1},
        {"cancellation before the task exists", {handle, cancel, task}, "cancelled", 1},
        {"cancellation before anything", {cancel, handle, task, finish}, "cancelled", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecognitionState state;
        Resumes resumes;
        auto recognition = std::make_shared<FakeTask>();
        for (Step step : c.steps) {
            switch (step) {
            case handle:
                state.install(resumes.handle());
                break;
            case task:
                state.install(recognition);
                break;
            case finish:
                state.finish(words());
                break;
            case cancel:
                state.cancel();
                break;
            }
        }
        // Every case has ended, and the handle ran exactly once even when it was installed after
        // the outcome was already known.
        EXPECT_TRUE(state.isCompleted());
        EXPECT_EQ(resumes.count, 1);
        EXPECT_EQ(resumes.last, c.resumedWith);
        EXPECT_EQ(recognition->cancels, c.taskCancels);
    }
}

// Spins for a random short while, so that two threads meet in every order.
void jitter(std::mt19937& random) {
    const int spins = std::uniform_int_distribution<int>(0, 2000)(random);
    std::atomic<int> counter = 0;
    for (int i = 0; i < spins; ++i)
        counter.fetch_add(1, std::memory_order_relaxed);
}

TEST(RecognitionState, ResultAndCancellationFromTwoThreadsResumeExactlyOnce) {
    // The fixed seed makes any failing round repeatable, and its number is reported by the
    // assertions.
    std::mt19937 random(34);
    for (int round = 0; round < 500; ++round) {
        RecognitionState state;
        Resumes resumes;
        auto recognition = std::make_shared<FakeTask>();
        // Even rounds install both parts before the race starts. Odd rounds install them on the
        // main thread while finish and cancel run, so late installs race too.
        const bool installFirst = round % 2 == 0;
        if (installFirst) {
            state.install(resumes.handle());
            state.install(recognition);
        }
        // Each thread gets its own engine seeded here, because one std::mt19937 must not be used
        // from several threads.
        const unsigned seedA = random();
        const unsigned seedB = random();
        std::thread recogniser([&] {
            std::mt19937 own(seedA);
            jitter(own);
            state.finish(words());
        });
        std::thread canceller([&] {
            std::mt19937 own(seedB);
            jitter(own);
            state.cancel();
        });
        if (!installFirst) {
            jitter(random);
            state.install(resumes.handle());
            state.install(recognition);
        }
        recogniser.join();
        canceller.join();
        ASSERT_EQ(resumes.count, 1) << "round " << round;
        // Even when a cancellation and a late install could both stop the task, it is stopped at
        // most once.
        ASSERT_LE(recognition->cancels, 1);
        // With both installed first, the task is stopped exactly when the
        // cancellation won (a task installed late is stopped either way).
        if (installFirst) {
            ASSERT_EQ(recognition->cancels == 1, resumes.last == "cancelled") << "round " << round;
        }
    }
}

TEST(RecognitionState, ATranscriptionFinishedAndCancelledFromTwoThreadsEndsOnceWithEitherOutcome) {
    std::mt19937 random(68);
    for (int round = 0; round < 300; ++round) {
        // Every third round the recogniser reports only once the stop has
        // been requested, so the cancellation is known to come first however
        // the machine schedules the two threads; the other rounds race.
        const bool cancelFirst = round % 3 == 0;
        auto recognizer = std::make_shared<ScriptedSpeechRecognizer>();
        TranscriberHarness harness(recognizer);
        std::stop_source job;
        // Settling runs the queued start, so the scripted recognizer has created its task before
        // it is fetched.
        const auto call = harness.start("/media/clip.mov", "en-US", job.get_token());
        harness.settle();
        const auto task = recognizer->lastTask();
        ASSERT_NE(task, nullptr);

        std::atomic<int> done = 0;
        std::atomic<bool> stopRequested = false;
        const unsigned seedA = random();
        const unsigned seedB = random();
        std::thread recogniser([&] {
            std::mt19937 own(seedA);
            jitter(own);
            // In these rounds, stopRequested is set only after request_stop returns, so the report
            // always follows the cancellation.
            while (cancelFirst && !stopRequested)
                std::this_thread::yield();
            task->report(ScriptedSpeechRecognizer::finalWords({{"go", 0.5, 0.2}}));
            ++done;
        });
        std::thread canceller([&] {
            std::mt19937 own(seedB);
            jitter(own);
            job.request_stop();
            stopRequested = true;
            ++done;
        });
        // The GUI thread keeps running what the two post meanwhile.
        while (done < 2)
            harness.settle();
        recogniser.join();
        canceller.join();
        harness.settle();

        // The call completes once, whichever of report and stop wins.
        ASSERT_EQ(call->completions, 1) << "round " << round;
        const std::string outcome = summary(*call->outcome);
        ASSERT_TRUE(outcome == "cancelled" || outcome == "words: go@0.50+0.20") << outcome;
        // A recognition stopped by the cancellation never delivers words; a
        // finished one may still lose to the cancelled clock.
        if (task->cancelled) {
            ASSERT_EQ(outcome, "cancelled") << "round " << round;
        }
        if (cancelFirst) {
            ASSERT_EQ(outcome, "cancelled") << "round " << round;
            ASSERT_TRUE(task->cancelled) << "round " << round;
        }
        // Whichever way the job ended, no time-limit timer is left scheduled.
        ASSERT_EQ(harness.scheduler->activeTimerCount(), 0u);
    }
}

TEST(RecognitionState, TheTimeLimitAndALateResultEndTheTranscriptionOnce) {
    auto recognizer = std::make_shared<ScriptedSpeechRecognizer>();
    TranscriberHarness harness(recognizer);
    // No stop token is passed here, so only the clock and the result can end the job.
    const auto call = harness.start("/media/clip.mov", "en-US");
    harness.settle();
    const auto task = recognizer->lastTask();
    // The clock fires; the result arrives from another thread before the
    // cancelled recognition has ended.
    harness.scheduler->advance(120);
    // Joining at once makes the report land completely, from another thread, before the GUI thread
    // settles what the clock started.
    std::thread([&] { task->report(ScriptedSpeechRecognizer::finalWords({{"late", 1, 1}})); }).join();
    harness.settle();
    // The late words neither complete the call a second time nor replace the timed-out outcome.
    ASSERT_EQ(call->completions, 1);
    EXPECT_EQ(summary(*call->outcome), "timedOut");
    EXPECT_TRUE(task->cancelled);
}

} // namespace
} // namespace norvo::editor
