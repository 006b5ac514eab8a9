// The main window's Delete, Copy, Cut and Paste actions.

#include "editor/EditableDocument.h"
#include "ui/ContentViewFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <map>
#include <tuple>

namespace norvo::ui::test {
namespace {

class WindowActions : public ContentViewTest {
protected:
    // Known text goes on the clipboard before each test, so a test can check that an action left
    // it unchanged.
    WindowActions() { QGuiApplication::clipboard()->setText(QStringLiteral("left alone")); }

    static void putOnClipboard(std::map<QString, QByteArray> formats) {
        // QClipboard::setMimeData takes ownership of this object, so it is not deleted here.
        auto* data = new QMimeData;
        for (const auto& [format, bytes] : formats)
            data->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

TEST_F(WindowActions, BelongToTheWindowWithTheStandardShortcuts) {
    // Each action is paired with the object name and the standard key it must carry.
    const std::vector<std::tuple<QAction*, const char*, QKeySequence::StandardKey>> actions = {
        {view->deleteAction(), "deleteAction", QKeySequence::Delete},
        {view->copyAction(), "copyAction", QKeySequence::Copy},
        {view->cutAction(), "cutAction", QKeySequence::Cut},
        {view->pasteAction(), "pasteAction", QKeySequence::Paste},
    };
    for (const auto& [action, name, key] : actions) {
        EXPECT_EQ(action->objectName(), QLatin1String(name));
        EXPECT_EQ(action->shortcut(), QKeySequence(key)) << name;
        // The action must be added to the view itself, not just created by it.
        EXPECT_TRUE(view->actions().contains(action)) << name;
    }
}

TEST_F(WindowActions, PasteIsEnabledOnlyForTimelineItems) {
    struct Case {
        const char* what;
        std::map<QString, QByteArray> formats;
        bool enabled;
    };
    // Paste turns on only when the exact timeline item format is present. Extra formats beside it
    // do not matter, and a type string that merely looks similar does not count.
    const std::vector<Case> cases = {
        {"plain text", {{QStringLiteral("text/plain"), "a text"}}, false},
        {"timeline items", {{itemType(), "{\"text\":{}}"}}, true},
        {"an image", {{QStringLiteral("image/png"), "PNG"}}, false},
        {"timeline items beside text", {{itemType(), "{}"}, {QStringLiteral("text/plain"), "x"}}, true},
        {"a type that only resembles ours",
         {{QStringLiteral("application/x-com.norvo.video-frambly"), "{}"}},
         false},
    };
    for (const Case& c : cases) {
        putOnClipboard(c.formats);
        // Checked straight after the clipboard changes, so the enabled state must follow the
        // clipboard with no other step.
        EXPECT_EQ(view->pasteAction()->isEnabled(), c.enabled) << c.what;
        commands->pastes.clear();
        // Triggered in every case; a disabled QAction ignores trigger(), so the disabled cases
        // also prove no paste reaches the commands.
        view->pasteAction()->trigger();
        if (c.enabled) {
            ASSERT_EQ(commands->pastes.size(), 1u) << c.what;
            // Only the item format's bytes are handed to the paste, never the text beside them.
            EXPECT_EQ(commands->pastes[0], std::vector<QByteArray>{c.formats.at(itemType())}) << c.what;
        } else {
            EXPECT_TRUE(commands->pastes.empty()) << c.what;
        }
    }
}

TEST_F(WindowActions, CopyOrCutOfNothingLeavesTheClipboardAlone) {
    view->copyAction()->trigger();
    view->cutAction()->trigger();
    // One entry is recorded per trigger: false for the copy, then true for the cut. Since nothing
    // was handed out, the clipboard keeps its text.
    EXPECT_EQ(commands->copies, (std::vector<bool>{false, true}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
    EXPECT_FALSE(view->pasteAction()->isEnabled());

    // What a copy hands out goes on the clipboard, and can be pasted.
    commands->copiedText = QStringLiteral("{\"text\":{}}");
    view->cutAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(itemType()), QByteArray("{\"text\":{}}"));
    EXPECT_TRUE(view->pasteAction()->isEnabled());
}

TEST_F(WindowActions, DeleteActsOnlyWhileTheSelectionCanBeDeleted) {
    setScenes(2);
    const Uuid first = model->document().project().scenes[0].id;
    editor::Selection& selection = model->selection();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool enabled;
    };
    // The steps run in order, each building on the last, so "back to the scenes" is enabled again
    // because the scene stays selected.
    const std::vector<Step> steps = {
        {"nothing selected", [&] { selection.setSceneSelection({}, std::nullopt); }, false},
        {"a scene selected", [&] { selection.setSceneSelection({first}, first); }, true},
        {"the music inspector", [&] { selection.inspector.set(editor::Inspector::music); }, false},
        {"back to the scenes", [&] { selection.inspector.set(editor::Inspector::scene); }, true},
        {"an export runs", [&] { model->exportState().isExporting.set(true); }, false},
        {"the export ended", [&] { model->exportState().isExporting.set(false); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(view->deleteAction()->isEnabled(), step.enabled) << step.what;
        // Counting the difference keeps earlier steps' deletes out of each step's check.
        const int before = commands->deleteCount;
        view->deleteAction()->trigger();
        EXPECT_EQ(commands->deleteCount - before, step.enabled ? 1 : 0) << step.what;
    }
}

} // namespace
} // namespace norvo::ui::test

namespace norvo::ui::test {
namespace {

// Runs the commands on the model alone, with no window: deleting the selected second scene leaves
// the first, and the delete is recorded as one undo step.
TEST(WindowCommandsOnTheModel, DeleteRemovesWhatTheInspectorHasSelected) {
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    FramblyProject project = model->document().project();
    project.scenes = {editor::test::video(4), editor::test::video(4)};
    editableDocument(*model).project.set(project);
    const Uuid second = project.scenes[1].id;
    model->selection().setSceneSelection({second}, second);

    WindowCommands(*model).deleteSelection();
    ASSERT_EQ(model->document().project().scenes.size(), 1u);
    EXPECT_EQ(model->document().project().scenes[0].id, project.scenes[0].id);
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
}

} // namespace
} // namespace norvo::ui::test
