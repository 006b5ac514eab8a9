// Pictures of the crop editor in the main window for people to look at: a
// landscape photo with a 4:5 crop, the same photo turned a quarter on a
// portrait canvas with a crop moved off centre, and a scene whose file is
// gone.

#include "app/MainWindow.h"
#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/MediaFixtures.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"
#include "ui/canvas/CanvasArea.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/CropEditorView.h"
#include "ui/window/ContentView.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

class CropEditorScreenshots : public ::testing::Test {
protected:
    // The constructor body runs after every member is built, so `folder` and `photo` already exist
    // when the photo is written, even though they are declared after `window`.
    CropEditorScreenshots() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->resize(1280, 900);
        window->show();
        testing::settle();
        // The 1200 × 800 size is what the first test expects the editor's still to have. Turned a
        // quarter, it becomes the 800 × 1200 the second part checks.
        const QImage beach = testing::seascape(QColor(250, 170, 90), QColor(30, 90, 160), 0.35, {1200, 800});
        EXPECT_TRUE(beach.save(QString::fromStdString(photo.string()), "JPEG", 90));
    }

    // Opens the editor on `scene`, alone on `canvas`, once its still is in.
    ui::CropEditorView* crop(const Scene& scene, CanvasPreset canvas) {
        // Each call replaces the whole project with one holding only `scene`, so stills from an
        // earlier call cannot linger on the canvas.
        FramblyProject project;
        project.name = "Beach day";
        project.canvas = canvas;
        project.scenes = {scene};
        editableDocument(*model).project.set(project);
        model->selection().selectedSceneID.set(scene.id);
        ui::ContentView* content = window->contentView();
        // Setting the draft is what brings the crop editor up for this scene. The still then loads
        // through the executors drained below.
        content->viewState().cropDraft.set(scene);
        // A job on one executor can post work to the other, so both are drained in turn until a
        // pass where neither reports running anything.
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        // The wait covers the editor's fade plus 60 ms, so the screenshot shows it fully faded in
        // rather than halfway.
        QTest::qWait(ui::CropEditorView::fadeDuration + 60);
        testing::settle();
        return content->editor()->canvas()->cropEditor();
    }

    QString save(const char* name) {
        testing::settle();
        return testing::saveScreenshot(window.get(), QString::fromLatin1(name));
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    // Declared after `model`, the window is destroyed before the model it was built on.
    std::unique_ptr<MainWindow> window;
    norvo::testing::TemporaryFolder folder;
    std::filesystem::path photo = folder / "beach.jpg";
};

TEST_F(CropEditorScreenshots, LandscapeTurnedPortraitAndUnavailable) {
    Scene landscape = editor::test::sceneAt(photo.string());
    ui::CropEditorView* editor = crop(landscape, CanvasPreset::landscape);
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->image().isNull());
    EXPECT_EQ(editor->image().size(), QSize(1200, 800));
    // The 4:5 preset is applied on the 1200 × 800 landscape still before the picture is taken.
    editor->applyPreset(CropPreset::fourFive);
    EXPECT_TRUE(QFileInfo::exists(save("crop-editor-landscape")));

    Scene turned = editor::test::sceneAt(photo.string());
    // A quarter turn swaps the still's sides, 1200 × 800 to 800 × 1200, as checked below.
    turned.rotation = 90;
    turned.cropPreset = CropPreset::free;
    // The free crop spans x 0.1 to 0.7 and y 0.35 to 0.85, inside the unit square but off centre
    // on both axes.
    turned.cropX = 0.1;
    turned.cropY = 0.35;
    turned.cropWidth = 0.6;
    turned.cropHeight = 0.5;
    editor = crop(turned, CanvasPreset::portrait);
    ASSERT_FALSE(editor->image().isNull());
    EXPECT_EQ(editor->image().size(), QSize(800, 1200));
    save("crop-editor-turned-portrait");

    // Nothing ever writes gone.mov into the folder, so the editor can only show its unavailable
    // state.
    Scene gone = editor::test::sceneAt((folder / "gone.mov").string());
    gone.kind = MediaKind::video;
    editor = crop(gone, CanvasPreset::portrait);
    EXPECT_TRUE(editor->isUnavailable());
    save("crop-editor-unavailable");
}

} // namespace
} // namespace norvo::app
