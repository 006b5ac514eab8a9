// Pictures of the caption editor over the main window for people to look at:
// three captions with the second selected, the same while captions are being
// generated, with a broken rule and with an error in the footer, and a
// project without captions.

#include "app/MainWindow.h"
#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "engine/build/BuiltVideo.h"
#include "support/CaptionFixtures.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Dialogs.h"
#include "support/ui/Screenshots.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"
#include "ui/captions/CaptionEditorView.h"
#include "ui/captions/CaptionListPane.h"

#include <QFileInfo>
#include <QListWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

using norvo::testing::caption;

// The window is sized to 1280 by 960 before it is shown, so every picture of the sheet over it has
// the same size.
class CaptionEditorScreenshots : public ::testing::Test {
protected:
    CaptionEditorScreenshots() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->resize(1280, 960);
        window->show();
        testing::settle();
    }

    // Three 4-second scenes on a landscape canvas with the caption language `en-US`. The given
    // texts are moved in, and the player shows a 960 by 540 frame.
    void openProject(std::vector<TextOverlay> texts) {
        FramblyProject project;
        project.name = "Harbour talk";
        project.canvas = CanvasPreset::landscape;
        project.captionLanguageIdentifier = "en-US";
        for (const char* path : {"/media/harbour.mov", "/media/cliff walk.mov", "/media/sunset.mov"}) {
            Scene scene = editor::test::video(4);
            scene.path = path;
            project.scenes.push_back(scene);
        }
        project.texts = std::move(texts);
        editableDocument(*model).project.set(project);
        environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
        environment.player->showFrame(
            testing::seascape(QColor(70, 110, 170), QColor(20, 70, 100), 0.4, QSize(960, 540))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        testing::settle();
    }

    // The editor is opened through the model's flag, then found among the shown dialogs by its
    // object name. `qobject_cast` gives null when nothing found is a `CaptionEditorView`, which
    // the tests assert against.
    ui::CaptionEditorView* showEditor() {
        model->captions().showsCaptionEditor.set(true);
        QTest::qWait(100);
        testing::settle();
        return qobject_cast<ui::CaptionEditorView*>(testing::shownDialog(QStringLiteral("captionEditor")));
    }

    // The window with the sheet over it, and the sheet alone.
    void save(ui::CaptionEditorView* editor, const QString& name) {
        // A wait of 100 ms and a settle come before both pictures, so the sheet is fully drawn.
        QTest::qWait(100);
        testing::settle();
        EXPECT_TRUE(
            QFileInfo::exists(testing::saveScreenshot(window.get(), name + QStringLiteral("-window"))));
        EXPECT_TRUE(QFileInfo::exists(testing::saveScreenshot(editor, name)));
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CaptionEditorScreenshots, ThreeCaptionsOneSelectedAndWhileGenerating) {
    // Three captions made by the caption helper and one text made directly, starting at 0 for 3
    // seconds near the top.
    openProject({caption("Welcome back to the harbour, where the boats come in at dawn.", 0.4, 2.4),
                 caption("Every morning the fishermen sort the catch on the quay.", 3.1, 2.6),
                 caption("By noon the market is busy.", 6.2, 1.8),
                 TextOverlay::make({.text = "Harbour talk", .start = 0, .duration = 3, .y = 0.1})});
    ui::CaptionEditorView* editor = showEditor();
    ASSERT_NE(editor, nullptr);
    // Row 1 is the second caption, from 3.1 to 5.7 seconds, and the seek to 4.2 places the
    // playhead inside it.
    editor->listPane()->list()->setCurrentRow(1);
    model->playback().seek(4.2, std::nullopt, false);
    save(editor, QStringLiteral("caption-editor"));

    model->captions().isTranscribing.set(true);
    model->status().statusMessage.set(QStringLiteral("Generating captions…"));
    save(editor, QStringLiteral("caption-editor-generating"));
    model->captions().isTranscribing.set(false);

    // A caption without duration: the footer names the rule, Apply waits.
    const Uuid selected = *editor->state().selectedID();
    // A duration of 0 breaks a caption rule. The error message is set as well, so the problem
    // picture shows both.
    editor->state().binding(selected, &TextOverlay::duration, 0.0).set(0);
    model->status().errorMessage.set(
        QStringLiteral("The subtitles could not be exported: the disk is full."));
    save(editor, QStringLiteral("caption-editor-problem"));
    // The duration goes back to 2.6, the caption's own value. The next picture then shows only the
    // error in the footer.
    editor->state().binding(selected, &TextOverlay::duration, 0.0).set(2.6);
    save(editor, QStringLiteral("caption-editor-error"));
    // The error and the editor are cleared, so the model ends as the test found it.
    model->status().errorMessage.set(std::nullopt);
    model->captions().showsCaptionEditor.set(false);
}

TEST_F(CaptionEditorScreenshots, WithoutCaptions) {
    // No texts at all, so the editor opens on an empty list.
    openProject({});
    ui::CaptionEditorView* editor = showEditor();
    ASSERT_NE(editor, nullptr);
    save(editor, QStringLiteral("caption-editor-empty"));
    model->captions().showsCaptionEditor.set(false);
}

} // namespace
} // namespace norvo::app
