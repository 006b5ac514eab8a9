// Pictures of the scene track for people to look at: selected and unselected
// video clips with their filmstrips and waveforms, a photo clip, the
// transition controls between them, and a trim being previewed.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Drops.h"
#include "support/ui/Mouse.h"
#include "support/ui/Screenshots.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/SceneMenu.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/timeline/TimelineTransitionControl.h"
#include "ui/timeline/TimelineView.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ContentView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

std::vector<editor::Picture> filmstrip(QColor sky, QColor sea) {
    std::vector<editor::Picture> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(testing::pngData(testing::seascape(sky, sea, i / 9.0, QSize(120, 68))));
    return frames;
}

// A harbour clip (selected), a photo, a cliff walk at 1.5× without sound
// and a sunset, joined by a cut, a dissolve and a wipe.
FramblyProject fillSceneTrack(editor::AppModel& model) {
    FramblyProject project;
    Scene harbour = editor::test::video(6);
    harbour.path = "/media/harbour.mov";
    Scene photo = editor::test::photo(3);
    photo.path = "/media/lighthouse.jpg";
    photo.transition = TransitionKind::cut;
    Scene cliff = editor::test::video(8);
    cliff.path = "/media/cliff walk.final.mov";
    cliff.trimStart = 1;
    cliff.playbackRate = 1.5;
    cliff.muted = true;
    cliff.transition = TransitionKind::dissolve;
    cliff.transitionDuration = 0.5;
    Scene sunset = editor::test::video(5);
    sunset.path = "/media/sunset.mov";
    sunset.transition = TransitionKind::wipe;
    sunset.transitionDuration = 0.5;
    project.scenes = {harbour, photo, cliff, sunset};
    editableDocument(model).project.set(project);

    model.analysis().thumbnails.set({
        {harbour.id, testing::pngData(
                         testing::seascape(QColor(40, 110, 180), QColor(20, 60, 110), 0.2, QSize(160, 100)))},
        {photo.id, testing::pngData(
                       testing::seascape(QColor(120, 150, 190), QColor(60, 80, 90), 0.1, QSize(160, 100)))},
        {cliff.id,
         testing::pngData(testing::seascape(QColor(90, 140, 80), QColor(40, 90, 120), 0.5, QSize(160, 100)))},
        {sunset.id,
         testing::pngData(testing::seascape(QColor(230, 120, 60), QColor(80, 40, 90), 0.8, QSize(160, 100)))},
    });
    model.analysis().sceneFilmstrips.set({
        {harbour.id, filmstrip(QColor(40, 110, 180), QColor(20, 60, 110))},
        {cliff.id, filmstrip(QColor(90, 140, 80), QColor(40, 90, 120))},
        {sunset.id, filmstrip(QColor(230, 120, 60), QColor(80, 40, 90))},
    });
    model.analysis().sceneWaveforms.set({
        {harbour.id, {testing::swellingWaveform(9, 0.05)}},
        {cliff.id, {testing::swellingWaveform(5, 0.1)}},
        {sunset.id, {testing::swellingWaveform(3, 0.02)}},
    });
    model.selection().setSceneSelection({harbour.id}, std::nullopt);
    return project;
}

// The main window over the filled scene track at 64 points a second.
class SceneTrackScreenshots : public ::testing::Test {
protected:
    SceneTrackScreenshots() {
        testing::ensureWidgetApplication();
        model->playback().timelineScale.set(64);
        content = std::make_unique<ContentView>(*model);
        content->resize(1280, 900);
        content->show();
        testing::settle();
    }

    editor::testing::TestEnvironment environment;
    const std::unique_ptr<editor::AppModel> model = environment.makeModel();
    const FramblyProject project = fillSceneTrack(*model);
    std::unique_ptr<ContentView> content;
};

TEST_F(SceneTrackScreenshots, ClipsControlsAndATrimPreview) {
    EXPECT_TRUE(
        QFileInfo::exists(testing::saveScreenshot(content.get(), QStringLiteral("scene-track-in-window"))));

    // The sunset's end handle held and dragged 60 points left: the clip
    // previews its shorter width until the release.
    TimelineView* timeline = content->timelinePane()->timeline();
    SceneTimelineClip* sunset = timeline->sceneClip(project.scenes[3].id);
    ASSERT_NE(sunset, nullptr);
    ClipTrimHandle* end = sunset->endHandle();
    ASSERT_NE(end, nullptr);
    // Points on the track, which stays put while the handle follows the edge.
    QWidget* track = timeline->sceneTrack();
    const QPoint grip = end->mapTo(track, QPoint(7, 26));
    testing::pressMouse(track, grip, Qt::LeftButton);
    for (int dx = 10; dx <= 60; dx += 10)
        testing::moveMouse(track, grip - QPoint(dx, 0), Qt::LeftButton);
    testing::settle();
    ASSERT_TRUE(sunset->trimPreview().has_value());
    EXPECT_EQ(sunset->width(), 4.5 * 64 - 60);
    EXPECT_TRUE(QFileInfo::exists(
        testing::saveScreenshot(content.get(), QStringLiteral("scene-track-trim-preview"))));
    testing::releaseMouse(track, grip - QPoint(60, 0), Qt::LeftButton);
    testing::settle();

    // The menu of the transition into the cliff walk, opened by a press.
    TimelineTransitionControl* control = timeline->transitionControl(project.scenes[2].id);
    ASSERT_NE(control, nullptr);
    QTimer::singleShot(300, [&] {
        EXPECT_TRUE(QFileInfo::exists(
            testing::saveScreenshot(content.get(), QStringLiteral("scene-track-transition-menu"))));
        if (QMenu* menu = control->menu()) menu->close();
    });
    testing::clickMouse(control, QPoint(16, 16));
    testing::settle();
}

// Files hovering over the scene track: its dashed outline, and the scene
// menu of the cliff walk.
TEST_F(SceneTrackScreenshots, DropOutlineAndSceneMenu) {
    TimelineView* timeline = content->timelinePane()->timeline();
    testing::UrlDrag drag({QUrl::fromLocalFile(QStringLiteral("/media/boats.mov"))});
    ASSERT_TRUE(drag.enter(timeline->sceneTrack(), QPoint(500, 27)));
    testing::settle();
    EXPECT_TRUE(timeline->sceneTrack()->isDropOutlined());
    EXPECT_TRUE(QFileInfo::exists(
        testing::saveScreenshot(content.get(), QStringLiteral("scene-track-drop-outline"))));
    drag.leave();
    testing::settle();

    model->playback().seek(10, std::nullopt, false);
    SceneTimelineClip* cliff = timeline->sceneClip(project.scenes[2].id);
    ASSERT_NE(cliff, nullptr);
    timeline->openSceneMenu(project.scenes[2].id, cliff->mapToGlobal(QPoint(60, 30)));
    QTimer::singleShot(300, [&] {
        EXPECT_TRUE(QFileInfo::exists(
            testing::saveScreenshot(content.get(), QStringLiteral("scene-track-scene-menu"))));
        if (SceneMenu* menu = timeline->sceneMenu()) menu->close();
    });
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
}

} // namespace
} // namespace norvo::ui
