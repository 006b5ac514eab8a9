#include "editor/jobs/ProgressRelay.h"
#include "support/editor/ManualExecutor.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace norvo::editor {
namespace {

class ProgressRelayTest : public ::testing::Test {
protected:
    std::shared_ptr<testing::ManualExecutor> main = std::make_shared<testing::ManualExecutor>();
    std::vector<double> delivered;
    std::shared_ptr<ProgressRelay> relay =
        ProgressRelay::make(main, [this](double value) { delivered.push_back(value); });
};

// The worker never waits for the GUI thread: a burst of reports made while
// the GUI thread is busy leaves one hand-over, which brings the newest value.
TEST_F(ProgressRelayTest, ABurstFromAWorkerReachesTheGuiThreadAsItsNewestValue) {
    std::thread worker([report = relay->reporter()] {
        for (int i = 1; i <= 1000; ++i)
            report(i / 1000.0);
    });
    worker.join();
    EXPECT_EQ(main->pendingCount(), 1u);
    main->runUntilIdle();
    EXPECT_EQ(delivered, std::vector<double>{1.0});

    relay->report(0.25);
    relay->report(0.5);
    main->runUntilIdle();
    relay->report(0.75);
    main->runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<double>{1.0, 0.5, 0.75}));
}

TEST_F(ProgressRelayTest, NothingIsDeliveredOnceClosedNotEvenAHandOverAlreadyPosted) {
    relay->report(0.3);
    relay->close();
    relay->report(0.6);
    std::weak_ptr<ProgressRelay> gone = relay;
    relay.reset(); // the posted hand-over keeps it alive until it has run
    main->runUntilIdle();
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(gone.expired());
}

} // namespace
} // namespace norvo::editor
