// Detach, replace and freeze results that arrive after their scene left the
// open project: each leaves the project as it finds it.

#include "SceneMediaFixture.h"
#include "core/project/ElementLookup.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/FreezeFrames.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/SceneMedia.h"
#include "editor/files/ProjectFile.h"

#include <functional>

namespace norvo::editor::test {
namespace {

using LateSceneMedia = SceneMediaFixture;

TEST_F(LateSceneMedia, AResultForASceneDeletedUndoneAwayOrReopenedChangesNothing) {
    struct Command {
        const char* name;
        Scene scene;
        std::function<void(AppModel&)> start;
    };
    answers["voice.mp4"] = {MediaKind::video, 20, false};
    const std::vector<Command> commands = {
        {"detach", movieScene("voice.mp4", 6),
         [](AppModel& m) { editor::SceneMedia(m).detachSelectedAudio(); }},
        {"replace", movieScene("index.mp4", 10),
         [this](AppModel& m) {
             environment.panels->openAnswers.push_back({media("voice.mp4")});
             editor::SceneMedia(m).replaceSelectedScene();
         }},
        {"freeze", movieScene("index.mp4", 10),
         [](AppModel& m) { editor::FreezeFrames(m).freezeFrameAtPlayhead(); }},
    };
    struct Disruption {
        const char* name;
        std::function<void(const Scene&)> run;
    };
    const std::vector<Disruption> disruptions = {
        {"deleted",
         [this](const Scene& target) {
             editableDocument(*model).project.edit([&](FramblyProject& project) {
                 std::erase_if(project.scenes, [&](const Scene& s) { return s.id == target.id; });
             });
             model->commit(true);
         }},
        {"undone away", [this](const Scene&) { model->undo(); }},
        {"the same file opened again",
         [this](const Scene&) {
             const QString file = at("same.norvoframbly");
             writeProjectFile(project(), file);
             editor::ProjectFiles(*model).loadProject(file);
         }},
    };
    for (const Command& command : commands) {
        for (const Disruption& disruption : disruptions) {
            SCOPED_TRACE(std::string(command.name) + ", " + disruption.name);
            // The scene came in by an edit of its own, so that undo takes it away.
            open(FramblyProject{.scenes = {movieScene("index.mp4", 2)}});
            model->analysis().thumbnails.set({});
            editableDocument(*model).project.edit(
                [&](FramblyProject& project) { project.scenes.push_back(command.scene); });
            model->commit(true);
            model->playback().playhead.set(5);
            model->selection().selectedSceneID.set(command.scene.id);
            model->status().errorMessage.set(std::nullopt);
            model->status().statusMessage.set(std::nullopt);

            command.start(*model);
            ASSERT_TRUE(model->status().isLoading());
            disruption.run(command.scene);
            const FramblyProject before = project();
            const std::size_t steps = undoSteps();
            runJobs();

            EXPECT_EQ(project(), before);
            EXPECT_EQ(undoSteps(), steps);
            // Nothing cached for an element the project does not hold.
            for (const auto& [id, picture] : model->analysis().thumbnails())
                EXPECT_TRUE(indexByID<Scene>(project(), id)) << "a thumbnail of no scene";
            EXPECT_TRUE(model->analysis().audioWaveforms().empty());
            EXPECT_FALSE(model->status().errorMessage());
            EXPECT_FALSE(model->status().statusMessage());
            EXPECT_FALSE(model->status().isLoading());
        }
    }
}

} // namespace
} // namespace norvo::editor::test
