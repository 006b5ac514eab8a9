#pragma once

#include "EditingFixture.h"
#include "JobHandles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvo::editor::test {

// A model whose open project plays, unedited, for the commands that move
// things in time: what a command committed is told by the undo steps and by
// the preview build it restarted.
class TimingTest : public EditingFixture {
protected:
    // Opens `project` unedited and plays it; the preview build is as it was.
    void openPlaying(const FramblyProject& project) {
        open(project);
        model->playback().isPlaying.set(true);
        build = model->preview().previewTask();
    }
    // One undo step, with a preview build on its way.
    void expectCommitWithBuild(const std::string& command) const {
        EXPECT_EQ(undoSteps(), 1u) << command;
        EXPECT_TRUE(restarted(build, model->preview().previewTask())) << command;
    }
    void expectNoCommit(const std::string& command) const {
        EXPECT_EQ(undoSteps(), 0u) << command;
        EXPECT_FALSE(model->document().isDirty()) << command;
        EXPECT_FALSE(restarted(build, model->preview().previewTask())) << command;
    }

    std::optional<JobHandle> build; // the preview build when the project was opened
};

} // namespace norvo::editor::test
