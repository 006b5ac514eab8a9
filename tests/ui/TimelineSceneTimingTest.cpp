// The scene track's edge drags and transition menus reach the model's scene
// timing commands.

#include "editor/EditableDocument.h"
#include "support/ui/Mouse.h"
#include "ui/TimelineViewFixture.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/timeline/TimelineTransitionControl.h"

#include <QMenu>

namespace norvo::ui::test {
namespace {

// The timeline with the commands the application gives it.
class TimelineSceneTiming : public ::testing::Test {
protected:
    // The view is shown before the project is set, and the history is reset to that project, so
    // the undo counts below hold only the test's own edits.
    TimelineSceneTiming() {
        testing::ensureWidgetApplication();
        environment.settle();
        view = std::make_unique<TimelineView>(*model, state);
        view->resize(1000, 600);
        view->show();
        // A 4 s clip, then a 2 s photo after a cut: 4 … 6 s.
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = {editor::test::video(4), editor::test::photo(2)};
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().reset(project);
        // One round of posted and pending events, so the view has the scenes before a test looks
        // for their clips.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The photo is the second scene; at() throws if the project holds fewer.
    const Scene& photo() const { return model->document().project().scenes.at(1); }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    ContentViewState state;
    std::unique_ptr<TimelineView> view;
};

TEST_F(TimelineSceneTiming, DraggingAPhotosEndChangesItsLengthInOneCommit) {
    SceneTimelineClip* clip = view->sceneClip(photo().id);
    ASSERT_NE(clip, nullptr);
    QWidget* track = view->sceneTrack();
    // The photo spans 4 … 6 s, a clip 144 points wide; the grip is 8 points in from its right end.
    const QPoint grip = clip->mapTo(track, QPoint(144 - 8, 27)); // 72 points a second
    testing::pressMouse(track, grip, Qt::LeftButton);
    // 36 points to the left is 0.5 s, so the photo's 2 s becomes 1.5 s.
    testing::moveMouse(track, grip - QPoint(36, 0), Qt::LeftButton);
    testing::releaseMouse(track, grip - QPoint(36, 0), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(photo().imageDuration, 1.5);
    // The whole drag makes one undo step, and a preview task is started for the new timing.
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
    EXPECT_TRUE(model->preview().previewTask());
}

TEST_F(TimelineSceneTiming, ATransitionChosenInItsMenuIsSetAndItsSceneSelected) {
    model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
    TimelineTransitionControl* control = view->transitionControl(photo().id);
    ASSERT_NE(control, nullptr);
    // Emitting aboutToShow lets the menu fill its actions before the seventh is triggered; that
    // action sets a wipe.
    emit control->menu()->aboutToShow();
    control->menu()->actions()[6]->trigger();
    EXPECT_EQ(photo().transition, TransitionKind::wipe);
    // Choosing moves the selection from the first scene to the photo alone.
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{photo().id});
    EXPECT_EQ(model->selection().selectedSceneID(), photo().id);
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
}

} // namespace
} // namespace norvo::ui::test
