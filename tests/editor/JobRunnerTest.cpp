/*
 * Checks JobRunner first in virtual time, then once on Qt's real event loop. In virtual time a
 * fake clock, hand-run main and background executors and a virtual scheduler let each test decide
 * exactly when queued work and timers run. The tests cover waits that end on their time or on
 * cancellation, background values and errors delivered on the main executor, and nothing delivered
 * once the runner is gone. They also cover timer ordering, and, on Qt, results arriving on the GUI
 * thread while work runs elsewhere.
 */
#include "editor/jobs/JobRunner.h"
#include "editor/adapters/JobThreads.h"
#include "editor/adapters/QtExecutors.h"
#include "editor/adapters/QtScheduler.h"
#include "support/editor/TestEnvironment.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <thread>

namespace norvo::editor {
namespace {

using testing::FakeClock;
using testing::ManualExecutor;
using testing::VirtualScheduler;

// The runner is held by unique_ptr so a test can destroy it while the executors and scheduler keep
// their queued work.
class JobRunnerInVirtualTime : public ::testing::Test {
protected:
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualExecutor> main = std::make_shared<ManualExecutor>();
    std::shared_ptr<ManualExecutor> background = std::make_shared<ManualExecutor>();
    std::shared_ptr<VirtualScheduler> scheduler = std::make_shared<VirtualScheduler>(clock, main);
    std::unique_ptr<JobRunner> jobs = std::make_unique<JobRunner>(main, background, scheduler);
};

TEST_F(JobRunnerInVirtualTime, AWaitEndsAfterItsTimeOrWhenItsJobIsCancelled) {
    JobHandle job;
    int ended = 0;
    // 0.26 s: advancing 0.25 is not enough, and 0.01 more reaches it.
    jobs->wait(0.26, job.stopToken(), [&] { ++ended; });
    scheduler->advance(0.25);
    EXPECT_EQ(ended, 0);
    scheduler->advance(0.01);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scheduler->activeTimerCount(), 0u);

    JobHandle cancelled;
    jobs->wait(0.5, cancelled.stopToken(), [&] { ++ended; });
    // Cancelling ends the wait early, but the callback is queued for the main executor rather than
    // run inside cancel.
    cancelled.cancel();
    EXPECT_EQ(ended, 1); // never inside the cancelling call
    main->runUntilIdle();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(scheduler->activeTimerCount(), 0u);
    // The timer went with the cancel, so passing 0.5 s adds no second call.
    scheduler->advance(1);
    EXPECT_EQ(ended, 2);

    JobHandle already;
    already.cancel();
    // A token cancelled beforehand ends the wait on the next main run, without any timer.
    jobs->wait(0.5, already.stopToken(), [&] { ++ended; });
    main->runUntilIdle();
    EXPECT_EQ(ended, 3);
}

TEST_F(JobRunnerInVirtualTime, BackgroundWorkHandsItsValueOrErrorToTheGuiThread) {
    std::optional<int> value;
    std::string error;
    jobs->inBackground([] { return 42; }, [&](JobOutcome<int> outcome) { value = outcome.value(); });
    jobs->inBackground([]() -> int { throw std::runtime_error("unreadable"); },
                       [&](JobOutcome<int> outcome) {
                           try {
                               outcome.value();
                           } catch (const std::runtime_error& e) {
                               error = e.what();
                           }
                       });
    bool done = false;
    jobs->inBackground([] {}, [&](JobOutcome<Done> outcome) { done = outcome.succeeded(); });
    // All three background tasks ran, yet their results wait on the main executor.
    EXPECT_EQ(background->runUntilIdle(), 3u);
    EXPECT_FALSE(value);
    main->runUntilIdle();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, "unreadable");
    EXPECT_TRUE(done);
}

TEST_F(JobRunnerInVirtualTime, NothingReachesTheOwnerOnceTheRunnerIsGone) {
    int reached = 0;
    JobHandle job;
    jobs->onMain([&] { ++reached; });
    jobs->inBackground([] { return 1; }, [&](JobOutcome<int>) { ++reached; });
    jobs->wait(0.1, job.stopToken(), [&] { ++reached; });
    JobHandle cancelled;
    jobs->wait(0.1, cancelled.stopToken(), [&] { ++reached; });
    cancelled.cancel();
    int detachedRan = 0;
    jobs->detached([&] {
        ++detachedRan;
        throw std::runtime_error("ignored");
    });
    // With the runner gone, no queued result, timer or cancelled wait calls back. The detached
    // task still runs, and its exception goes nowhere.
    jobs.reset();
    background->runUntilIdle();
    main->runUntilIdle();
    scheduler->advance(1);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(detachedRan, 1);
}

// Ticks come at 0.05 and 0.10 before "a" at 0.12, then at 0.15 through 0.30. "b" and "c" both fire
// at 0.32 in the order they were added. After 10 more seconds, 10.34 / 0.05 gives 206 ticks, plus
// 3 one-shots makes 209, and nothing more comes once the ticker is cancelled.
TEST_F(JobRunnerInVirtualTime, TimersFireInTimeOrderAndRepeatingOnesKeepTheirPeriod) {
    std::vector<std::string> fired;
    scheduler->after(0.32, [&] { fired.push_back("b"); });
    scheduler->after(0.12, [&] { fired.push_back("a"); });
    scheduler->after(0.32, [&] { fired.push_back("c"); });
    auto ticker = scheduler->every(0.05, [&] { fired.push_back("."); });
    const double start = clock->monotonicSeconds();
    scheduler->advance(0.34);
    EXPECT_EQ(fired, (std::vector<std::string>{".", ".", "a", ".", ".", ".", ".", "b", "c"}));
    EXPECT_DOUBLE_EQ(clock->monotonicSeconds(), start + 0.34);
    scheduler->advance(10);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "."), 206);
    ticker.cancel();
    scheduler->advance(1);
    EXPECT_EQ(fired.size(), 209u);
}

// The application's executors and timers on a real event loop.
TEST(JobRunnerOnQt, ResultsArriveOnTheGuiThreadAndWaitsEndOnTime) {
    int argc = 1;
    char name[] = "editor_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    auto scheduler = std::make_shared<QtScheduler>();
    // The fourth executor runs each onOwnThread task on a thread of its own.
    JobRunner jobs(std::make_shared<GuiThreadExecutor>(), std::make_shared<JobPool>(), scheduler,
                   std::make_shared<OwnThreadExecutor>());

    // The pool's work and the own thread's work, and where their results came.
    // Thread ids, not QThread objects: Qt may put the adopted object of an
    // ended thread at the same address as the next one's.
    std::array<std::thread::id, 2> workThreads{};
    std::array<QThread*, 2> resultThreads{};
    bool waited = false;
    // The loop ends once all have happened, in whichever order a busy machine
    // gives them.
    const auto quitWhenAllArrived = [&] {
        if (waited && resultThreads[0] != nullptr && resultThreads[1] != nullptr) QCoreApplication::quit();
    };
    jobs.inBackground([&] { workThreads[0] = std::this_thread::get_id(); },
                      [&](JobOutcome<Done>) {
                          resultThreads[0] = QThread::currentThread();
                          quitWhenAllArrived();
                      });
    jobs.onOwnThread([&] { workThreads[1] = std::this_thread::get_id(); },
                     [&](JobOutcome<Done>) {
                         resultThreads[1] = QThread::currentThread();
                         quitWhenAllArrived();
                     });
    JobHandle job;
    jobs.wait(0.05, job.stopToken(), [&] {
        waited = true;
        quitWhenAllArrived();
    });
    // Ends the loop should something never come. A timer of the test's own:
    // a single shot would stay registered after the loop, and fire into a
    // later test's loop once this application is gone.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &application, &QCoreApplication::quit);
    guard.start(5000);
    QCoreApplication::exec();

    EXPECT_TRUE(waited);
    for (std::size_t i = 0; i < 2; ++i) {
        // Both results land on the application's thread, while the work itself ran off it.
        EXPECT_EQ(resultThreads[i], application.thread()) << i;
        EXPECT_NE(workThreads[i], std::this_thread::get_id()) << i;
    }
    // Pool work and own-thread work ran on different threads.
    EXPECT_NE(workThreads[0], workThreads[1]);
}

} // namespace
} // namespace norvo::editor
