// Pictures of the Scene tab for people to look at: the main window with no
// scene, one scene and two scenes selected; the panel of a filled scene, of a
// fitted one on a blurred background, and of a freely cropped one with its
// crop values open; the multi-scene panel with and without a primary scene;
// and the look, animation, timing and sound rows of a moving photo and of a
// clip, both with keyframes, scrolled into view and whole.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/SettledScreenshot.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/ScenePanel.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/window/ContentView.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// Four scenes: a filled clip, a fitted clip on a blurred background, a
// freely cropped photo whose file is missing, and a turned, zoomed clip.
FramblyProject fourScenes() {
    // Each scene comes from a test helper; paths and settings are chosen to fill the panel's rows
    // for the screenshots.
    FramblyProject project;
    Scene harbour = editor::test::video(6);
    harbour.path = "/media/harbour at dawn.mov";
    harbour.transition = TransitionKind::dissolve;
    // A long file name, a fitted frame on a blurred and dimmed background, and an offset framing.
    Scene cliff = editor::test::video(4);
    cliff.path = "/media/cliff walk with the whole family on the first morning.mov";
    cliff.fit = FitMode::fit;
    cliff.backgroundTreatment = BackgroundTreatment::blur;
    cliff.backgroundBlur = 0.65;
    cliff.backgroundDim = 0.3;
    cliff.offsetX = -0.25;
    cliff.offsetY = 0.1;
    // A free crop with every crop value set away from the full frame.
    Scene gulls = editor::test::photo(3);
    gulls.path = "/media/gulls.jpg";
    gulls.cropPreset = CropPreset::free;
    gulls.cropX = 0.1;
    gulls.cropY = 0.05;
    gulls.cropWidth = 0.6;
    gulls.cropHeight = 0.8;
    // Scale, a 90° turn and a horizontal flip, so that the framing rows show changed values.
    Scene pier = editor::test::video(5);
    pier.path = "/media/pier.mov";
    pier.scale = 2;
    pier.rotation = 90;
    pier.flippedHorizontally = true;
    project.scenes = {harbour, cliff, gulls, pier};
    return project;
}

TEST(ScenePanelScreenshots, TheWindowWithNoneOneAndTwoScenesSelected) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    editableDocument(*model).project.set(fourScenes());
    const FramblyProject& project = model->document().project();

    ContentView window(*model);
    window.resize(1280, 800);
    window.show();
    // An empty set with no primary clears the selection; writeSceneSelection allows a primary that
    // is not the first member, as the two-scene shot uses.
    model->selection().writeSceneSelection({}, std::nullopt);
    test::saveSettledScreenshot(&window, "scene-window-none-selected");
    model->selection().setSceneSelection({project.scenes[0].id}, project.scenes[0].id);
    test::saveSettledScreenshot(&window, "scene-window-one-selected");
    model->selection().writeSceneSelection({project.scenes[0].id, project.scenes[3].id},
                                           project.scenes[3].id);
    test::saveSettledScreenshot(&window, "scene-window-two-selected");
}

TEST(ScenePanelScreenshots, ThePanelFilledFittedOnBlurAndFreelyCroppedAndTheMultiScenePanel) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    editableDocument(*model).project.set(fourScenes());
    const FramblyProject& project = model->document().project();
    // Marks the cropped photo's file as missing, so its panel is shot in that state.
    model->missingMedia().missingSceneIDs.set({project.scenes[2].id});

    ContentViewState state;
    InspectorColumn column(*model, state);
    // The width stays at the column's own width; each shot sets the height its panel needs.
    column.resize(InspectorColumn::columnWidth, 1100);
    column.show();
    model->selection().setSceneSelection({project.scenes[0].id}, project.scenes[0].id);
    test::saveSettledScreenshot(&column, "scene-panel-fill");

    // Precise framing controls are turned on only for the fitted clip's shot and off again before
    // the next one.
    state.showsPreciseSceneControls.set(true);
    model->selection().setSceneSelection({project.scenes[1].id}, project.scenes[1].id);
    column.resize(InspectorColumn::columnWidth, 1500);
    test::saveSettledScreenshot(&column, "scene-panel-fit-blur-precise-framing");

    state.showsPreciseSceneControls.set(false);
    // Opens the crop values for the freely cropped photo.
    state.showsCropValues.set(true);
    model->selection().setSceneSelection({project.scenes[2].id}, project.scenes[2].id);
    column.resize(InspectorColumn::columnWidth, 1200);
    test::saveSettledScreenshot(&column, "scene-panel-free-crop-values-missing");

    column.resize(InspectorColumn::columnWidth, 800);
    model->selection().writeSceneSelection({project.scenes[0].id, project.scenes[3].id},
                                           project.scenes[3].id);
    test::saveSettledScreenshot(&column, "multi-scene-panel");
    // Three scenes without a primary give the second multi-scene shot.
    model->selection().writeSceneSelection({project.scenes[0].id, project.scenes[1].id, project.scenes[2].id},
                                           std::nullopt);
    test::saveSettledScreenshot(&column, "multi-scene-panel-no-primary");
}

// Scrolls the column until `row` stands at the top of the panel area.
void scrollTo(InspectorColumn& column, QWidget* row) {
    // Settles first so the layout is final before the row's position inside the scrolled widget is
    // mapped; the 10 px leaves a margin above the row.
    testing::settle();
    const int y = row->mapTo(column.panelArea()->widget(), QPoint(0, 0)).y();
    column.panelArea()->verticalScrollBar()->setValue(y - 10);
}

TEST(ScenePanelScreenshots, TheLookAnimationAndTimingRowsOfAPhotoAndAClipWithKeyframes) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    FramblyProject project = fourScenes();
    Scene& gulls = project.scenes[2];
    // Resets the photo's crop to the full frame, then gives it a slow zoom, two adjustments, a
    // fade and two keyframes that scale and turn it.
    gulls.cropPreset = CropPreset::original;
    gulls.cropWidth = gulls.cropHeight = 1;
    gulls.cropX = gulls.cropY = 0;
    gulls.photoMotion = PhotoMotion::zoomIn;
    gulls.motionAmount = 0.25;
    gulls.adjustments.exposure = 0.35;
    gulls.adjustments.saturation = -0.2;
    gulls.transition = TransitionKind::fadeBlack;
    gulls.transformKeyframes = {TransformKeyframe::make({.progress = 0, .scale = 1}),
                                TransformKeyframe::make({.progress = 1, .scale = 1.3, .rotation = 12})};
    Scene& pier = project.scenes[3];
    // Timing and sound values for the clip: trim, speed, volume and a fade in, so those rows show
    // changed values.
    pier.sourceDuration = 12;
    pier.trimStart = 1.5;
    pier.playbackRate = 1.25;
    pier.volume = 0.9;
    pier.audioFadeIn = 0.5;
    pier.transition = TransitionKind::pushLeft;
    // Two keyframes, at 0.2 and 0.8, with the playhead later set between them.
    pier.transformKeyframes = {TransformKeyframe::make({.progress = 0.2, .opacity = 0.6}),
                               TransformKeyframe::make({.progress = 0.8, .rotation = -30})};
    editableDocument(*model).project.set(project);
    // A short waveform for the clip, so its sound rows have something to draw.
    model->analysis().sceneWaveforms.set({{pier.id, {{0.3f, 0.7f, 0.5f, 0.2f}}}});

    ContentViewState state;
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 800);
    column.show();

    // A third into the photo.
    model->selection().setSceneSelection({gulls.id}, gulls.id);
    // Written as the photo's start plus an offset, as is the clip's playhead below.
    model->playback().playhead.set(10 + 1);
    // The column's panel is expected to be a ScenePanel; the assert stops the test if it is not.
    auto* photo = qobject_cast<ScenePanel*>(column.panel());
    ASSERT_NE(photo, nullptr);
    scrollTo(column, photo->colorPresetButton());
    test::saveSettledScreenshot(&column, "photo-look-rows");
    scrollTo(column, photo->photoMotionRows());
    test::saveSettledScreenshot(&column, "photo-motion-animation-timing-rows");

    // Half into the clip, between its keyframes.
    model->selection().setSceneSelection({pier.id}, pier.id);
    model->playback().playhead.set(13 + 4.2);
    auto* clip = qobject_cast<ScenePanel*>(column.panel());
    ASSERT_NE(clip, nullptr);
    // Each scrollTo brings a different group of rows to the top before its shot.
    scrollTo(column, clip->addKeyframeButton());
    test::saveSettledScreenshot(&column, "clip-animation-sound-rows");
    scrollTo(column, clip->volumeSlider());
    test::saveSettledScreenshot(&column, "clip-sound-transition-footer");

    // A tall column shows the whole panel without scrolling, so the scroll bar is set back to the
    // top.
    column.resize(InspectorColumn::columnWidth, 2900);
    column.panelArea()->verticalScrollBar()->setValue(0);
    test::saveSettledScreenshot(&column, "clip-whole-panel");
    // Selecting the photo again keeps the tall column, so its whole panel is shot too.
    model->selection().setSceneSelection({gulls.id}, gulls.id);
    test::saveSettledScreenshot(&column, "photo-whole-panel");
}

} // namespace
} // namespace norvo::ui
