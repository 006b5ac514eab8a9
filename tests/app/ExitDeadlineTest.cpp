#include "app/ExitDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace norvo::app {
namespace {

using namespace std::chrono_literals;

// A thread that never returns keeps the process alive past every deadline:
// only the deadline can end it.
[[noreturn]] void hang() {
    for (;;)
        std::this_thread::sleep_for(1h);
}

TEST(ExitDeadlineDeathTest, AProcessThatHangsEndsByItsDeadlineWithTheReasonsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The quit flow was through: a clean end.
    EXPECT_EXIT(
        {
            ExitDeadline::start(200ms, 60s);
            ExitDeadline::arm(ExitDeadline::Reason::quitting);
            hang();
        },
        ::testing::ExitedWithCode(0), "");
    // A signal the GUI thread never answered: the status of an end by SIGTERM.
    EXPECT_EXIT(
        {
            ExitDeadline::start(60s, 200ms);
            ExitDeadline::arm(ExitDeadline::Reason::signalled);
            hang();
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    // A signal first, then the quit flow gets through: the earlier deadline,
    // and a clean end.
    EXPECT_EXIT(
        {
            ExitDeadline::start(60s, 300ms);
            ExitDeadline::arm(ExitDeadline::Reason::signalled);
            ExitDeadline::arm(ExitDeadline::Reason::quitting);
            hang();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace norvo::app
