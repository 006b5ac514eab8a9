// Generated projects through the engine: a bounded number of seeds here;
// bench/GeneratedProjects.cpp runs thousands.

#include "support/GeneratedCase.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::testing::describeFailure;
using norvo::testing::runGeneratedCase;

namespace {

// Each test gets its own fixture object, so all seeds within one test share the one work_ folder.
class GeneratedProjectsTest : public ::testing::Test {
protected:
    // Runs once before any test in the suite, so the GUI application exists before any generated
    // case builds or exports through the engine.
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }

    norvo::testing::TemporaryFolder work_;
};

} // namespace

TEST_F(GeneratedProjectsTest, GeneratorIsReproducibleAndValid) {
    // Calling randomProject twice with a seed must give equal projects, and each must pass
    // Timeline::validate. The seed is streamed into every message, so a failure names the case to
    // replay.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const FramblyProject project = norvo::testing::randomProject(seed);
        EXPECT_EQ(project, norvo::testing::randomProject(seed)) << seed;
        EXPECT_NO_THROW(Timeline::validate(project)) << seed;
    }
}

TEST_F(GeneratedProjectsTest, ProjectsBuildIntoCompositionsThatHold) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // Passes false where the export test below passes true and then expects result.exported,
        // so these cases are only built and checked.
        const auto result = runGeneratedCase(seed, work_.path(), false);
        EXPECT_TRUE(result.problems.empty()) << describeFailure(seed, result);
    }
}

// The first few short projects, so that the run takes seconds.
TEST_F(GeneratedProjectsTest, ShortProjectsExportIntoMoviesOfTheirLength) {
    int exported = 0;
    // The loop has no upper seed bound. It stops once three projects of at most 2 seconds have
    // been exported, and longer ones are skipped before any work is done on them.
    for (std::uint64_t seed = 1000; exported < 3; ++seed) {
        if (Timeline::duration(norvo::testing::randomProject(seed)) > 2) continue;
        const auto result = runGeneratedCase(seed, work_.path(), true);
        EXPECT_TRUE(result.exported) << seed;
        EXPECT_TRUE(result.problems.empty()) << describeFailure(seed, result);
        ++exported;
    }
}
