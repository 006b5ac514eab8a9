// Pictures of the timeline pane for people to look at: the main window's
// content with every track filled, and the timeline alone.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/TimelineView.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ContentView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// A 160 × 90 PNG filled with a diagonal gradient from `from` at the top-left corner to `to` at the
// bottom-right; each scene gets its own pair, so the thumbnails can be told apart in the picture.
QByteArray thumbnail(QColor from, QColor to) {
    QImage image(160, 90, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 160, 90);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    // The painter is ended before the image is encoded, so all painting is finished when pngData
    // reads it.
    painter.end();
    return testing::pngData(image);
}

// Three scenes with dissolves, an overlay, texts on two lanes, two audio
// clips on two lanes and a looping music bed, with thumbnails and waveforms.
void fillEveryTrack(editor::AppModel& model) {
    FramblyProject project;
    const char* paths[] = {"/media/harbour.mov", "/media/cliff walk.mov", "/media/sunset.mov"};
    const double lengths[] = {6, 5, 4};
    // Scenes of 6, 5 and 4 s at the listed paths; the first gets a cut and the others a 0.5 s
    // dissolve.
    for (int i = 0; i < 3; ++i) {
        Scene scene = editor::test::video(lengths[i]);
        scene.path = paths[i];
        scene.transition = i == 0 ? TransitionKind::cut : TransitionKind::dissolve;
        scene.transitionDuration = 0.5;
        project.scenes.push_back(scene);
    }
    // After this, only the second scene keeps its dissolve.
    project.scenes[2].transition = TransitionKind::cut;
    VisualOverlay logo;
    logo.scene.path = "/media/logo.png";
    logo.scene.kind = MediaKind::image;
    logo.start = 1;
    logo.duration = 3;
    project.overlays = {logo};
    const auto text = [](const char* words, double start, double duration) {
        TextOverlay block;
        block.text = words;
        block.start = start;
        block.duration = duration;
        return block;
    };
    // The first two texts overlap from 2.5 to 4 s, which puts them on two lanes; the third runs
    // from 11 to 14.5 s.
    project.texts = {text("Welcome to the coast", 0.5, 3.5), text("Day one", 2.5, 3),
                     text("Thanks for watching", 11, 3.5)};
    // The voice-over runs from 1 to 6 s and the gulls from 4 to 6.5 s; that overlap is what fills
    // the second audio lane.
    AudioClip voice;
    voice.path = "/media/voice-over.wav";
    voice.sourceDuration = 5;
    voice.start = 1;
    AudioClip gulls;
    gulls.path = "/media/gulls.wav";
    gulls.sourceDuration = 2.5;
    gulls.start = 4;
    project.audioClips = {voice, gulls};
    MusicTrack music;
    music.path = "/media/bed.mp3";
    music.sourceDuration = 6;
    music.loop = true;
    project.music = music;
    editableDocument(model).project.set(project);

    // Thumbnails and waveforms are keyed by the ids in the local copy, which are the ids of the
    // scenes just set on the model.
    model.analysis().thumbnails.set({
        {project.scenes[0].id, thumbnail(QColor(30, 90, 160), QColor(120, 190, 220))},
        {project.scenes[1].id, thumbnail(QColor(70, 120, 60), QColor(200, 190, 120))},
        {project.scenes[2].id, thumbnail(QColor(220, 110, 40), QColor(90, 40, 90))},
    });
    model.analysis().sceneWaveforms.set({
        {project.scenes[0].id, {testing::swellingWaveform(9, 0.05)}},
        {project.scenes[1].id, {testing::swellingWaveform(5, 0.1)}},
        {project.scenes[2].id, {testing::swellingWaveform(3, 0.02)}},
    });
    model.analysis().audioWaveforms.set({
        {voice.id, {testing::swellingWaveform(14, 0.0)}},
        {gulls.id, {testing::swellingWaveform(4, 0.1)}},
    });
    model.analysis().musicWaveform.set({testing::swellingWaveform(24, 0.2)});
    model.selection().setSceneSelection({project.scenes[1].id}, std::nullopt);
    model.selection().selectText(project.texts[1].id);
    model.selection().setSceneSelection({project.scenes[1].id}, std::nullopt);
}

// The window is shown at 1280 × 980 and the timeline alone at 1240 × 560; each check is only that
// the saved picture file exists.
TEST(TimelinePaneScreenshots, EveryTrackFilled) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    fillEveryTrack(*model);

    ContentView window(*model);
    window.resize(1280, 980);
    window.show();
    testing::settle();
    EXPECT_TRUE(
        QFileInfo::exists(testing::saveScreenshot(&window, QStringLiteral("timeline-pane-in-window"))));

    ContentViewState state;
    TimelineView timeline(*model, state);
    timeline.resize(1240, 560);
    timeline.show();
    testing::settle();
    EXPECT_TRUE(
        QFileInfo::exists(testing::saveScreenshot(&timeline, QStringLiteral("timeline-pane-every-track"))));
}

} // namespace
} // namespace norvo::ui
