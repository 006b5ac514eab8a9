#pragma once

#include "TestScenes.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

#include <string>

namespace norvo::editor::test {

// Three of each element, told apart by their values: scene i (4 s each, so
// the scenes end at 12 s) has volume 0.1 + i / 10, exposure i / 10, scale
// 1 + i / 10 and a free crop 0.7 + i / 10 wide, overlay i shows a scene of
// opacity 0.5 + i / 10 from 2 s for 3 s, text block i has size 40 + i, audio
// clip i volume 0.6 + i / 10; and music.
inline FramblyProject threeOfEach() {
    FramblyProject project = AppModel::emptyProject();
    for (int i = 0; i < 3; ++i) {
        Scene scene = video(4);
        scene.volume = 0.1 + i / 10.0;
        scene.adjustments.exposure = i / 10.0;
        scene.scale = 1 + i / 10.0;
        scene.cropPreset = CropPreset::free;
        scene.cropWidth = 0.7 + i / 10.0;
        project.scenes.push_back(scene);

        Scene shown = video(8);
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

// Makes `project` the open project of `model`: no history, nothing unsaved,
// the preview up to date.
inline void openUnedited(AppModel& model, const FramblyProject& project) {
    editableDocument(model).project.set(project);
    editableDocument(model).history().reset(project);
    editableDocument(model).isDirty.set(false);
    model.preview().previewNeedsRebuild.set(false);
}

} // namespace norvo::editor::test
