// The line a test runner outside the process waits for, and the quit right
// after the fixture project is ready.

#include "app/ReadinessLine.h"
#include "app/QuitController.h"
#include "editor/AppModel.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "uitesting/UITestProjectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvo::app {
namespace {

using editor::testing::TestEnvironment;

// Each case builds its own environment and model, so readiness set in one case never reaches the
// next, and SCOPED_TRACE names the failing case.
TEST(ReadinessLine, WrittenOnceUnderUITestingWhenReady) {
    testing::ensureWidgetApplication();
    struct Case {
        const char* name;
        bool uiTesting;
        std::vector<bool> readiness; // set in turn after the line is made
        // How many copies of the ready text are expected; the "drop" case sets readiness true
        // twice but expects one copy, so one ReadinessLine writes the text at most once.
        int lines;
    };
    const std::vector<Case> cases = {
        {"ready", true, {true}, 1},
        {"ready again after a drop", true, {true, false, true}, 1},
        {"never ready", true, {false}, 0},
        {"without the flag", false, {true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment environment;
        // The first argument stands as the program name; the flag is added only for UI-testing
        // cases, so "without the flag" shows that readiness alone writes nothing.
        QStringList arguments{QStringLiteral("norvo-frambly")};
        if (c.uiTesting) arguments << QStringLiteral("--ui-testing");
        const auto model = environment.makeModel(arguments);
        std::string written;
        // `written` is declared before `line` and so outlives it, which keeps the captured
        // reference valid for as long as the line can call the writer.
        ReadinessLine line(*model, [&](std::string_view text) { written += text; });
        // Values are set in order after the line exists, so the line has to react to later changes
        // and not only read readiness once.
        for (const bool ready : c.readiness)
            model->status().uiTestingReady.set(ready);
        std::string expected;
        for (int i = 0; i < c.lines; ++i)
            expected += "ui-test-state ready\n";
        EXPECT_EQ(written, expected);
    }
}

// Counterpart to the first test: readiness that is already true when the line is built must be
// written during construction.
TEST(ReadinessLine, ReadyBeforeTheLineIsMadeIsWrittenAtOnce) {
    testing::ensureWidgetApplication();
    TestEnvironment environment;
    const auto model =
        environment.makeModel({QStringLiteral("norvo-frambly"), QStringLiteral("--ui-testing")});
    model->status().uiTestingReady.set(true);
    std::string written;
    ReadinessLine line(*model, [&](std::string_view text) { written += text; });
    EXPECT_EQ(written, "ui-test-state ready\n");
}

// The fixture project is no unsaved work: quitting asks nothing and keeps
// nothing.
TEST(ReadinessLine, QuittingTheReadyFixtureAsksNothing) {
    testing::ensureWidgetApplication();
    TestEnvironment environment;
    environment.realUITestFixture = std::make_shared<uitesting::UITestProjectFixture>();
    const auto model =
        environment.makeModel({QStringLiteral("norvo-frambly"), QStringLiteral("--ui-testing")});
    // At most 20 rounds, stopping early once ready; each round drains both executors, then
    // advances the clock by one. The inner while has an empty body because its condition does the
    // work: it repeats while either runUntilIdle call reports a count above zero.
    for (int round = 0; round < 20 && !model->status().uiTestingReady(); ++round) {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        environment.advance(1);
    }
    ASSERT_TRUE(model->status().uiTestingReady());
    // Checks that the fixture project itself was loaded, not only that the ready flag was raised.
    ASSERT_EQ(model->document().project().name, "UI Test Project");

    int terminated = 0;
    QuitController quit([&] { ++terminated; });
    quit.attach(*model);
    // terminateNow together with an empty alert list means the quit raised no save question for
    // the fixture.
    EXPECT_EQ(quit.shouldTerminate(), QuitController::Reply::terminateNow);
    EXPECT_TRUE(environment.alerts->requests.empty());
}

} // namespace
} // namespace norvo::app
