// The main window's editing keys: delete, shuttle, frame steps and boundary
// jumps, whichever of its widgets has the focus, and nothing in other windows
// or while typing.

#include "ui/window/EditorKeys.h"
#include "support/ui/Mouse.h"
#include "ui/ContentViewFixture.h"
#include "ui/inspector/OutputPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace norvo::ui::test {
namespace {

// Fixture on ContentViewTest that gives the shared model a two-scene project and an active window,
// and offers key helpers that start at the window's native handle instead of posting straight to a
// widget, so the window's shortcuts and its focused widget both get their turn.
class EditorKeysTest : public ContentViewTest {
protected:
    EditorKeysTest() {
        // Scenes of 4 and 5 seconds: boundaries at 0, 4 and 9.
        FramblyProject project = model->document().project();
        project.scenes = {editor::test::video(4), editor::test::video(5)};
        setProject(project);
        // The helpers send to windowHandle(), so the window must be active before any test presses
        // a key; a failed wait is recorded, but construction still goes on.
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // A key as the system delivers it: through the window's shortcuts, then
    // to its focused widget.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      bool autoRepeat = false) {
        // The text is what a focused text field would insert for this key. processEvents then lets
        // the delivery, and any slots it triggers, finish before the caller checks state.
        qt_handleKeyEvent(window->windowHandle(), QEvent::KeyPress, key, modifiers, keyText(key, modifiers),
                          autoRepeat);
        QCoreApplication::processEvents();
    }
    static void release(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        qt_handleKeyEvent(window->windowHandle(), QEvent::KeyRelease, key, modifiers,
                          keyText(key, modifiers));
        QCoreApplication::processEvents();
    }
    // A single tap: one press with no auto-repeat, then its release.
    static void click(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(window, key, modifiers);
        release(window, key, modifiers);
    }
    // Builds the text a keyboard attaches to a key. A to Z give a lower-case letter, or an
    // upper-case one with Shift, and no text at all with Control, so Ctrl-L carries none.
    // Backspace carries "\b". Every other key, arrows and Home included, carries empty text.
    static QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z && !(modifiers & Qt::ControlModifier)) {
            // Letters are contiguous from Key_A, so Key_J gives 'a' + 9, which is 'j'.
            const QChar letter(QLatin1Char(static_cast<char>('a' + (key - Qt::Key_A))));
            return (modifiers & Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
        }
        if (key == Qt::Key_Backspace) return QStringLiteral("\b");
        return {};
    }

    // Selects scene 0 with no primary scene, which gives the delete keys something to delete.
    void selectFirstScene() {
        model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
    }
};

// Tests the pure mapping on its own. The keypad modifier never blocks an action, while Shift,
// Control, Alt and Meta each turn it into pass. Caps lock passes a letter and an arrow alike.
// Delete and Backspace act only when canDelete is true, and Space maps to nothing.
TEST(EditorKeyActions, ModifiersAndCapsLockPassAndDeleteNeedsSomethingToDelete) {
    using A = EditorKeyAction;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        bool canDelete;
        A action;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, false, true, A::deleteSelection},
        {Qt::Key_Delete, Qt::KeypadModifier, false, true, A::deleteSelection},
        {Qt::Key_Delete, Qt::NoModifier, false, false, A::pass},
        {Qt::Key_Backspace, Qt::ShiftModifier, false, true, A::pass},
        {Qt::Key_Backspace, Qt::ControlModifier, false, true, A::pass},
        {Qt::Key_Delete, Qt::ShiftModifier, false, true, A::pass},
        {Qt::Key_L, Qt::NoModifier, false, false, A::shuttleForward},
        {Qt::Key_J, Qt::NoModifier, false, false, A::shuttleBackward},
        {Qt::Key_K, Qt::NoModifier, false, false, A::shuttleStop},
        {Qt::Key_L, Qt::NoModifier, true, false, A::pass},
        {Qt::Key_L, Qt::AltModifier, false, false, A::pass},
        {Qt::Key_Left, Qt::KeypadModifier, false, false, A::stepBackward},
        {Qt::Key_Right, Qt::NoModifier, false, false, A::stepForward},
        {Qt::Key_Right, Qt::MetaModifier, false, false, A::pass},
        {Qt::Key_Down, Qt::NoModifier, false, false, A::nextBoundary},
        {Qt::Key_Up, Qt::KeypadModifier, false, false, A::previousBoundary},
        {Qt::Key_Up, Qt::NoModifier, true, false, A::pass},
        {Qt::Key_Home, Qt::NoModifier, false, false, A::start},
        {Qt::Key_End, Qt::KeypadModifier, false, false, A::end},
        {Qt::Key_Home, Qt::ShiftModifier, false, false, A::pass},
        {Qt::Key_End, Qt::ControlModifier, false, false, A::pass},
        {Qt::Key_Space, Qt::NoModifier, false, true, A::pass},
    };
    // The failure message names the key with its modifiers, plus the caps lock state.
    for (const Case& c : cases)
        EXPECT_EQ(editorKeyAction(c.key, c.modifiers, c.capsLock, c.canDelete), c.action)
            << QKeySequence(c.key | c.modifiers).toString().toStdString() << " caps " << c.capsLock;
}

// Every case runs on the same player, so each one expects the state the case before it left. L
// plays at rate 1, J reverses to -1, K stops, and shifted or controlled L then leave it stopped.
// The rate is only checked while playing.
TEST_F(EditorKeysTest, ShuttleKeysDriveThePlayerAndShiftedOnesPass) {
    environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool playing;
        double rate;
    };
    const Case cases[] = {
        {Qt::Key_L, Qt::NoModifier, true, 1},        {Qt::Key_J, Qt::NoModifier, true, -1},
        {Qt::Key_K, Qt::NoModifier, false, -1},      {Qt::Key_L, Qt::ShiftModifier, false, -1},
        {Qt::Key_L, Qt::ControlModifier, false, -1},
    };
    for (const Case& c : cases) {
        click(view.get(), c.key, c.modifiers);
        EXPECT_EQ(model->playback().isPlaying(), c.playing) << c.key << " " << c.modifiers;
        if (c.playing) {
            EXPECT_EQ(environment.player->rate(), c.rate) << c.key;
        }
    }
}

// One tap moves one frame, and the frame's length is read back from the playhead rather than
// assumed. Then a press and two auto-repeat presses step once each, with a single release: 1 + 3
// gives 4 frames. Left goes back to 3.
TEST_F(EditorKeysTest, ArrowsStepFramesPerRepeatAndJumpBetweenBoundaries) {
    press(view.get(), Qt::Key_Right);
    release(view.get(), Qt::Key_Right);
    const double frame = model->playback().playhead();
    ASSERT_GT(frame, 0);
    press(view.get(), Qt::Key_Right);
    press(view.get(), Qt::Key_Right, Qt::NoModifier, true);
    press(view.get(), Qt::Key_Right, Qt::NoModifier, true);
    release(view.get(), Qt::Key_Right);
    EXPECT_NEAR(model->playback().playhead(), 4 * frame, 1e-9);
    click(view.get(), Qt::Key_Left);
    EXPECT_NEAR(model->playback().playhead(), 3 * frame, 1e-9);

    struct Case {
        double from;
        Qt::Key key;
        double to;
    };
    // With boundaries at 0, 4 and 9, each end holds: Up at 0 and Down at 9 stay put. A playhead
    // 0.01 past 4 still counts as at 4, so Up goes to 0, while 0.03 past counts as inside the
    // second scene and goes back to 4. Just before 4, Down skips past 4 to 9.
    const Case cases[] = {
        {4.0, Qt::Key_Down, 9}, {4.0, Qt::Key_Up, 0}, {4.01, Qt::Key_Up, 0},   {4.03, Qt::Key_Up, 4},
        {0, Qt::Key_Up, 0},     {9, Qt::Key_Down, 9}, {3.99, Qt::Key_Down, 9}, {1, Qt::Key_Down, 4},
    };
    for (const Case& c : cases) {
        model->playback().seek(c.from, std::nullopt, false);
        click(view.get(), c.key);
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.to) << c.from << " " << c.key;
    }
    // The jump selects the scene under the new playhead.
    model->playback().seek(1, std::nullopt, false);
    // From 1, Down lands on 4, the start of scene 1, and that scene becomes the selection.
    click(view.get(), Qt::Key_Down);
    EXPECT_EQ(model->selection().selectedSceneID(), model->document().project().scenes[1].id);
}

// From 6 s, Home goes to 0 and selects scene 0. End goes to 9, the 4 + 5 s total, and selects
// scene 1, the last one, even though no scene starts at 9.
TEST_F(EditorKeysTest, HomeAndEndGoToTheTimelinesEndsAndSelectTheSceneThere) {
    const auto& scenes = model->document().project().scenes;
    model->playback().seek(6, std::nullopt, false);
    click(view.get(), Qt::Key_Home);
    EXPECT_EQ(model->playback().playhead(), 0);
    EXPECT_EQ(model->selection().selectedSceneID(), scenes[0].id);
    click(view.get(), Qt::Key_End);
    EXPECT_EQ(model->playback().playhead(), 9);
    EXPECT_EQ(model->selection().selectedSceneID(), scenes[1].id);
}

// A choice made with the mouse in the inspector leaves the keyboard with the
// editor: Home after a format picked from its pop-up goes to the start, and
// the format stays as picked.
TEST_F(EditorKeysTest, AfterAMouseChoiceInTheInspectorHomeMovesThePlayhead) {
    // The Output panel is shown and laid out first, so its combo box exists and has geometry to
    // click.
    model->selection().inspector.set(editor::Inspector::output);
    settleLayout();
    auto* format = view->inspector()->panel()->findChild<QComboBox*>();
    ASSERT_NE(format, nullptr);
    // The first combo box found must be the format picker, or the click below would pick from some
    // other list.
    ASSERT_EQ(format, qobject_cast<OutputPanel*>(view->inspector()->panel())->formatPicker());
    model->playback().seek(6, std::nullopt, false);

    testing::clickMouse(format, format->rect().center());
    QAbstractItemView* list = format->view();
    ASSERT_TRUE(list->isVisible()) << "the pop-up is open";
    // Row 2 of the pop-up; the assertion below confirms this row sets the canvas to square.
    const int square = 2;
    testing::clickMouse(list->viewport(), list->visualRect(list->model()->index(square, 0)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(model->document().project().canvas, CanvasPreset::square);

    // Home must still reach the editor after the pop-up closes, and the format must stay as
    // picked, which shows the combo box did not take the key.
    click(view.get(), Qt::Key_Home);
    EXPECT_EQ(model->playback().playhead(), 0);
    EXPECT_EQ(model->document().project().canvas, CanvasPreset::square);
}

// With no scenes, the only boundary is 0, so both jumps leave the playhead there.
TEST_F(EditorKeysTest, WithoutScenesBoundaryJumpsStayAtZero) {
    FramblyProject project = model->document().project();
    project.scenes.clear();
    setProject(project);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        click(view.get(), key);
        EXPECT_EQ(model->playback().playhead(), 0) << key;
    }
}

// Backspace and Delete with no modifiers delete exactly once, and shifted or controlled ones never
// delete. A running export is the state in which nothing can be deleted; it is set only for the
// cases that need it and cleared after each one.
TEST_F(EditorKeysTest, DeleteKeysDeleteOnceWhenSomethingCanBeDeleted) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool selected;
        int deletes;
    };
    const Case cases[] = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true, 1},
        {"Delete beside the window's Delete action", Qt::Key_Delete, Qt::NoModifier, true, 1},
        {"Shift-Backspace", Qt::Key_Backspace, Qt::ShiftModifier, true, 0},
        {"Ctrl-Backspace", Qt::Key_Backspace, Qt::ControlModifier, true, 0},
        {"Delete with nothing deletable", Qt::Key_Delete, Qt::NoModifier, false, 0},
        {"Backspace with nothing deletable", Qt::Key_Backspace, Qt::NoModifier, false, 0},
    };
    // The key is claimed before the window's Delete action can take it.
    int actionRuns = 0;
    // Counts runs of the window's own Delete action. That must stay 0 even in the cases that do
    // delete, because the key is claimed first.
    QObject::connect(view->deleteAction(), &QAction::triggered, [&] { ++actionRuns; });
    for (const Case& c : cases) {
        // The counter is reset for each case, so every case's expected count is its own.
        commands->deleteCount = 0;
        if (c.selected) {
            selectFirstScene();
        } else {
            model->exportState().isExporting.set(true);
        }
        click(view.get(), c.key, c.modifiers);
        EXPECT_EQ(commands->deleteCount, c.deletes) << c.what;
        EXPECT_EQ(actionRuns, 0) << c.what;
        model->exportState().isExporting.set(false);
    }
}

// With a line edit focused, J and K type "jk", L types "l", Backspace erases it, and Right only
// moves the cursor, so the text ends as "jk". None of the five keys may play, delete or change the
// project.
TEST_F(EditorKeysTest, KeysTypeIntoTextEntriesAndPassInOtherWindows) {
    environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
    selectFirstScene();
    const FramblyProject before = model->document().project();

    auto* field = new QLineEdit(view.get());
    field->show();
    field->setFocus();
    for (const Qt::Key key : {Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_Backspace, Qt::Key_Right})
        click(view.get(), key);
    EXPECT_EQ(field->text(), QStringLiteral("jk"));
    EXPECT_EQ(model->document().project(), before);
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_EQ(commands->deleteCount, 0);
    // The field is removed before the dialog part, so it no longer holds focus.
    delete field;

    // A dialog over the window, as the caption editor is, is a window of its own.
    QDialog dialog(view.get());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const Qt::Key key : {Qt::Key_L, Qt::Key_Down, Qt::Key_Backspace})
        click(&dialog, key);
    EXPECT_FALSE(model->playback().isPlaying());
    // Had Down reached the editor, the playhead would have jumped from 0 to 4.
    EXPECT_EQ(model->playback().playhead(), 0);
    EXPECT_EQ(commands->deleteCount, 0);
    EXPECT_EQ(model->document().project(), before);
}

// Once the view is destroyed, its key handling goes with it: L in an unrelated window leaves
// playback stopped.
TEST_F(EditorKeysTest, TheWindowIsTheEditorWindowAndTheFilterGoesWithIt) {
    EXPECT_EQ(model->editorWindow(), view.get());
    view.reset();
    // Keys after the window went reach nothing of it.
    QWidget other;
    other.show();
    click(&other, Qt::Key_L);
    EXPECT_FALSE(model->playback().isPlaying());
}

} // namespace
} // namespace norvo::ui::test
