// How the main window's content arranges its regions as the project changes.

#include "ui/ContentViewFixture.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelineRuler.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/timeline/TimelineView.h"

#include <QScrollBar>
#include <QSplitter>

namespace norvo::ui::test {
namespace {

using ContentViewLayout = ContentViewTest;

TEST_F(ContentViewLayout, TimelinePaneComesWithTheFirstSceneAndGoesWithTheLast) {
    struct Step {
        int scenes;
        bool showsPane;
    };
    for (const Step step : {Step{0, false}, Step{1, true}, Step{3, true}, Step{0, false}, Step{2, true}}) {
        setScenes(step.scenes);
        EXPECT_EQ(view->timelinePane()->transport()->isVisible(), step.showsPane) << step.scenes << " scenes";
        EXPECT_EQ(view->timelinePane()->timeline()->isVisible(), step.showsPane) << step.scenes << " scenes";
        EXPECT_TRUE(view->workspace()->isVisible());
        // The action bar and its divider above; the workspace alone fills
        // the rest while there is no pane.
        EXPECT_EQ(view->actionBar()->geometry(), QRect(0, 0, 1280, 48));
        if (!step.showsPane) {
            EXPECT_EQ(view->workspace()->mapTo(view.get(), QPoint(0, 0)), QPoint(0, 49));
            EXPECT_EQ(view->workspace()->height(), view->height() - 49);
        }
    }
}

TEST_F(ContentViewLayout, PaneFirstTakesItsPreferredHeightAndTheWorkspaceTheRest) {
    view->resize(1280, 1000);
    settleLayout();
    setScenes(1);
    ASSERT_EQ(view->height(), 1000);
    const TimelinePane* pane = view->timelinePane();
    EXPECT_EQ(pane->height(), 455);
    EXPECT_EQ(view->workspace()->height() + view->split()->handleWidth() + pane->height(),
              view->height() - 49);
    EXPECT_EQ(pane->transport()->height(), TimelinePane::transportHeight);

    // A dragged divider stays where the user put it while the project changes.
    view->split()->setSizes({400, 600 - view->split()->handleWidth()});
    settleLayout();
    const int dragged = pane->height();
    FramblyProject project = model->document().project();
    project.texts.push_back({});
    setProject(project);
    EXPECT_EQ(pane->height(), dragged);

    // Shown again after the last scene went, it starts afresh.
    setScenes(0);
    setScenes(2);
    EXPECT_EQ(pane->height(), 455);
}

// Lanes beyond the minimum scroll, so the minimum stays small whatever the
// project holds.
TEST_F(ContentViewLayout, PaneIdealHeightFollowsTheLanesAndItsMinimumStopsAtTwoHundredForty) {
    struct Case {
        const char* what;
        int overlappingTexts;
        int ideal;
        int minimum;
    };
    const std::vector<Case> cases = {
        {"one lane of each kind", 0, 455, 240},
        {"three text lanes", 3, 539, 240},
        {"nine text lanes", 9, 700, 240},
    };
    for (const Case& c : cases) {
        FramblyProject project;
        project.scenes = {editor::test::video(10)};
        for (int i = 0; i < c.overlappingTexts; ++i) {
            TextOverlay text;
            text.start = i * 0.1;
            text.duration = 5;
            project.texts.push_back(text);
        }
        setProject(project);
        EXPECT_EQ(view->preferredTimelinePaneHeight(), c.ideal) << c.what;
        EXPECT_EQ(view->timelinePane()->sizeHint().height(), c.ideal) << c.what;
        EXPECT_EQ(view->timelinePane()->minimumHeight(), c.minimum) << c.what;
    }
}

TEST_F(ContentViewLayout, NeverSmallerThanTwelveTwentyBySixTwentyAndSideColumnsKeepTheirWidths) {
    for (const int scenes : {0, 1}) {
        setScenes(scenes);
        for (const QSize asked : {QSize(800, 500), QSize(1220, 620), QSize(1600, 900), QSize(2400, 1400)}) {
            view->resize(asked);
            settleLayout();
            EXPECT_GE(view->width(), 1220) << asked.width();
            EXPECT_GE(view->height(), 620) << asked.height();
            EXPECT_EQ(view->mediaSidebar()->width(), ContentView::sidebarWidth) << asked.width();
            EXPECT_EQ(view->inspector()->width(), ContentView::inspectorWidth) << asked.width();
            EXPECT_EQ(view->editor()->width(), view->width() - 260 - 370 - 2) << asked.width();
            EXPECT_GE(view->workspace()->height(), ContentView::workspaceMinimumHeight) << asked.height();
            if (scenes > 0) {
                EXPECT_GE(view->timelinePane()->height(), view->timelinePane()->minimumHeight());
            }
        }
    }
}

// Six scenes, three rows of captions, an overlay, an audio clip and music.
FramblyProject crowdedProject() {
    FramblyProject project;
    for (int i = 0; i < 6; ++i)
        project.scenes.push_back(editor::test::video(3));
    for (int i = 0; i < 3; ++i) {
        TextOverlay caption;
        caption.isCaption = true;
        caption.start = i * 0.1;
        caption.duration = 4;
        project.texts.push_back(caption);
    }
    project.overlays.push_back(VisualOverlay::make(Uuid::random(), editor::test::video(4), 1, 3));
    AudioClip clip;
    clip.path = "/media/voice.m4a";
    clip.sourceDuration = 4;
    project.audioClips.push_back(clip);
    MusicTrack music;
    music.path = "/media/music.m4a";
    music.sourceDuration = 30;
    project.music = music;
    return project;
}

// At the smallest size, and at larger ones, the lanes scroll under the ruler
// until the music lane is in sight; the workspace keeps at least half the
// height when the pane first shows.
TEST_F(ContentViewLayout, EveryLaneCanBeScrolledIntoSightUnderTheRuler) {
    for (const QSize size : {QSize(1220, 620), QSize(1366, 660), QSize(1920, 1000)}) {
        SCOPED_TRACE(size.height());
        setScenes(0);
        view->resize(size);
        settleLayout();
        setProject(crowdedProject());
        ASSERT_EQ(view->size(), size);
        const TimelinePane* pane = view->timelinePane();
        EXPECT_GE(view->workspace()->height(), (view->split()->height() - view->split()->handleWidth()) / 2);
        EXPECT_GE(pane->height(), pane->minimumHeight());

        TimelineView* timeline = pane->timeline();
        timeline->verticalScrollBar()->setValue(timeline->verticalScrollBar()->maximum());
        settleLayout();
        const QRect viewport = timeline->viewport()->rect();
        const QRect music(timeline->musicTrack()->mapTo(timeline->viewport(), QPoint(0, 0)),
                          timeline->musicTrack()->size());
        EXPECT_GE(music.top(), 0) << "the music lane in sight";
        EXPECT_LE(music.bottom(), viewport.bottom()) << "the music lane in sight";
        const QPoint ruler = timeline->ruler()->mapTo(timeline->viewport(), QPoint(0, 0));
        EXPECT_GE(ruler.y(), 0);
        EXPECT_LE(ruler.y(), 10) << "the ruler stays at the top";
        EXPECT_LE(ruler.y() + timeline->ruler()->height(), music.top()) << "not over the music lane";
        // Nothing covers the ruler: a click there still moves the playhead.
        const QWidget* hit = timeline->viewport()->childAt(ruler + QPoint(40, 14));
        EXPECT_TRUE(hit == timeline->ruler() || timeline->ruler()->isAncestorOf(hit));
    }
}

TEST_F(ContentViewLayout, FitZoomsToTheMeasuredViewportOnly) {
    FramblyProject project;
    project.scenes = {editor::test::video(4), editor::test::video(6)};
    setProject(project);
    // The pane measured its visible width when it was shown.
    EXPECT_EQ(view->viewState().timelineViewportWidth(),
              view->timelinePane()->timeline()->viewport()->width());
    view->viewState().timelineViewportWidth.set(0); // as before the pane is laid out
    view->fitTimeline();
    EXPECT_EQ(model->playback().timelineScale(), 72);
    view->viewState().timelineViewportWidth.set(1000);
    view->fitTimeline();
    EXPECT_DOUBLE_EQ(model->playback().timelineScale(), 97.2);
    setScenes(0);
    view->viewState().timelineViewportWidth.set(400);
    view->fitTimeline();
    EXPECT_DOUBLE_EQ(model->playback().timelineScale(), 97.2);
}

} // namespace
} // namespace norvo::ui::test
