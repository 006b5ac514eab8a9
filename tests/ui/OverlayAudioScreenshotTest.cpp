// Pictures of the Overlay and Audio tabs for people to look at: both empty
// states, the whole panel of an overlay whose file is missing, the panel of a
// detached clip with its waveform, and the main window showing each panel.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/SettledScreenshot.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ContentView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace norvo::ui {
namespace {

// Two scenes, an overlay of a long-named logo framed as a picture in
// picture with a warm look, and a clip detached from the first scene.
FramblyProject coast() {
    FramblyProject project;
    Scene harbour = editor::test::video(6);
    harbour.path = "/media/harbour at dawn.mov";
    project.scenes = {harbour, editor::test::video(5)};

    Scene logo = editor::test::video(4);
    logo.path = "/media/the-family-logo-in-white-with-a-soft-shadow-final-version-2.png";
    logo.scale = 0.35;
    logo.offsetX = 0.6;
    logo.offsetY = -0.6;
    logo.rotation = 350;
    logo.opacity = 0.85;
    logo.adjustments = adjustments(ColorPreset::warm);
    VisualOverlay overlay = VisualOverlay::make(Uuid::random(), logo, 1.5, 3);
    project.overlays = {overlay};

    AudioClip sound;
    sound.path = "/media/harbour at dawn.mov";
    sound.sourceSceneID = harbour.id;
    sound.linkedSceneID = harbour.id;
    sound.sourceDuration = 6;
    sound.trimStart = 0.5;
    sound.playbackRate = 1.25;
    sound.volume = 0.8;
    sound.fadeIn = 0.5;
    sound.fadeOut = 1;
    project.audioClips = {sound};
    return project;
}

std::vector<float> waveSamples() {
    std::vector<float> samples;
    for (int i = 0; i < 400; ++i)
        samples.push_back(
            static_cast<float>(0.15 + 0.75 * std::abs(std::sin(i * 0.07)) * (i % 7 == 0 ? 0.6 : 1)));
    return samples;
}

TEST(OverlayAudioScreenshots, EmptyStatesAMissingOverlayAndADetachedClip) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    editableDocument(*model).project.set(coast());
    const FramblyProject& project = model->document().project();

    ContentViewState state;
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 640);
    column.show();
    model->selection().inspector.set(editor::Inspector::overlay);
    test::saveSettledScreenshot(&column, "overlay-empty-state");
    model->selection().inspector.set(editor::Inspector::audio);
    test::saveSettledScreenshot(&column, "audio-empty-state");

    model->missingMedia().missingOverlayIDs.set({project.overlays[0].id});
    model->selection().selectOverlay(project.overlays[0].id);
    column.resize(InspectorColumn::columnWidth, 1620);
    test::saveSettledScreenshot(&column, "overlay-missing-source");

    model->analysis().audioWaveforms.set({{project.audioClips[0].id, {waveSamples()}}});
    model->selection().selectAudio(project.audioClips[0].id);
    column.resize(InspectorColumn::columnWidth, 900);
    test::saveSettledScreenshot(&column, "audio-detached-clip");

    ContentView window(*model);
    window.resize(1280, 800);
    window.show();
    test::saveSettledScreenshot(&window, "audio-panel-in-window");
    model->selection().selectOverlay(project.overlays[0].id);
    test::saveSettledScreenshot(&window, "overlay-panel-in-window");
}

} // namespace
} // namespace norvo::ui
