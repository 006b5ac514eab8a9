#include "editor/adapters/JobThreads.h"

#include <QImage>
#include <QThreadPool>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace norvo::editor {
namespace {

using namespace std::chrono_literals;

// A picture large enough that Qt converts it in pieces on its global pool.
void convertLargePicture() {
    QImage picture(4000, 3000, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    const QImage converted = picture.convertToFormat(QImage::Format_RGB888);
    if (converted.pixel(3999, 2999) != QColor(Qt::darkCyan).rgb()) _exit(3);
}

// On a machine with one usable core Qt's global pool has one thread. A job
// that waits there for a thread of its own converting a picture holds the
// one thread the conversion's pieces need, and nothing ever moves again: the
// editor froze at start-up so. The job pool keeps Qt's pool free. Run in a
// process of its own, with an alarm, since the fault is a hang.
void jobJoiningAConverterOnOneCore(Executor& pool) {
    alarm(60);
    std::promise<void> done;
    pool.post([&done] {
        std::thread converter(convertLargePicture);
        converter.join();
        done.set_value();
    });
    done.get_future().wait();
    _exit(0);
}

TEST(JobPoolDeathTest, AJobWaitingForAPictureConversionFinishesWithOneThreadEverywhere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            JobPool pool(1);
            jobJoiningAConverterOnOneCore(pool);
        },
        ::testing::ExitedWithCode(0), "");
}

int priorityOfThisThread() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// When cores are short the window's painting goes first: a job runs below the
// thread that made the pool, while the threads of Qt's global pool, where the
// painting hands its pieces, keep that thread's priority even when a job is
// the first to use them. Ends the process: 0 when so.
void checkJobAndQtPoolPriorities() {
    alarm(60);
    const int maker = priorityOfThisThread();
    JobPool pool(2);
    std::promise<int> job;
    std::promise<int> piece;
    pool.post([&job, &piece] {
        QThreadPool::globalInstance()->start([&piece] { piece.set_value(priorityOfThisThread()); });
        job.set_value(priorityOfThisThread());
    });
    if (job.get_future().get() != std::min(maker + JobPool::lowerPriority, 19)) _exit(1);
    _exit(piece.get_future().get() == maker ? 0 : 2);
}

// In a process of its own: priorities and Qt's pool are the process's.
TEST(JobPoolDeathTest, JobsRunBelowTheirMakerAndQtsPoolKeepsTheMakersPriority) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkJobAndQtPoolPriorities(), ::testing::ExitedWithCode(0), "");
}

TEST(JobPool, RunsEveryTaskOffTheCallingThreadOnAsManyThreadsAsAsked) {
    for (const unsigned threads : {1u, 3u}) {
        std::atomic<int> ran{0};
        std::promise<void> allRan;
        constexpr int tasks = 50;
        {
            JobPool pool(threads);
            EXPECT_EQ(pool.threadCount(), threads);
            for (int i = 0; i < tasks; ++i)
                pool.post([&, caller = std::this_thread::get_id()] {
                    if (std::this_thread::get_id() == caller) return;
                    if (++ran == tasks) allRan.set_value();
                });
            ASSERT_EQ(allRan.get_future().wait_for(30s), std::future_status::ready) << threads;
        }
        EXPECT_EQ(ran, tasks) << threads;
    }
}

TEST(JobPool, GoingDropsWhatHasNotBegunAndWaitsForWhatRuns) {
    std::atomic<bool> firstEnded{false};
    std::atomic<int> laterRan{0};
    std::latch firstBegun(1);
    {
        JobPool pool(1);
        pool.post([&] {
            firstBegun.count_down();
            std::this_thread::sleep_for(50ms);
            firstEnded = true;
        });
        for (int i = 0; i < 5; ++i)
            pool.post([&] { ++laterRan; });
        firstBegun.wait();
    }
    EXPECT_TRUE(firstEnded);
    EXPECT_EQ(laterRan, 0);
}

TEST(JobPool, IsIdleOnlyWhenNothingWaitsOrRuns) {
    JobPool pool(1);
    EXPECT_TRUE(pool.isIdle());
    std::latch begun(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    pool.post([&begun, released] {
        begun.count_down();
        released.wait();
    });
    pool.post([] {});
    begun.wait();
    EXPECT_FALSE(pool.isIdle());
    release.set_value();
    for (int i = 0; i < 3000 && !pool.isIdle(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(pool.isIdle());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedHeap = true;
#elif defined(__has_feature)
constexpr bool sanitizedHeap = __has_feature(address_sanitizer);
#else
constexpr bool sanitizedHeap = false;
#endif

// The process's resident memory in MB.
long residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// A job that made and dropped many small pieces (as decoding and scaling do)
// leaves them free in its thread's heap, below a piece still held, where the
// C library never gives them back by itself. Once the pool is quiet, they go
// back to the system.
TEST(JobPool, MemoryItsJobsFreedGoesBackToTheSystemOnceItIsQuiet) {
    if (sanitizedHeap) GTEST_SKIP() << "the sanitizer keeps the heap";
    constexpr int pieces = 96 * 1024;
    constexpr std::size_t pieceBytes = 1024;
    const long before = residentMegabytes();
    std::unique_ptr<char[]> kept;
    long afterJob = 0;
    {
        JobPool pool(1);
        std::promise<void> done;
        pool.post([&] {
            std::vector<std::unique_ptr<char[]>> made(pieces);
            for (auto& piece : made) {
                piece = std::make_unique<char[]>(pieceBytes);
                piece[0] = 1;
            }
            kept = std::make_unique<char[]>(pieceBytes); // above every piece
            made.clear();
            afterJob = residentMegabytes();
            done.set_value();
        });
        done.get_future().wait();
        ASSERT_GT(afterJob, before + 64) << "the pieces were not made where the test expects";
        long now = residentMegabytes();
        for (int i = 0; i < 500 && now > before + 32; ++i) {
            std::this_thread::sleep_for(10ms);
            now = residentMegabytes();
        }
        EXPECT_LT(now, before + 32) << "before " << before << " MB, after the job " << afterJob << " MB";
    }
}

// A download or a build that waits long must not hold up the work posted
// after it: each task on a thread of its own runs at once.
TEST(OwnThreadExecutor, AWaitingTaskDoesNotKeepTheNextOneFromRunning) {
    OwnThreadExecutor threads;
    std::promise<void> second;
    std::promise<void> firstEnded;
    std::shared_future<void> secondRan = second.get_future().share();
    threads.post([secondRan, &firstEnded] {
        secondRan.wait();
        firstEnded.set_value();
    });
    threads.post([&second] { second.set_value(); });
    EXPECT_EQ(firstEnded.get_future().wait_for(30s), std::future_status::ready);
}

TEST(OwnThreadExecutor, GoingWaitsForItsTasksAndMayBeLetGoFromOneOfThem) {
    std::atomic<bool> ended{false};
    {
        OwnThreadExecutor threads;
        threads.post([&ended] {
            std::this_thread::sleep_for(50ms);
            ended = true;
        });
    }
    EXPECT_TRUE(ended);

    // The last owner lets go inside the task: no wait for itself.
    std::promise<void> done;
    auto owned = std::make_shared<OwnThreadExecutor>();
    Executor& executor = *owned;
    executor.post([owned = std::move(owned), &done]() mutable {
        owned.reset();
        done.set_value();
    });
    EXPECT_EQ(done.get_future().wait_for(30s), std::future_status::ready);
}

} // namespace
} // namespace norvo::editor
