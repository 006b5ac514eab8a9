#pragma once

#include "ContentViewFixture.h"

#include "ui/canvas/CanvasArea.h"
#include "ui/canvas/CanvasView.h"

#include <QImage>

namespace norvo::ui::test {

// The main window's content with the canvas showing: a project of two
// scenes on `canvas`, the first selected, and the player's picture as the
// test gives it.
class CanvasTest : public ContentViewTest {
protected:
    CanvasTest() { showProject(CanvasPreset::portrait); }

    void showProject(CanvasPreset canvas) {
        FramblyProject project;
        project.canvas = canvas;
        project.scenes = {editor::test::video(4), editor::test::video(4)};
        setProject(project);
        model->selection().selectedSceneID.set(project.scenes[0].id);
        settleLayout();
    }

    CanvasView* canvas() const { return view->editor()->canvas(); }

    // A frame of one colour, of the canvas's proportions at a quarter of
    // its size, as a build at low quality would give.
    void showSolidFrame(QColor color) {
        const CanvasPreset preset = model->document().project().canvas;
        QImage frame(width(preset) / 4, height(preset) / 4, QImage::Format_ARGB32_Premultiplied);
        frame.fill(color);
        environment.player->showFrame(frame);
    }
};

} // namespace norvo::ui::test
