// Pictures of the canvas area in the main window for people to look at: the
// empty state, a portrait canvas with the safe-area guide, the building card,
// each line of the status strip, and text blocks with the selected one's
// outline.

#include "app/MainWindow.h"
#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "editor/commands/edits/TextBlocks.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "engine/build/BuiltVideo.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

// A frame as a build would show it, at half the canvas's size.
QImage beachFrame(CanvasPreset canvas) {
    // The frame is half the canvas's width and height, converted to premultiplied ARGB.
    return testing::seascape(QColor(70, 110, 170), QColor(20, 70, 100), 0.6,
                             QSize(width(canvas) / 2, height(canvas) / 2))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class CanvasScreenshots : public ::testing::Test {
protected:
    CanvasScreenshots() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->show();
        testing::settle();
    }

    // The window settles before each picture. The saved file's path is returned, so tests can
    // check that the picture exists.
    QString save(const char* name) {
        testing::settle();
        return testing::saveScreenshot(window.get(), QString::fromLatin1(name));
    }
    // The project is replaced whole, and its first scene is selected. The test player gets a built
    // video and a frame, so the canvas shows a picture rather than its empty state. The window is
    // set to 1280 by 900 for every picture.
    void showBeach(CanvasPreset canvas) {
        FramblyProject project;
        project.name = "Beach day";
        project.canvas = canvas;
        for (const char* path : {"/media/harbour.mov", "/media/cliff walk.mov"}) {
            Scene scene = editor::test::video(5);
            scene.path = path;
            project.scenes.push_back(scene);
        }
        editableDocument(*model).project.set(project);
        model->selection().selectedSceneID.set(project.scenes[0].id);
        environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
        environment.player->showFrame(beachFrame(canvas));
        window->resize(1280, 900);
        testing::settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    std::unique_ptr<MainWindow> window;
};

// The first picture is taken before any project is set. Each later state is switched on, saved and
// switched off again before the next, so every picture shows one thing.
TEST_F(CanvasScreenshots, EmptyStateGuideCardAndStatusLines) {
    EXPECT_TRUE(QFileInfo::exists(save("canvas-empty-state")));

    showBeach(CanvasPreset::portrait);
    model->settings().showsSafeArea.set(true);
    save("canvas-portrait-guide");
    model->settings().showsSafeArea.set(false);

    showBeach(CanvasPreset::landscape);
    model->settings().showsSafeArea.set(true);
    save("canvas-landscape-guide");
    model->settings().showsSafeArea.set(false);

    // Removing the player's item and marking a preview build gives the picture of the building
    // card.
    environment.player->replaceCurrentItem(nullptr);
    model->preview().isBuildingPreview.set(true);
    save("canvas-building-card");

    // With an item in the player again, the same build flag is saved as the strip's updating
    // picture instead.
    showBeach(CanvasPreset::portrait);
    model->preview().isBuildingPreview.set(true);
    save("strip-updating-preview");
    model->preview().isBuildingPreview.set(false);

    // Toggling starts a voice-over recording on the test recorder. Feeding it one update gives the
    // strip something to show before it is saved.
    editor::VoiceOverRecording(*model).toggleVoiceOver();
    environment.settle();
    environment.voiceRecorder->update(65.4, 0.6);
    save("strip-recording-voice");
    editor::VoiceOverRecording(*model).finishVoiceOver();
    // The recording's clip asked for a build, which would show first.
    model->preview().isBuildingPreview.set(false);

    // The message holds markup-like text, so the picture shows how the strip draws it.
    model->status().statusMessage.set(QStringLiteral("Added 2 clips from <b>Beach</b> day.mov"));
    save("strip-status-message");

    // The export is shown in two phases: preparing, then rendering at a progress of 0.427.
    model->exportState().exportPhase.set(editor::ExportPhase::preparing);
    model->exportState().isExporting.set(true);
    save("strip-export-preparing");
    model->exportState().exportPhase.set(editor::ExportPhase::rendering);
    model->exportState().exportProgress.set(0.427);
    save("strip-export-rendering");
}

// The preset is applied first. The text, position and width are assigned after it, so the values
// given here are the ones the block keeps.
TextOverlay styledBlock(TextStylePreset preset, const char* text, double x, double y, double width) {
    TextOverlay block;
    block.apply(preset);
    block.text = text;
    block.x = x;
    block.y = y;
    block.width = width;
    return block;
}

// Three styled blocks; the third, turned, is selected on the text inspector.
void showTexts(editor::AppModel& model) {
    // The current project is copied, so the scenes and canvas from `showBeach` stay and only the
    // texts are replaced.
    FramblyProject project = model.document().project();
    TextOverlay quote = styledBlock(TextStylePreset::quote, "Salt in the air", 0.3, 0.42, 0.55);
    quote.rotation = -8;
    project.texts = {
        styledBlock(TextStylePreset::title, "Beach day", 0.1, 0.12, 0.8),
        styledBlock(TextStylePreset::lowerThird, "Harbour walk\nSaturday morning", 0.06, 0.7, 0.6), quote};
    editableDocument(model).project.set(project);
    // Each block's layout is normalized by its id after the project holding it is set, since the
    // call looks the block up in the document.
    for (const TextOverlay& block : project.texts)
        editor::TextBlocks(model).normalizeTextLayout(block.id);
    // The quote, the third block and the turned one, is the one selected.
    model.selection().selectText(quote.id);
}

TEST_F(CanvasScreenshots, TextBlocksWithTheSelectedOutline) {
    // `showBeach` replaces the project for each canvas, so the texts are added again on the
    // portrait and on the landscape canvas.
    for (const CanvasPreset canvas : {CanvasPreset::portrait, CanvasPreset::landscape}) {
        showBeach(canvas);
        showTexts(*model);
        // The file name ends in the canvas's raw value, giving one picture per canvas.
        const QString name = QStringLiteral("canvas-text-") + QString::fromLatin1(rawValue(canvas));
        EXPECT_TRUE(QFileInfo::exists(save(name.toLatin1().constData())));
    }
}

} // namespace
} // namespace norvo::app
