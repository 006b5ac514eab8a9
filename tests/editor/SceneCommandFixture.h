#pragma once

#include "TextBlockFixture.h"
#include "editor/EditableDocument.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace norvo::editor::test {

// A model for the commands that frame, crop and colour scenes: four 4 s video
// scenes back to back (0–4, 4–8, 8–12, 12–16 s), playing, unedited. The text
// fixture's fonts serve the nudge of a text block.
class SceneCommandTest : public TextBlockTest {
protected:
    void SetUp() override {
        TextBlockTest::SetUp();
        open({4, 4, 4, 4});
        model->playback().isPlaying.set(true);
    }

    const Scene& scene(std::size_t index) const { return project().scenes.at(index); }
    Uuid sceneID(std::size_t index) const { return scene(index).id; }
    // Opens the project afresh with one scene changed: no history, nothing
    // unsaved, the preview up to date.
    void reopenWith(std::size_t index, const std::function<void(Scene&)>& change) {
        FramblyProject edited = project();
        change(edited.scenes.at(index));
        editableDocument(*model).project.set(edited);
        editableDocument(*model).history().reset(edited);
        editableDocument(*model).isDirty.set(false);
        model->preview().previewNeedsRebuild.set(false);
    }
    void selectScenes(const std::set<Uuid>& ids) { model->selection().setSceneSelection(ids, std::nullopt); }

    // A command that found nothing to act on: the project, the history, the
    // player and the canvas are as they were.
    void expectNothingDone(const FramblyProject& before, const std::string& command) const {
        EXPECT_EQ(project(), before) << command;
        EXPECT_EQ(undoSteps(), 0u) << command;
        EXPECT_FALSE(model->document().isDirty()) << command;
        EXPECT_FALSE(model->preview().previewNeedsRebuild()) << command;
        EXPECT_FALSE(model->preview().previewTask()) << command;
        EXPECT_EQ(model->preview().scenePreviewRevision(), 0) << command;
        EXPECT_TRUE(model->playback().isPlaying()) << command;
        EXPECT_EQ(environment.player->pauseCount, 0) << command;
    }
    // One undo step committed the way the live edits commit: the preview is
    // stale until the build asked for is in.
    void expectInteractiveCommit(std::size_t steps = 1) const {
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_TRUE(model->preview().previewNeedsRebuild());
        EXPECT_TRUE(model->preview().previewTask());
    }
    // One undo step committed with a preview build.
    void expectCommitWithBuild() const {
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_TRUE(model->preview().previewTask());
        EXPECT_FALSE(model->preview().previewNeedsRebuild());
    }
};

} // namespace norvo::editor::test
