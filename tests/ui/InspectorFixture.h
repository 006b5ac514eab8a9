#pragma once

#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/inspector/InspectorBindings.h"

#include <gtest/gtest.h>

#include <memory>

namespace norvo::ui::test {

// Three of each element, told apart by their values: scene i (4 s each, so
// the scenes end at 12 s) has volume 0.1 + i / 10, exposure i / 10, scale
// 1 + i / 10 and a free crop 0.7 + i / 10 wide, overlay i shows a scene of
// opacity 0.5 + i / 10 from 2 s for 3 s, text block i has size 40 + i, audio
// clip i volume 0.6 + i / 10; and music.
inline FramblyProject threeOfEach() {
    FramblyProject project = editor::AppModel::emptyProject();
    for (int i = 0; i < 3; ++i) {
        Scene scene = editor::test::video(4);
        scene.volume = 0.1 + i / 10.0;
        scene.adjustments.exposure = i / 10.0;
        scene.scale = 1 + i / 10.0;
        scene.cropPreset = CropPreset::free;
        scene.cropWidth = 0.7 + i / 10.0;
        project.scenes.push_back(scene);

        Scene shown = editor::test::video(8);
        shown.opacity = 0.5 + i / 10.0;
        shown.scale = 0.5 + i / 10.0;
        project.overlays.push_back(VisualOverlay::make(Uuid::random(), shown, 2, 3));
        project.overlays.back().duration = 3 + i;

        TextOverlay text;
        text.text = "Block " + std::to_string(i);
        text.fontSize = 40 + i;
        project.texts.push_back(text);

        AudioClip clip;
        clip.path = "/media/voice.m4a";
        clip.sourceDuration = 6;
        clip.volume = 0.6 + i / 10.0;
        project.audioClips.push_back(clip);
    }
    MusicTrack music;
    music.path = "/media/music.m4a";
    music.sourceDuration = 60;
    project.music = music;
    return project;
}

// An editor model with fake services over `threeOfEach`, opened unedited.
class InspectorTest : public ::testing::Test {
protected:
    InspectorTest() {
        norvo::testing::ensureWidgetApplication();
        environment.settle();
        open(threeOfEach());
    }

    // Makes `project` the open project: no history, nothing unsaved, the
    // preview up to date.
    void open(const FramblyProject& project) {
        model->document().project.set(project);
        model->document().history().reset(project);
        model->document().isDirty.set(false);
        model->preview().previewNeedsRebuild.set(false);
    }

    const FramblyProject& project() const { return model->document().project(); }
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }
    InspectorBindings bindings() { return InspectorBindings(*model); }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
};

} // namespace norvo::ui::test
