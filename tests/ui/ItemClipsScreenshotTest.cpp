// Pictures of the overlay, text, audio and music clips for people to look
// at: every kind on its track, selected and not, wide and narrow, with
// thumbnails, waveforms and a looping music bed.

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

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// Three scenes, 16 s; three overlays (a logo with its thumbnail, a short
// picture-in-picture, b-roll whose thumbnail does not decode); texts on two
// lanes with a caption and a very short title; a trimmed voice-over, gulls
// and a short room tone that has no waveform yet; a trimmed music bed that
// loops four times.
FramblyProject fillItemTracks(editor::AppModel& model) {
    FramblyProject project;
    const char* paths[] = {"/media/harbour.mov", "/media/cliff walk.mov", "/media/sunset.mov"};
    const double lengths[] = {6, 5, 5};
    for (int i = 0; i < 3; ++i) {
        Scene scene = editor::test::video(lengths[i]);
        scene.path = paths[i];
        scene.transition = TransitionKind::cut;
        project.scenes.push_back(scene);
    }
    const auto overlay = [](const char* path, double start, double duration) {
        VisualOverlay item;
        item.scene.path = path;
        item.start = start;
        item.duration = duration;
        return item;
    };
    project.overlays = {overlay("/media/logo.png", 0.5, 4), overlay("/media/pip interview.mov", 6, 0.3),
                        overlay("/media/b-roll.final.mov", 9, 5)};
    const auto text = [](const char* words, double start, double duration, bool caption = false) {
        TextOverlay block;
        block.text = words;
        block.start = start;
        block.duration = duration;
        block.isCaption = caption;
        return block;
    };
    project.texts = {text("Welcome to the harbour", 0.5, 3.5), text("Day one", 2.5, 2.5),
                     text("and that's where the boats come in", 7, 3, true), text("Hi", 11, 0.2)};
    const auto sound = [](const char* path, double start, double source, double trimStart, double trimEnd) {
        AudioClip clip;
        clip.path = path;
        clip.start = start;
        clip.sourceDuration = source;
        clip.trimStart = trimStart;
        clip.trimEnd = trimEnd;
        return clip;
    };
    project.audioClips = {sound("/media/voice-over.wav", 1, 8, 1, 1), sound("/media/gulls.wav", 8, 2.5, 0, 0),
                          sound("/media/room tone.wav", 12, 0.4, 0, 0)};
    MusicTrack music;
    music.path = "/media/bed.mp3";
    music.sourceDuration = 6;
    music.trimStart = 1;
    music.trimEnd = 1;
    music.loop = true;
    project.music = music;
    editableDocument(model).project.set(project);

    model.analysis().thumbnails.set({
        {project.scenes[0].id,
         testing::pngData(testing::seascape(QColor(40, 110, 180), QColor(20, 60, 110), 0.2, QSize(160, 90)))},
        {project.scenes[1].id,
         testing::pngData(testing::seascape(QColor(90, 140, 80), QColor(40, 90, 120), 0.5, QSize(160, 90)))},
        {project.scenes[2].id,
         testing::pngData(testing::seascape(QColor(230, 120, 60), QColor(80, 40, 90), 0.8, QSize(160, 90)))},
        {project.overlays[0].scene.id, testing::pngData(testing::seascape(
                                           QColor(200, 60, 80), QColor(250, 240, 230), 0.3, QSize(120, 90)))},
        {project.overlays[2].scene.id, QByteArray("not a picture")},
    });
    model.analysis().audioWaveforms.set({
        {project.audioClips[0].id, {testing::swellingWaveform(14, 0.0)}},
        {project.audioClips[1].id, {testing::swellingWaveform(4, 0.1)}},
    });
    // The music rises through its file, so each pass shows as one ramp.
    std::vector<float> rising(320);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<float>(0.05 + 0.9 * static_cast<double>(i) / 319);
    model.analysis().musicWaveform.set({rising});
    return project;
}

// One item of each kind selected at once, which the editor never does (a
// selection of one kind clears the others), so that one picture shows
// every selected look.
void selectOneOfEach(editor::AppModel& model, const FramblyProject& project) {
    model.selection().selectedOverlayID.set(project.overlays[0].id);
    model.selection().selectedTextID.set(project.texts[0].id);
    model.selection().selectedAudioID.set(project.audioClips[0].id);
}

TEST(ItemClipsScreenshots, EveryKindSelectedAndNotWideAndNarrow) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    const FramblyProject project = fillItemTracks(*model);

    ContentView window(*model);
    window.resize(1280, 980);
    window.show();
    testing::settle();
    selectOneOfEach(*model, project);
    testing::settle();
    EXPECT_TRUE(QFileInfo::exists(testing::saveScreenshot(&window, QStringLiteral("item-clips-in-window"))));
    window.hide();

    ContentViewState state;
    TimelineView timeline(*model, state);
    timeline.resize(1240, 560);
    timeline.show();
    testing::settle();
    for (const auto& [scale, name] :
         {std::pair{126.0, "item-clips-wide"}, std::pair{36.0, "item-clips-narrow"}}) {
        model->playback().timelineScale.set(scale);
        testing::settle();
        EXPECT_TRUE(QFileInfo::exists(testing::saveScreenshot(&timeline, QString::fromLatin1(name))));
    }

    model->selection().selectedOverlayID.set(std::nullopt);
    model->selection().selectedTextID.set(std::nullopt);
    model->selection().selectedAudioID.set(std::nullopt);
    model->playback().timelineScale.set(72);
    testing::settle();
    EXPECT_TRUE(
        QFileInfo::exists(testing::saveScreenshot(&timeline, QStringLiteral("item-clips-unselected"))));
}

} // namespace
} // namespace norvo::ui
