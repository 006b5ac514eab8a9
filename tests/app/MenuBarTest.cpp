// The menu bar: its menus and items in order, the shortcuts, the enabling of
// every item over the model's states, and the items that do more than call
// one command.

#include "app/MenuBar.h"
#include "app/ApplicationShell.h"
#include "app/MainWindow.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/window/ContentView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace norvo::app {
namespace {

using editor::test::video;

class MenuBarTest : public ::testing::Test {
protected:
    // Each test gets one model from the test environment and one shell built around it. The widget
    // application has to exist before any widget is made. The environment's queued jobs run before
    // the shell is built, and the shell's second argument is an empty callback.
    MenuBarTest() {
        testing::ensureWidgetApplication();
        editor::test::runJobs(environment);
        shell = std::make_unique<ApplicationShell>(*model, [] {});
    }

    QMainWindow& window() { return shell->mainWindow(); }
    // Finds an action by object name anywhere under the main window. A missing name records a
    // non-fatal failure that carries the name and returns null, so callers that go on after a miss
    // guard the pointer with an if.
    QAction* action(const QString& name) {
        auto* found = window().findChild<QAction*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Unlike action(), a menu that is not found is not reported here; the caller gets null.
    QMenu* menu(const QString& name) { return window().findChild<QMenu*>(name); }
    // Titles of a menu's items, "-" for a divider.
    static QStringList titles(const QMenu* menu) {
        // menu->actions() also returns hidden items and the item that opens a submenu, whose text
        // is the submenu's title, so both appear in the list.
        QStringList shown;
        for (const QAction* item : menu->actions())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return shown;
    }
    // Three video scenes of 2, 3 and 4 seconds: boundaries at 0, 2, 5 and 9.
    void addScenes() {
        // Copies the project, replaces its scene list and writes it back through the editable
        // document, then commits. Scenes already in the project are replaced, not appended, so
        // calling this twice still leaves three scenes.
        FramblyProject project = model->document().project();
        project.scenes = {video(2), video(3), video(4)};
        editableDocument(*model).project.set(project);
        model->commit(false);
    }
    // Keyboard tests need the window shown and active, because window-level shortcuts only fire in
    // the active window. The ASSERT ends only this helper when the window never becomes active.
    void showActive() {
        shell->showMainWindow();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // Members are destroyed in reverse order, so the shell goes before the model and the model
    // before the environment that made it. The model is made from the environment, so the
    // environment must be declared first.
    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    std::unique_ptr<ApplicationShell> shell;
};

// Item texts are compared with the ampersand stripped, because in Qt it only marks the mnemonic
// letter.
TEST_F(MenuBarTest, MenusAndItemsComeInTheirOrder) {
    QStringList menus;
    for (const QAction* item : window().menuBar()->actions())
        menus << item->text().remove('&');
    EXPECT_EQ(menus,
              QStringList({"File", "Edit", "Arrange", "Format", "Clip", "Playback", "Timeline", "Help"}));

    // "Add Card" is the item that opens the card submenu. Its own items are checked separately
    // through the submenu's object name.
    EXPECT_EQ(titles(menu("menu.file")), QStringList({"New Project",
                                                      "Open Project…",
                                                      "-",
                                                      "Save",
                                                      "Save As…",
                                                      "Collect Project Media…",
                                                      "-",
                                                      "Add Clips and Photos…",
                                                      "Add Folder…",
                                                      "Add Card",
                                                      "Add Text",
                                                      "Edit Captions…",
                                                      "Create Automatic Captions…",
                                                      "Import SRT Captions…",
                                                      "Export Captions as SRT…",
                                                      "Add Audio…",
                                                      "Add Music…",
                                                      "Record Voice-over",
                                                      "Relink Missing Media…",
                                                      "-",
                                                      "Export Video…",
                                                      "-",
                                                      "Settings…",
                                                      "-",
                                                      "Quit"}));
    EXPECT_EQ(titles(menu("menu.file.add-card")), QStringList({"Title Card", "End Card"}));
    // The positions here matter further down: Cut to Delete sit at indexes 3 to 6, after Undo,
    // Redo and the divider.
    EXPECT_EQ(titles(menu("menu.edit")), QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete",
                                                      "Select All", "-", "Duplicate"}));
    EXPECT_EQ(titles(menu("menu.arrange")), QStringList({"Move Left", "Move Right", "Move Up", "Move Down"}));
    EXPECT_EQ(titles(menu("menu.format")), QStringList({"Show Fonts"}));
    EXPECT_EQ(titles(menu("menu.clip")),
              QStringList({"Split at Playhead", "Trim Start to Playhead", "Trim End to Playhead", "-",
                           "Replace Media…", "Detach Audio", "-", "Copy Attributes", "Paste Attributes"}));
    EXPECT_EQ(titles(menu("menu.playback")),
              QStringList({"Play or Pause", "Previous Frame", "Next Frame", "Previous Scene Boundary",
                           "Next Scene Boundary", "-", "Shuttle Backward (J)", "Pause (K)",
                           "Shuttle Forward (L)", "-", "Loop Playback", "Snap to Scene Boundaries"}));
    // The Timeline menu has no dividers, so each of its six entries is an item.
    EXPECT_EQ(titles(menu("menu.timeline")),
              QStringList({"Zoom In", "Zoom Out", "Add Beat Marker", "Remove Nearest Beat Marker",
                           "Detect Beats from Music", "Clear Beat Markers"}));
    // The update item is there, hidden until a newer version is known.
    EXPECT_EQ(titles(menu("menu.help")),
              QStringList({"Keyboard Shortcuts…", "-", "Frambly Feedback…", "-", "About Norvo Video Frambly",
                           "", "Check for Updates…"}));

    // Edit holds the window's own actions, not copies of them.
    const ui::ContentView* content = shell->mainWindow().contentView();
    // Comparing pointers proves that the menu holds the content view's QAction objects themselves.
    // Triggering them from the menu then acts on whatever the view has focused.
    const QList<QAction*> edit = menu("menu.edit")->actions();
    EXPECT_EQ(edit.at(3), content->cutAction());
    EXPECT_EQ(edit.at(4), content->copyAction());
    EXPECT_EQ(edit.at(5), content->pasteAction());
    EXPECT_EQ(edit.at(6), content->deleteAction());
}

// Two checks. First, every listed item's primary shortcut is compared in portable text. Then every
// key sequence of every action and QShortcut under the window is claimed once, so any clash fails.
TEST_F(MenuBarTest, ShortcutsAreThoseOfTheItemsAndNoneIsBoundTwice) {
    // An empty string asserts that the item has no key, because an empty QKeySequence prints as
    // empty text. Names that are not in the map are not checked in this first part.
    const std::map<QString, QString> shortcuts = {
        {"action.file.new-project", "Ctrl+N"},
        {"action.file.open-project", "Ctrl+O"},
        {"action.file.save", "Ctrl+S"},
        {"action.file.save-as", "Ctrl+Shift+S"},
        {"action.file.collect-media", ""},
        {"action.file.add-media", "Ctrl+I"},
        {"action.file.add-folder", ""},
        {"action.file.add-text", "Ctrl+Shift+T"},
        {"action.file.add-audio", "Ctrl+Alt+A"},
        {"action.file.add-music", "Ctrl+Alt+M"},
        {"action.file.record-voice-over", "Ctrl+Alt+R"},
        {"action.file.export-video", "Ctrl+E"},
        {"action.file.settings", ""},

        {"action.edit.undo", "Ctrl+Z"},
        {"action.edit.redo", "Ctrl+Shift+Z"},
        {"action.edit.select-all", "Ctrl+A"},
        {"action.edit.duplicate", "Ctrl+D"},
        {"action.arrange.move-left", "Alt+Left"},
        {"action.arrange.move-right", "Alt+Right"},
        {"action.arrange.move-up", "Alt+Up"},
        {"action.arrange.move-down", "Alt+Down"},
        {"action.format.show-fonts", "Ctrl+T"},
        {"action.clip.split", "Ctrl+B"},
        {"action.clip.trim-start", "Alt+["},
        {"action.clip.trim-end", "Alt+]"},
        {"action.clip.replace-media", ""},
        {"action.clip.copy-attributes", ""},
        {"action.playback.play-pause", ""},
        {"action.playback.previous-frame", "Alt+,"},
        {"action.playback.next-frame", "Alt+."},
        {"action.playback.previous-boundary", "Ctrl+,"},
        {"action.playback.next-boundary", "Ctrl+."},
        {"action.playback.shuttle-backward", ""},
        {"action.playback.pause", ""},
        {"action.playback.loop", ""},
        {"action.timeline.zoom-in", "Ctrl++"},
        {"action.timeline.zoom-out", "Ctrl+-"},
        {"action.timeline.add-beat-marker", "M"},
        {"action.timeline.remove-beat-marker", ""},
        {"action.help.keyboard-shortcuts", "Ctrl+/"},
        {"action.help.feedback", ""},
        {"action.help.check-for-updates", ""},
    };
    for (const auto& [name, keys] : shortcuts) {
        const QAction* item = action(name);
        // action() has already reported a missing name, so the comparison is skipped rather than
        // reading through null.
        if (item != nullptr) {
            EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), keys) << name.toStdString();
        }
    }

    std::map<QString, QString> owners;
    // Empty sequences are skipped, so items without keys never clash. emplace keeps the first
    // owner when the text is already present, so held points at it and fresh is false. For
    // example, a second action also bound to Ctrl+E fails with both object names.
    const auto claim = [&](const QKeySequence& keys, const QString& owner) {
        if (keys.isEmpty()) return;
        const QString text = keys.toString(QKeySequence::PortableText);
        const auto [held, fresh] = owners.emplace(text, owner);
        EXPECT_TRUE(fresh) << text.toStdString() << " is bound by " << held->second.toStdString() << " and "
                           << owner.toStdString();
    };
    // findChildren searches the whole tree, so this reaches actions owned by menus and by the
    // content view. shortcuts() includes alternate bindings as well as the primary one.
    for (const QAction* item : window().findChildren<QAction*>())
        for (const QKeySequence& keys : item->shortcuts())
            claim(keys, item->objectName());
    // QShortcut objects go into the same map, so a standalone shortcut that clashes with an
    // action's key is caught too.
    for (const QShortcut* shortcut : window().findChildren<QShortcut*>())
        claim(shortcut->key(), shortcut->objectName());
    // "Del" is the portable text of the Delete key. Finding it shows that the scan reached the
    // content view's delete action and not just the menu items.
    EXPECT_TRUE(owners.count("Del")) << "the window's Delete action is counted";
}

// Each case starts from a fresh model and shell, runs its setup and checks only the actions it
// lists. Any action not named in a case is left unchecked for that state.
TEST_F(MenuBarTest, ItemsAreEnabledByTheModelsState) {
    struct Case {
        const char* state;
        std::function<void()> setUp;
        std::map<QString, bool> enabled;
    };
    const Case cases[] = {
        {"an empty project",
         [] {},
         {{"action.file.add-text", false},
          {"action.file.edit-captions", false},
          {"action.file.automatic-captions", false},
          {"action.file.import-srt", false},
          {"action.file.add-audio", false},
          {"action.file.add-music", true},
          {"action.file.title-card", true},
          {"action.file.record-voice-over", true},
          {"action.file.export-video", false},
          {"action.file.export-srt", false},
          {"action.file.relink", false},
          {"action.edit.undo", false},
          {"action.clip.replace-media", false},
          {"action.timeline.detect-beats", false},
          {"action.timeline.clear-beat-markers", false}}},
        {"scenes, one selected, on the text tab",
         [this] {
             addScenes();
             model->selection().selectedSceneID.set(model->document().project().scenes[0].id);
             model->selection().inspector.set(editor::Inspector::text);
         },
         {{"action.file.add-text", true},
          {"action.file.add-audio", true},
          {"action.file.import-srt", true},
          {"action.file.export-video", true},
          {"action.edit.undo", true},
          {"action.clip.replace-media", true}}},
        {"an export with both histories filled",
         [this] {
             // Two commits followed by one undo leave one step to undo and one to redo. Exporting
             // is then switched on, and the case expects undo, redo and media replacement to be
             // disabled anyway.
             addScenes();
             addScenes();
             model->undo();
             model->exportState().isExporting.set(true);
         },
         {{"action.edit.undo", false}, {"action.edit.redo", false}, {"action.clip.replace-media", false}}},
        {"both histories filled",
         [this] {
             // The scene commit stays undoable, and the marker commit is undone, which makes it
             // redoable, so both history items are expected on.
             addScenes();
             FramblyProject project = model->document().project();
             project.beatMarkers = {1};
             editableDocument(*model).project.set(project);
             model->commit(false);
             model->undo();
         },
         {{"action.edit.undo", true}, {"action.edit.redo", true}}},
        {"zoomed in to the limit",
         [this] { model->playback().timelineScale.set(240); },
         {{"action.timeline.zoom-in", false}, {"action.timeline.zoom-out", true}}},
        {"zoomed out to the limit",
         [this] { model->playback().timelineScale.set(36); },
         {{"action.timeline.zoom-in", true}, {"action.timeline.zoom-out", false}}},
        {"plain text blocks, music and markers",
         [this] {
             // Default TextOverlay values are not captions, so SRT export stays disabled even with
             // two texts. Music and two markers enable beat detection and clearing.
             addScenes();
             FramblyProject project = model->document().project();
             project.texts = {TextOverlay{}, TextOverlay{}};
             project.music = MusicTrack{};
             project.beatMarkers = {1, 2};
             editableDocument(*model).project.set(project);
             model->commit(false);
         },
         {{"action.file.export-srt", false},
          {"action.timeline.detect-beats", true},
          {"action.timeline.clear-beat-markers", true}}},
        {"a caption",
         [this] {
             // Only the second text is a caption, and one is enough to enable SRT export. The
             // project is set without a commit and without scenes, and the item still follows it.
             FramblyProject project = model->document().project();
             TextOverlay caption;
             caption.isCaption = true;
             project.texts = {TextOverlay{}, caption};
             editableDocument(*model).project.set(project);
         },
         {{"action.file.export-srt", true}}},
        {"a missing file",
         [this] { model->missingMedia().missingSceneIDs.set({Uuid::random()}); },
         {{"action.file.relink", true}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.state);
        // Rebuilding both model and shell keeps one case's selection, history and settings from
        // leaking into the next.
        model = environment.makeModel();
        editor::test::runJobs(environment);
        shell = std::make_unique<ApplicationShell>(*model, [] {});
        test.setUp();
        // Gives any queued notifications a turn before the enabled states are read.
        QCoreApplication::processEvents();
        for (const auto& [name, on] : test.enabled)
            if (const QAction* item = action(name)) {
                EXPECT_EQ(item->isEnabled(), on) << name.toStdString();
            }
    }
}

// The update item appears only while an update is known. The record item's title follows the
// recording state. The loop and snapping items track their settings in both directions.
TEST_F(MenuBarTest, TitlesChecksAndTheUpdateItemFollowTheModel) {
    QAction* update = action("action.help.update");
    EXPECT_FALSE(update->isVisible());
    // The version string from UpdateInfo shows up in the item's title, as in "Update to 2.4…".
    model->updates().availableUpdate.set(UpdateInfo{"2.4", "https://updates.example/2.4.zip", {}, {}});
    EXPECT_TRUE(update->isVisible());
    EXPECT_EQ(update->text(), "Update to 2.4…");
    model->updates().availableUpdate.set(std::nullopt);
    EXPECT_FALSE(update->isVisible());

    QAction* record = action("action.file.record-voice-over");
    model->voiceOver().isRecordingVoice.set(true);
    EXPECT_EQ(record->text(), "Stop Voice-over Recording");
    // Only the title changes while recording, so the same keys that start a recording also stop
    // it.
    EXPECT_EQ(record->shortcut(), QKeySequence("Ctrl+Alt+R"));
    model->voiceOver().isRecordingVoice.set(false);
    EXPECT_EQ(record->text(), "Record Voice-over");

    // Each pair holds an item name and a pointer to the setting it toggles, so both items run
    // through the same checks.
    for (const auto& [name, setting] :
         {std::pair{"action.playback.loop", &model->settings().isLoopPlayback},
          std::pair{"action.playback.snapping", &model->settings().snappingEnabled}}) {
        SCOPED_TRACE(name);
        QAction* toggle = action(name);
        setting->set(false);
        EXPECT_FALSE(toggle->isChecked());
        // Triggering the checkable item flips both its check mark and the setting. Setting the
        // value back to false afterwards tests the other direction, from the model to the menu.
        toggle->trigger();
        EXPECT_TRUE((*setting)());
        EXPECT_TRUE(toggle->isChecked());
        setting->set(false);
        EXPECT_FALSE(toggle->isChecked()) << "the check mark follows the setting";
    }
}

// With no scenes, Export Video is disabled, so Ctrl+E must not emit triggered. After scenes are
// added, Ctrl+, moves the playhead from 3 to the previous boundary at 2, on boundaries 0, 2, 5 and
// 9.
TEST_F(MenuBarTest, ADisabledItemsShortcutDoesNothing) {
    showActive();
    QSignalSpy exports(action("action.file.export-video"), &QAction::triggered);
    QTest::keyClick(&window(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exports.count(), 0) << "Ctrl+E without scenes";

    addScenes();
    model->playback().playhead.set(3);
    QTest::keyClick(&window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 2) << "an enabled item's shortcut acts";
}

// A playhead within a small tolerance of a boundary counts as on it, so the jump goes past it.
// Traced: 5.01 back goes to 2, but 5.03 back stops at 5, so the tolerance is at least 0.01 and
// below 0.03. 1.99 forward skips 2 and lands on 5. At the end, 9 forward stays at 9.
TEST_F(MenuBarTest, SceneBoundaryItemsJumpPastTheCurrentBoundary) {
    addScenes();
    const struct {
        double playhead;
        const char* item;
        double target;
    } cases[] = {
        {5.01, "action.playback.previous-boundary", 2},  {5.03, "action.playback.previous-boundary", 5},
        {0.015, "action.playback.previous-boundary", 0}, {1.99, "action.playback.next-boundary", 5},
        {2.5, "action.playback.next-boundary", 5},       {8.5, "action.playback.next-boundary", 9},
        {9, "action.playback.next-boundary", 9},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.item) + " from " + std::to_string(test.playhead));
        model->playback().playhead.set(test.playhead);
        action(test.item)->trigger();
        EXPECT_DOUBLE_EQ(model->playback().playhead(), test.target);
    }
}

// Copying attributes needs a selected scene, and both the single and the multiple selection are
// set. Paste is disabled until something has been copied. The copy keeps the source scene's ID.
TEST_F(MenuBarTest, CopyAttributesEnablesPasteAndPauseKeepsThePlayhead) {
    addScenes();
    const auto& scenes = model->document().project().scenes;
    model->selection().selectedSceneIDs.set({scenes[0].id});
    model->selection().selectedSceneID.set(scenes[0].id);
    QAction* paste = action("action.clip.paste-attributes");
    EXPECT_FALSE(paste->isEnabled());
    action("action.clip.copy-attributes")->trigger();
    EXPECT_EQ(model->status().statusMessage(), "Scene attributes copied");
    ASSERT_TRUE(model->copiedSceneAttributes());
    EXPECT_EQ(model->copiedSceneAttributes()->id, scenes[0].id);
    EXPECT_TRUE(paste->isEnabled());

    model->playback().isPlaying.set(true);
    model->playback().playhead.set(1.5);
    // Pause stops playback without moving the playhead, which stays at 1.5.
    action("action.playback.pause")->trigger();
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 1.5);
}

// The bare M shortcut must not steal typing. With a line edit focused, the key types "m" and adds
// no marker. With the content view focused, it adds one marker at the playhead, which is at 1.
TEST_F(MenuBarTest, TheBareMKeyTypesInATextInputAndAddsAMarkerElsewhere) {
    addScenes();
    model->playback().playhead.set(1);
    // The field is parented to the content view, so it lives inside the window and is deleted with
    // it.
    auto* field = new QLineEdit(shell->mainWindow().contentView());
    field->show();
    showActive();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_M);
    EXPECT_EQ(field->text(), "m");
    EXPECT_TRUE(model->document().project().beatMarkers.empty());

    shell->mainWindow().contentView()->setFocus();
    QTest::keyClick(&window(), Qt::Key_M);
    EXPECT_EQ(model->document().project().beatMarkers, std::vector<double>{1});
}

// Edit items act on the focused line edit's text. Select All selects "frame", Cut empties the
// field into the system clipboard, and Paste becomes enabled and restores the text.
TEST_F(MenuBarTest, EditItemsActOnTheTextOfAFocusedInput) {
    auto* field = new QLineEdit("frame", shell->mainWindow().contentView());
    field->show();
    showActive();
    field->setFocus();
    action("action.edit.select-all")->trigger();
    EXPECT_EQ(field->selectedText(), "frame");
    shell->mainWindow().contentView()->cutAction()->trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "frame");
    EXPECT_TRUE(shell->mainWindow().contentView()->pasteAction()->isEnabled());
    shell->mainWindow().contentView()->pasteAction()->trigger();
    EXPECT_EQ(field->text(), "frame");
}

// Sets a selection and a known update first, so the Clip items are enabled and the Help menu shows
// its update item. Each of the four menus is opened near the window's corner, given a round of
// events so it is drawn, saved as a screenshot and closed.
TEST_F(MenuBarTest, OpenMenusAreDrawn) {
    addScenes();
    model->selection().selectedSceneIDs.set({model->document().project().scenes[0].id});
    model->selection().selectedSceneID.set(model->document().project().scenes[0].id);
    model->updates().availableUpdate.set(UpdateInfo{"2.4", "https://updates.example/2.4.zip", {}, {}});
    shell->showMainWindow();
    for (const char* name : {"file", "clip", "playback", "help"}) {
        QMenu* shown = menu(QStringLiteral("menu.") + name);
        shown->popup(window().mapToGlobal(QPoint(20, 20)));
        QCoreApplication::processEvents();
        testing::saveScreenshot(shown, QStringLiteral("menu-") + name);
        shown->hide();
    }
}

} // namespace
} // namespace norvo::app
