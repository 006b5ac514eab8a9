#pragma once

#include "TestScenes.h"
#include "TextBlockFixture.h"
#include "editor/commands/session/ProjectFiles.h"

#include "editor/EditableDocument.h"
#include "editor/files/ProjectFile.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvo::editor::test {

// A model in virtual time whose open project the test sets, with lookups of
// what the editing commands change.
class EditingFixture : public ::testing::Test {
protected:
    void SetUp() override { environment.settle(); }

    // Makes `project` the open, unedited project with no history, as opening
    // a file does.
    void open(const FramblyProject& project) {
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().reset(project);
        editableDocument(*model).isDirty.set(false);
    }
    // Opens `project` as Open does, from a file: another project generation,
    // emptied caches and a fresh selection.
    void openFile(const FramblyProject& project) {
        const QString file = QDir(environment.root()).filePath(QStringLiteral("opened.norvoframbly"));
        writeProjectFile(project, file);
        editor::ProjectFiles(*model).loadProject(file);
    }
    // Opens a project of `count` 2-second clips.
    void openScenes(std::size_t count) {
        FramblyProject project = AppModel::emptyProject();
        for (std::size_t i = 0; i < count; ++i)
            project.scenes.push_back(video(2));
        open(project);
    }
    // Changes the open project as if it had been opened so: no undo step.
    void add(const std::function<void(FramblyProject&)>& change) {
        editableDocument(*model).project.edit(change);
        editableDocument(*model).history().setLastProjectState(project());
    }

    // A caption linked to the first scene, cached pictures ("first") and
    // samples ({0.5}) of that scene, and a cached filmstrip ("frame") of the
    // scene at `filmstripped`: what copies of scenes take along.
    void captionAndCacheFirstScene(std::size_t filmstripped) {
        TextOverlay caption = textBlock(0.5, 1);
        caption.linkedSceneID = scene(0).id;
        add([&](FramblyProject& p) { p.texts = {caption}; });
        MediaAnalysis& analysis = model->analysis();
        analysis.thumbnails.set({{scene(0).id, QByteArray("first")}});
        analysis.sceneFilmstrips.set({{scene(filmstripped).id, {QByteArray("frame")}}});
        analysis.sceneWaveforms.set({{scene(0).id, {{0.5F}}}});
    }

    const FramblyProject& project() const { return model->document().project(); }
    const Scene& scene(std::size_t index) const { return project().scenes.at(index); }
    std::vector<Uuid> sceneIDs() const {
        std::vector<Uuid> ids;
        for (const Scene& scene : project().scenes)
            ids.push_back(scene.id);
        return ids;
    }
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }

    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

// An untrimmed audio clip of a file of the given length.
inline AudioClip audioClip(double start, double seconds, const std::string& path = "/audio/voice.wav") {
    AudioClip clip;
    clip.path = path;
    clip.sourceDuration = seconds;
    clip.start = start;
    return clip;
}

// An overlay showing a photo for the given time.
inline VisualOverlay photoOverlay(double start, double seconds, const std::string& path = "/media/logo.png") {
    Scene picture;
    picture.path = path;
    picture.kind = MediaKind::image;
    picture.imageDuration = seconds;
    return VisualOverlay::make(Uuid::random(), picture, start, seconds);
}

} // namespace norvo::editor::test
