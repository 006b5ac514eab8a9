// Pictures of the inspector column for people to look at: the main window
// with a scene summary, the column on each kind of selection, and the Output
// panel in landscape and portrait with an HDR scene, and during an export.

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

// Seven scenes, the second primary of three selected; an overlay, a text
// block and music.
FramblyProject sevenScenes() {
    // Seven 4 s scenes named by path, none of them HDR. One name is much longer than the rest, so
    // the pictures show how a name wider than the column is laid out.
    FramblyProject project;
    const char* names[] = {"harbour.mov", "cliff walk at dawn with the whole family.mov",
                           "sunset.mov",  "gulls.mov",
                           "boats.mov",   "pier.mov",
                           "night.mov"};
    for (const char* name : names) {
        Scene scene = editor::test::video(4);
        scene.path = std::string("/media/") + name;
        scene.isHDR = false;
        project.scenes.push_back(scene);
    }
    VisualOverlay logo;
    logo.scene.path = "/media/logo.png";
    logo.duration = 3;
    project.overlays = {logo};
    TextOverlay title;
    // The title has leading and trailing spaces and a line break, so the text summary is shown
    // with all three.
    title.text = "  Welcome to the coast\nDay one  ";
    title.duration = 3;
    project.texts = {title};
    MusicTrack music;
    music.path = "/media/bed.mp3";
    music.sourceDuration = 30;
    project.music = music;
    return project;
}

TEST(InspectorColumnScreenshots, TheWindowWithASummaryAndTheColumnOnEachTab) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    editableDocument(*model).project.set(sevenScenes());
    const FramblyProject& project = model->document().project();
    // Scenes 1, 2 and 4 are selected, with scene 1 as primary.
    model->selection().setSceneSelection({project.scenes[1].id, project.scenes[2].id, project.scenes[4].id},
                                         project.scenes[1].id);

    ContentView window(*model);
    window.resize(1280, 800);
    window.show();
    test::saveSettledScreenshot(&window, "inspector-in-window");

    // The column gets its own ContentViewState, apart from the window's; the selection changes
    // below redraw this same column between shots.
    ContentViewState state;
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 420);
    column.show();
    test::saveSettledScreenshot(&column, "inspector-scene-summary");
    model->selection().selectText(project.texts[0].id);
    test::saveSettledScreenshot(&column, "inspector-text-summary");
    model->selection().inspector.set(editor::Inspector::music);
    test::saveSettledScreenshot(&column, "inspector-music-summary");
}

// A single column is photographed as the project changes beneath it. The landscape copy is edited
// to portrait, 4K, 60 fps, an orange background and one HDR scene, then set again. The export flag
// is set for one shot and cleared, and an empty project comes last.
TEST(InspectorColumnScreenshots, OutputPanelLandscapePortraitWithAnHDRSceneAndExporting) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    FramblyProject project = sevenScenes();
    project.canvas = CanvasPreset::landscape;
    editableDocument(*model).project.set(project);
    model->selection().inspector.set(editor::Inspector::output);

    ContentViewState state;
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 800);
    column.show();
    test::saveSettledScreenshot(&column, "output-landscape");

    project.canvas = CanvasPreset::portrait;
    project.exportPreset = ExportPreset::social4K;
    project.frameRate = FrameRate::fps60;
    project.background = {0.95, 0.35, 0.2, 1};
    // Only scene 3 turns HDR, since every scene was made non-HDR.
    project.scenes[3].isHDR = true;
    editableDocument(*model).project.set(project);
    test::saveSettledScreenshot(&column, "output-portrait-hdr");
    model->exportState().isExporting.set(true);
    test::saveSettledScreenshot(&column, "output-while-exporting");
    model->exportState().isExporting.set(false);

    editableDocument(*model).project.set(FramblyProject{});
    test::saveSettledScreenshot(&column, "output-empty-project");
}

TEST(InspectorColumnScreenshots, MusicWithEverythingShownAndWithoutMusic) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    FramblyProject project = sevenScenes();
    project.music->path =
        "/media/a long evening at the harbour with the gulls and the boats (extended mix).mp3";
    project.music->duckingEnabled = true;
    project.beatMarkers = {1, 2, 3};
    editableDocument(*model).project.set(project);
    // 400 samples of two sine waves around 0.25, staying within 0.25 ± 0.35, give the waveform an
    // uneven shape.
    std::vector<float> samples;
    for (int i = 0; i < 400; ++i)
        samples.push_back(static_cast<float>(0.25 + 0.2 * std::sin(i * 0.15) + 0.15 * std::sin(i * 1.7)));
    model->analysis().musicWaveform.set({samples, 0.4f});
    // The track is marked missing, so the picture includes that state together with ducking, beat
    // markers and the long name.
    model->missingMedia().isMusicMissing.set(true);
    model->selection().inspector.set(editor::Inspector::music);

    ContentViewState state;
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 1040);
    column.show();
    test::saveSettledScreenshot(&column, "music-track");

    // The music is removed through an edit, and the column is shortened to 420 for the shot of the
    // empty music panel.
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.music.reset(); });
    column.resize(InspectorColumn::columnWidth, 420);
    test::saveSettledScreenshot(&column, "music-none");
}

} // namespace
} // namespace norvo::ui
