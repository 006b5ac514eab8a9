#pragma once

#include "TextBlockFixture.h"

#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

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
        model->document().project.set(project);
        model->document().history().reset(project);
        model->document().isDirty.set(false);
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
