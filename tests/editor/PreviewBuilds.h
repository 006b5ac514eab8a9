#pragma once

#include "support/editor/TestEnvironment.h"

namespace norvo::editor::test {

// Runs background work and GUI-thread tasks until neither has any left.
inline void runJobs(testing::TestEnvironment& environment) {
    while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() > 0) {
    }
}

// Takes a requested preview build through its wait and the engine to the
// install, whose resume seek is then pending.
inline void buildUntilResumeSeek(testing::TestEnvironment& environment) {
    environment.advance(Preview::requestDelay);
    runJobs(environment);
}

// Takes a requested preview build to its end, the resume seek landed.
inline void finishPreviewBuild(testing::TestEnvironment& environment) {
    buildUntilResumeSeek(environment);
    environment.player->completeNextSeek();
    runJobs(environment);
}

} // namespace norvo::editor::test
