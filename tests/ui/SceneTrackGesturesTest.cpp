// The scene track's gestures with the commands the application gives them:
// clicks, slips, file drops and the scene menu.

#include "editor/EditableDocument.h"
#include "editor/SignalCounter.h"
#include "support/ui/Drops.h"
#include "support/ui/Mouse.h"
#include "ui/TimelineViewFixture.h"
#include "ui/timeline/SceneMenu.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TimelineScrubSurface.h"
#include "ui/timeline/TimelineTrack.h"

#include <QContextMenuEvent>
#include <QTemporaryFile>

namespace norvo::ui::test {
namespace {

using editor::test::SignalCounter;

// Builds a shown 1000 × 600 timeline view over the environment's model. The environment settles
// first so the view starts from a quiet model.
class SceneTrackGestures : public ::testing::Test {
protected:
    SceneTrackGestures() {
        testing::ensureWidgetApplication();
        environment.settle();
        view = std::make_unique<TimelineView>(*model, state);
        view->resize(1000, 600);
        view->show();
    }

    // The history is reset to the new project, so undo counts in the tests start from zero.
    void setScenes(std::vector<Scene> scenes) {
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = std::move(scenes);
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().reset(project);
        settle();
    }
    // Posted events are sent before the rest are processed, so deferred updates land before
    // checks.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Runs both executors in turn until neither has work left, because a job on one can queue work
    // on the other.
    void runJobs() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        settle();
    }
    // The scenes as the document holds them now.
    const std::vector<Scene>& scenes() const { return model->document().project().scenes; }
    // Each committed edit adds one undo project.
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }

    editor::testing::TestEnvironment environment;
    // Declared after the environment, so it is built from an environment that already exists.
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    ContentViewState state;
    std::unique_ptr<TimelineView> view;
};

// Returns scene paths in track order, to compare orderings.
std::vector<std::string> pathsOf(const std::vector<Scene>& scenes) {
    std::vector<std::string> paths;
    for (const Scene& scene : scenes)
        paths.push_back(scene.path);
    return paths;
}

// Three 4 s clips after cuts: 0 … 4, 4 … 8, 8 … 12 s at 72 points a second.
TEST_F(SceneTrackGestures, DroppedFilesGoBetweenScenesOrWithAltReplaceTheSceneUnderThem) {
    // Every dropped file inspects as a 6 s video.
    environment.engine->onInspect = [](const QString&) {
        return engine::MediaInspection{MediaKind::video, 6, false};
    };
    const QList<QUrl> files = {QUrl::fromLocalFile(QStringLiteral("/media/n1.mov")),
                               QUrl::fromLocalFile(QStringLiteral("/media/n2.mov"))};
    struct Case {
        const char* what;
        double seconds;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> paths;
    };
    // Without Alt, the files go before the scene whose middle lies after the drop point: 5.9 s
    // falls before scene 2's middle at 6 s, and 8 s falls between scenes 2 and 3. With Alt, they
    // replace the scene under the point: at 6 s scene 2, at the 4 s border scene 1. Past the last
    // scene they are appended.
    const Case cases[] = {
        {"between scenes 2 and 3",
         8,
         Qt::NoModifier,
         {"/s1", "/s2", "/media/n1.mov", "/media/n2.mov", "/s3"}},
        {"just before the middle of scene 2",
         5.9,
         Qt::NoModifier,
         {"/s1", "/media/n1.mov", "/media/n2.mov", "/s2", "/s3"}},
        {"Alt over the middle of scene 2",
         6,
         Qt::AltModifier,
         {"/s1", "/media/n1.mov", "/media/n2.mov", "/s3"}},
        {"Alt on the border of scenes 1 and 2",
         4,
         Qt::AltModifier,
         {"/media/n1.mov", "/media/n2.mov", "/s2", "/s3"}},
        {"Alt after the last scene",
         12.5,
         Qt::AltModifier,
         {"/s1", "/s2", "/s3", "/media/n1.mov", "/media/n2.mov"}},
    };
    for (const Case& c : cases) {
        setScenes({videoNamed(4, "/s1"), videoNamed(4, "/s2"), videoNamed(4, "/s3")});
        testing::UrlDrag drag(files);
        // Seconds become track points at 72 a second, so 8 s is x 576.
        const QPoint point(static_cast<int>(std::lround(c.seconds * 72)), 27);
        ASSERT_TRUE(drag.enter(view->sceneTrack(), point)) << c.what;
        EXPECT_TRUE(drag.drop(point, c.modifiers)) << c.what;
        // The result is checked only once the executors have drained.
        runJobs();
        EXPECT_EQ(pathsOf(scenes()), c.paths) << c.what;
        // Each drop clears the drop-target flag in the view state.
        EXPECT_FALSE(state.isSceneDropTargeted()) << c.what;
    }
}

TEST_F(SceneTrackGestures, TheOutlineFollowsTheHoverAndADropWithoutFilesIsRefused) {
    setScenes({videoNamed(4, "/s1")});
    testing::UrlDrag drag({QUrl::fromLocalFile(QStringLiteral("/media/n1.mov"))});
    // Entering with a local file both sets the view state's flag and outlines the track; leaving
    // clears both.
    ASSERT_TRUE(drag.enter(view->sceneTrack(), {100, 27}));
    EXPECT_TRUE(state.isSceneDropTargeted());
    EXPECT_TRUE(view->sceneTrack()->isDropOutlined());
    EXPECT_TRUE(drag.move({200, 27}));
    drag.leave();
    EXPECT_FALSE(state.isSceneDropTargeted());
    EXPECT_FALSE(view->sceneTrack()->isDropOutlined());

    testing::UrlDrag web({QUrl(QStringLiteral("https://example.com/clip.mov"))});
    // A drag that holds only a web link is refused and never sets the flag.
    EXPECT_FALSE(web.dropOn(view->sceneTrack(), {100, 27}));
    EXPECT_FALSE(state.isSceneDropTargeted());
    TimelineCommands commands(*model);
    // An empty file list is refused as well, and the scenes stay as they were.
    EXPECT_FALSE(commands.dropFiles({}, 100, false));
    runJobs();
    EXPECT_EQ(pathsOf(scenes()), std::vector<std::string>{"/s1"});
}

// A 4 s clip, then a 4 s clip whose 1 s dissolve starts at 3 s: the second
// clip shows 4 … 7 s.
TEST_F(SceneTrackGestures, ClicksSeekToTheClickedMomentAndSelectAsTheirModifiersSay) {
    Scene second = videoNamed(4, "/s2");
    second.transition = TransitionKind::dissolve;
    second.transitionDuration = 1;
    setScenes({videoNamed(4, "/s1"), second});
    const Uuid a = scenes()[0].id;
    const Uuid b = scenes()[1].id;
    SceneTimelineClip* clipA = view->sceneClip(a);
    SceneTimelineClip* clipB = view->sceneClip(b);
    ASSERT_TRUE(clipA && clipB);

    // Half-way into the visible 3 s of the second clip.
    testing::clickMouse(clipB, {108, 20});
    // x 108 in the second clip is 1.5 s past its visible start of 4 s.
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 5.5);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{b});

    testing::clickMouse(clipA, {36, 20});
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 0.5);
    // Shift adds the clicked scene to the selection and still seeks, here to 4 + 36/72.
    testing::clickMouse(clipB, {36, 20}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{a, b}));
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4.5);

    // Toggled off, the scene under the playhead is not selected again.
    testing::clickMouse(clipB, {72, 20}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{a});
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 5);
    // Seeking and selecting leave no undo steps.
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SceneTrackGestures, AnEdgeDragChangesTheProjectOnlyAtTheReleaseInOneStep) {
    setScenes({videoNamed(4, "/s1"), videoNamed(4, "/s2")});
    SceneTimelineClip* clip = view->sceneClip(scenes()[1].id);
    ASSERT_NE(clip, nullptr);
    QWidget* track = view->sceneTrack();
    // The end handle's middle, in track coordinates.
    const QPoint grip = clip->mapTo(track, QPoint(288 - 8, 27)); // its end handle
    const SignalCounter changes(model->document().project);
    testing::pressMouse(track, grip, Qt::LeftButton);
    for (int step = 1; step <= 5; ++step)
        testing::moveMouse(track, grip - QPoint(6 * step, 0), Qt::LeftButton);
    // Five moves totalling 30 points raise no project change.
    EXPECT_EQ(changes.count(), 0);
    testing::releaseMouse(track, grip - QPoint(36, 0), Qt::LeftButton);
    // The release position decides the trim: 36 points is 0.5 s off the end. It is committed as
    // one undo step.
    EXPECT_DOUBLE_EQ(scenes()[1].trimEnd, 0.5);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SceneTrackGestures, ASlipIsWrittenLiveAndCommittedOnceWithOneAnalysis) {
    QTemporaryFile source;
    ASSERT_TRUE(source.open());
    // A real temporary file, so this scene's media exists and analysis jobs can be queued for it.
    Scene clip = videoNamed(10, source.fileName().toStdString());
    clip.trimStart = 2;
    clip.trimEnd = 3;
    setScenes({videoNamed(4, "/missing.mov"), clip});
    const Uuid id = scenes()[1].id;
    // The text inspector is open first, so the switch to the scene inspector can be seen.
    model->selection().inspector.set(editor::Inspector::text);
    TimelineCommands commands(*model);

    const std::size_t jobsBefore = environment.backgroundExecutor->pendingCount();
    for (int report = 1; report <= 20; ++report)
        commands.slipScene(id, -0.1 * report, 2, 3, false);
    Scene expected = clip;
    expected.id = id;
    // The last live report is applied to the origin, not added to the earlier reports. The id
    // comes from the stored scene so whole scenes compare.
    expected.slip(-2, 2, 3);
    EXPECT_EQ(scenes()[1].trimStart, expected.trimStart);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->preview().previewTask());
    // Live reports add no undo step, start no preview build and queue no jobs; they do select the
    // scene and switch to its inspector.
    EXPECT_EQ(environment.backgroundExecutor->pendingCount(), jobsBefore);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{id});
    EXPECT_EQ(model->selection().inspector(), editor::Inspector::scene);

    // The ended report writes the final delta, −1.5 s from the origin, as one undo step.
    commands.slipScene(id, -1.5, 2, 3, true);
    expected = clip;
    expected.id = id;
    expected.slip(-1.5, 2, 3);
    EXPECT_EQ(scenes()[1], expected);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->preview().previewTask());
    // The preview build, and the filmstrip and the waveform of the one scene
    // whose file exists.
    EXPECT_EQ(environment.backgroundExecutor->pendingCount() - jobsBefore, 3u);
}

TEST_F(SceneTrackGestures, ASlipOfAPhotoOrAVanishedSceneChangesNothing) {
    setScenes({editor::test::photo(3), videoNamed(4, "/s2")});
    // Snapshot of the project, compared after the attempted slips.
    const FramblyProject before = model->document().project();
    const SignalCounter changes(model->document().project);
    TimelineCommands commands(*model);
    for (const bool ended : {false, true}) {
        // Both the live and the ended reports are tried on the photo and on an id that no scene
        // has.
        commands.slipScene(scenes()[0].id, 0.5, 0, 0, ended);
        commands.slipScene(Uuid::random(), 0.5, 0, 0, ended);
    }
    EXPECT_EQ(model->document().project(), before);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SceneTrackGestures, ARightClickOpensTheScenesMenu) {
    setScenes({videoNamed(4, "/s1"), videoNamed(4, "/s2")});
    SceneTimelineClip* clip = view->sceneClip(scenes()[1].id);
    ASSERT_NE(clip, nullptr);
    // The event goes to the clip's scrub area with matching local and global points.
    QContextMenuEvent event(QContextMenuEvent::Mouse, {40, 20}, clip->mapToGlobal(QPoint(40, 20)));
    QCoreApplication::sendEvent(clip->scrubSurface(), &event);
    // The menu opened belongs to the clicked scene.
    ASSERT_NE(view->sceneMenu(), nullptr);
    EXPECT_EQ(view->sceneMenu()->sceneID(), scenes()[1].id);
    view->sceneMenu()->close();
}

TEST_F(SceneTrackGestures, MenuEntriesAreEnabledAsTheSceneStandsWhenItOpens) {
    // The detached audio clip points at the third scene, so that scene's sound counts as detached.
    AudioClip detached = audioClip(0, 4);
    setScenes({videoNamed(4, "/s1"), editor::test::photo(4), videoNamed(4, "/s3")});
    detached.sourceSceneID = scenes()[2].id;
    editableDocument(*model).project.edit([&](FramblyProject& project) { project.audioClips = {detached}; });
    // The playhead at 2 s lies inside the first scene only.
    model->playback().seek(2, std::nullopt, false);

    struct Row {
        const char* what;
        std::size_t scene;
        bool splits;
        bool detachShown;
        bool detachEnabled;
    };
    const Row rows[] = {
        {"video under the playhead", 0, true, true, true},
        {"photo beyond the playhead", 1, false, false, false},
        {"video whose sound is detached", 2, false, true, false},
    };
    for (const Row& row : rows) {
        SceneMenu menu(*model, scenes()[row.scene].id);
        // Entries are refreshed when the menu is about to show, so this emit enables them as the
        // scene stands now.
        emit menu.aboutToShow();
        // Split and both trims need the playhead inside the scene.
        for (const char* entry : {"Split at Playhead", "Trim Start to Playhead", "Trim End to Playhead"})
            EXPECT_EQ(menu.entry(QString::fromUtf8(entry))->isEnabled(), row.splits) << row.what << entry;
        QAction* detach = menu.entry(QStringLiteral("Detach Audio"));
        EXPECT_EQ(detach->isVisible(), row.detachShown) << row.what;
        if (row.detachShown) {
            EXPECT_EQ(detach->isEnabled(), row.detachEnabled) << row.what;
        }
        // Duplicate and Replace Media stay enabled in every row.
        EXPECT_TRUE(menu.entry(QStringLiteral("Duplicate"))->isEnabled()) << row.what;
        EXPECT_TRUE(menu.entry(QStringLiteral("Replace Media…"))->isEnabled()) << row.what;
    }
}

TEST_F(SceneTrackGestures, MenuCommandsActOnTheSelectionOrOnTheirSceneAlone) {
    setScenes({videoNamed(4, "/s1"), videoNamed(4, "/s2"), videoNamed(4, "/s3")});
    const Uuid a = scenes()[0].id;
    const Uuid b = scenes()[1].id;
    // a and b are selected, with b as the primary scene.
    model->selection().setSceneSelection({a, b}, b);
    model->playback().seek(1, std::nullopt, false);

    // Copying from a member of a multiple selection copies its primary scene.
    SceneMenu menuOfA(*model, a);
    // Before any copy, Paste Attributes is disabled.
    emit menuOfA.aboutToShow();
    EXPECT_FALSE(menuOfA.entry(QStringLiteral("Paste Attributes"))->isEnabled());
    menuOfA.entry(QStringLiteral("Copy Attributes"))->trigger();
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{a, b}));
    EXPECT_EQ(model->status().statusMessage(),
              std::optional<QString>(QStringLiteral("Scene attributes copied")));
    // The menu is refreshed again; after the copy, Paste Attributes is enabled.
    emit menuOfA.aboutToShow();
    EXPECT_TRUE(menuOfA.entry(QStringLiteral("Paste Attributes"))->isEnabled());

    // Trimming the start to the playhead first leaves this scene alone selected.
    menuOfA.entry(QStringLiteral("Trim Start to Playhead"))->trigger();
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{a});
    // The playhead at 1 s becomes scene a's trimStart, and b is untouched.
    EXPECT_DOUBLE_EQ(scenes()[0].trimStart, 1);
    EXPECT_EQ(scenes()[1].trimStart, 0);
    EXPECT_EQ(undoSteps(), 1u);

    // A scene outside the selection is selected alone, then duplicated.
    SceneMenu menuOfThird(*model, scenes()[2].id);
    menuOfThird.entry(QStringLiteral("Duplicate"))->trigger();
    // The copy is placed after the scene it duplicates.
    ASSERT_EQ(scenes().size(), 4u);
    EXPECT_EQ(pathsOf(scenes()), (std::vector<std::string>{"/s1", "/s2", "/s3", "/s3"}));
}

} // namespace
} // namespace norvo::ui::test
