// The Space bar plays and pauses in the editing window, except where a space
// can be typed, with a modifier, or in another window.

#include "app/SpaceBarFilter.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

// A base class, because bases are initialised before members: the widget application then exists
// before the fixture's model and widgets are built.
struct WithApplication {
    WithApplication() { testing::ensureWidgetApplication(); }
};

class SpaceBarFilterTest : public ::testing::Test, private WithApplication {
protected:
    SpaceBarFilterTest() {
        // Runs pending jobs, loads a project with one 4-second video, schedules a preview,
        // advances the clock by one and runs jobs again, so the queued preview work is done before
        // any Space is pressed.
        editor::test::runJobs(environment);
        FramblyProject project;
        project.scenes = {editor::test::video(4)};
        editableDocument(*model).project.set(project);
        model->preview().schedulePreview();
        environment.advance(1);
        editor::test::runJobs(environment);
        // The layout gets editorWindow as its parent; addWidget reparents the three raw-pointer
        // widgets into editorWindow, which deletes them along with itself.
        auto* layout = new QVBoxLayout(&editorWindow);
        layout->addWidget(lineEdit);
        layout->addWidget(textEdit);
        layout->addWidget(canvas);
        // A plain QWidget takes no focus by default; StrongFocus lets setFocus land on the canvas
        // and on the other window.
        canvas->setFocusPolicy(Qt::StrongFocus);
        otherWindow.setFocusPolicy(Qt::StrongFocus);
        model->setEditorWindow(&editorWindow);
        // Installed on the application, the filter sees key events for every widget, including
        // those in otherWindow.
        qApp->installEventFilter(&filter);
        editorWindow.show();
        otherWindow.show();
    }
    // Removal happens in the destructor body, which runs before the `filter` member is destroyed.
    ~SpaceBarFilterTest() override { qApp->removeEventFilter(&filter); }

    // Presses Space in `focus` (through the application, as a real key
    // press travels) and tells whether playback was toggled.
    bool spaceToggles(QWidget* focus, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers = 0) {
        const bool before = model->playback().isPlaying();
        // Carries the text " " only when no modifier is held, as a real press would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, modifiers, 0, 0, nativeModifiers,
                        modifiers == Qt::NoModifier ? QStringLiteral(" ") : QString());
        // Makes the target's window active first, so the editing-window check compares against the
        // window that really has focus.
        QApplication::setActiveWindow(focus->window());
        focus->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(focus, &press);
        environment.settle();
        // Compares with the state before the press, so the result holds whichever state playback
        // starts in.
        return model->playback().isPlaying() != before;
    }

    editor::testing::TestEnvironment environment;
    // Declaration order matters: environment before model, model before filter, which holds a
    // reference to *model.
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    SpaceBarFilter filter{*model};
    QWidget editorWindow, otherWindow;
    QLineEdit* lineEdit = new QLineEdit;
    QPlainTextEdit* textEdit = new QPlainTextEdit;
    QWidget* canvas = new QWidget;
};

TEST_F(SpaceBarFilterTest, TogglesOnlyOutsideTextWithoutModifiersInTheEditingWindow) {
    // Passed as native modifiers with Qt::NoModifier, so the case shows native modifier bits alone
    // stop the toggle.
    constexpr quint32 capsLock = 1u << 1;
    const struct {
        const char* label;
        QWidget* focus;
        Qt::KeyboardModifiers modifiers;
        quint32 native;
        bool toggles;
    } cases[] = {
        {"canvas", canvas, Qt::NoModifier, 0, true},
        {"line edit", lineEdit, Qt::NoModifier, 0, false},
        {"text view", textEdit, Qt::NoModifier, 0, false},
        {"shift", canvas, Qt::ShiftModifier, 0, false},
        {"ctrl", canvas, Qt::ControlModifier, 0, false},
        {"alt", canvas, Qt::AltModifier, 0, false},
        {"caps lock", canvas, Qt::NoModifier, capsLock, false},
        {"another window", &otherWindow, Qt::NoModifier, 0, false},
        {"canvas again", canvas, Qt::NoModifier, 0, true},
    };
    // Cases run in order on one fixture; "canvas again" after the refusals shows those presses
    // left the filter still working.
    for (const auto& c : cases)
        EXPECT_EQ(spaceToggles(c.focus, c.modifiers, c.native), c.toggles) << c.label;
    // The line edit got the space as typed text; the filter let the key through to it.
    EXPECT_EQ(lineEdit->text(), " ") << "the space was typed";
}

TEST_F(SpaceBarFilterTest, BeforeTheEditingWindowIsKnownAnyWindowToggles) {
    // With no editing window set, the filter treats any window as the editing one.
    model->setEditorWindow(nullptr);
    EXPECT_TRUE(spaceToggles(&otherWindow, Qt::NoModifier));
}

} // namespace
} // namespace norvo::app
