#pragma once

#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "support/GuiApplication.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvo::editor::test {

// A plain text block of the given timing.
inline TextOverlay textBlock(double start, double duration, std::string words = "Hello") {
    return TextOverlay::make({.text = std::move(words), .start = start, .duration = duration});
}

// A model for the text commands, which measure text and so need fonts.
class TextBlockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }
    void SetUp() override { environment.settle(); }

    // Makes a project of video scenes of these lengths, on that canvas, with
    // these blocks, the open and unedited project.
    void open(const std::vector<double>& sceneLengths, std::vector<TextOverlay> texts = {},
              CanvasPreset canvas = CanvasPreset::portrait) {
        FramblyProject project = AppModel::emptyProject();
        project.canvas = canvas;
        for (double length : sceneLengths)
            project.scenes.push_back(video(length));
        project.texts = std::move(texts);
        openProject(project);
    }
    void openProject(const FramblyProject& project) {
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().setLastProjectState(project);
    }

    const FramblyProject& project() const { return model->document().project(); }
    const TextOverlay& text(std::size_t index) const { return project().texts.at(index); }
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }

    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

} // namespace norvo::editor::test
