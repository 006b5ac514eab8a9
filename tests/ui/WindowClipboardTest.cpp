// Copy, Cut and Paste of the main window through the system clipboard and
// the editor model.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "editor/TimelineItemMimeType.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/window/WindowActions.h"
#include "ui/window/WindowCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

namespace norvo::ui::test {
namespace {

// Made before the fixture's widgets.
struct WidgetApplication {
    WidgetApplication() { testing::ensureWidgetApplication(); }
};

// Base classes are built before any member, so the application exists before the QWidget member is
// made.
class WindowClipboard : public ::testing::Test, private WidgetApplication {
protected:
    WindowClipboard() {
        // Cleared so that a clipboard left over from an earlier test cannot enable Paste.
        QGuiApplication::clipboard()->clear();
        FramblyProject project = model->document().project();
        project.scenes = {editor::test::video(2), editor::test::video(3)};
        TextOverlay caption = TextOverlay::make({.text = "Caption", .start = 0.5, .duration = 1});
        caption.linkedSceneID = project.scenes[0].id;
        project.texts = {caption};
        editableDocument(*model).project.set(project);
        // Resetting the history keeps the setup out of the undo steps, so a test can count exactly
        // the steps its own actions add.
        editableDocument(*model).history().reset(project);
    }

    const FramblyProject& project() const { return model->document().project(); }

    // Paste, then the decoding and the insertion it queued.
    void paste() {
        ASSERT_TRUE(actions.pasteAction()->isEnabled());
        actions.pasteAction()->trigger();
        // The loop repeats while either executor ran anything, since background decoding can queue
        // main-thread work that may queue more in turn.
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
    }

    // Declared in build order: the model comes from the environment, the commands from the model,
    // and the actions from both.
    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    QWidget window;
    WindowCommands commands{*model};
    // Named in full: the window actions' own test names its fixture alike.
    ui::WindowActions actions{*model, commands, &window};
};

template <class Item> Item withoutIdentity(Item item) {
    // A cleared identity lets a pasted copy compare equal to its source, which gets a new id.
    item.id = Uuid();
    return item;
}

TEST_F(WindowClipboard, CopiedScenesComeBackFromTheClipboardAsTheyWere) {
    const FramblyProject original = project();
    model->selection().setSceneSelection({original.scenes[0].id, original.scenes[1].id}, std::nullopt);

    actions.copyAction()->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(editor::timelineItemMimeType)));
    paste();

    // The pasted scenes are appended after the two originals.
    ASSERT_EQ(project().scenes.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(withoutIdentity(project().scenes[i + 2]), withoutIdentity(original.scenes[i])) << i;
    ASSERT_EQ(project().texts.size(), 2u);
    TextOverlay copy = withoutIdentity(project().texts[1]);
    EXPECT_EQ(copy.linkedSceneID, project().scenes[2].id);
    // The caption began 0.5 into scene 0. Its copy follows the pasted copy of scene 0, which sits
    // at index 2 after scenes of 2 and 3 seconds, so it starts at 5 + 0.5 = 5.5.
    EXPECT_DOUBLE_EQ(copy.start, 5.5) << "moved with its scene";
    // These two fields are expected to differ, so they are put back first and everything else must
    // match.
    copy.linkedSceneID = original.texts[0].linkedSceneID;
    copy.start = original.texts[0].start;
    EXPECT_EQ(copy, withoutIdentity(original.texts[0]));
}

TEST_F(WindowClipboard, ACutTextBlockComesBackAtThePlayhead) {
    const TextOverlay original = project().texts[0];
    model->selection().selectText(original.id);
    // With the playhead at the caption's old start, the paste puts it back where it was, over
    // scene 0.
    model->playback().playhead.set(original.start);

    actions.cutAction()->trigger();
    EXPECT_TRUE(project().texts.empty());
    paste();

    ASSERT_EQ(project().texts.size(), 1u);
    EXPECT_NE(project().texts[0].id, original.id);
    EXPECT_EQ(withoutIdentity(project().texts[0]), withoutIdentity(original))
        << "linked again to the scene under it";
    // One undo step for the cut and one for the paste.
    EXPECT_EQ(model->document().history().undoProjects().size(), 2u);
}

} // namespace
} // namespace norvo::ui::test
