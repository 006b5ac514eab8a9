// Pictures of the transport bar and the ruler for people to look at: the
// window's timeline pane paused and playing with the three toggles on, beat
// markers on the ruler and the playhead line among them.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelineView.h"
#include "ui/window/ContentView.h"

#include <QFileInfo>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// Saves `window`'s picture as "<name>-window.png" and the `area` of it (in
// the window's points) as "<name>.png" beside it.
void saveWindowAndPart(QWidget* window, const QRect& area, const QString& name) {
    const QString whole = testing::saveScreenshot(window, name + QStringLiteral("-window"));
    const QImage picture(whole);
    const qreal ratio = picture.devicePixelRatio();
    const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
    const QString path = QFileInfo(whole).dir().filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(picture.copy(pixels).save(path)) << path.toStdString();
}

QRect areaOf(QWidget* window, QWidget* part) {
    return {part->mapTo(window, QPoint(0, 0)), part->size()};
}

TEST(TransportScreenshots, PausedAndPlayingWithTogglesOnAndBeatMarkers) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    FramblyProject project = editor::AppModel::emptyProject();
    const char* paths[] = {"/media/harbour.mov", "/media/cliff walk.mov", "/media/sunset.mov"};
    const double lengths[] = {6, 5, 4};
    for (int i = 0; i < 3; ++i) {
        Scene scene = editor::test::video(lengths[i]);
        scene.path = paths[i];
        project.scenes.push_back(scene);
    }
    project.beatMarkers = {1, 2, 3, 4.5, 6, 7.5, 9, 10.5};
    editableDocument(*model).project.set(project);
    model->selection().setSceneSelection({project.scenes[1].id}, std::nullopt);
    model->settings().snappingEnabled.set(true);
    model->settings().isLoopPlayback.set(true);
    model->settings().showsSafeArea.set(true);
    model->playback().playhead.set(7.3);

    ContentView window(*model);
    window.resize(1280, 980);
    window.show();
    testing::settle();
    TimelinePane* pane = window.timelinePane();
    saveWindowAndPart(&window, areaOf(&window, pane->transport()), QStringLiteral("transport-bar-paused"));

    // Playing: the model's playhead from the last observer tick, the line
    // from the player's clock a moment later.
    environment.player->itemDuration = 15;
    environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
    model->playback().playhead.set(8.55);
    environment.player->time = 8.6;
    model->playback().isPlaying.set(true);
    QTest::qWait(50);
    testing::settle();
    saveWindowAndPart(&window, areaOf(&window, pane->transport()), QStringLiteral("transport-bar-playing"));
    // The ruler with its markers and the line, over the scene track.
    QWidget* ruler = pane->timeline()->ruler();
    const QRect rulerArea = areaOf(&window, ruler).adjusted(-14, -10, 14, 72);
    saveWindowAndPart(&window, rulerArea, QStringLiteral("ruler-markers-playhead"));
    model->playback().isPlaying.set(false);
}

} // namespace
} // namespace norvo::ui
