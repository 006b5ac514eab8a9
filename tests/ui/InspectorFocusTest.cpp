// The inspector's controls and the keyboard focus: a click gives it to a text
// entry only, Tab to every control; a text entry keeps it while the user
// types and gives it back on Escape, and on Return when it holds one line.

#include "InspectorFixture.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/ScenePanel.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/TextBlockEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <optional>

namespace norvo::ui::test {
namespace {

class InspectorFocusTest : public InspectorTest {
protected:
    InspectorFocusTest() {
        model->selection().setSceneSelection({project().scenes.front().id}, std::nullopt);
        // The rotation, with its number field, shows among the precise controls.
        state.showsPreciseSceneControls.set(true);
        column = std::make_unique<InspectorColumn>(*model, state);
        column->resize(InspectorColumn::columnWidth, 2400);
        column->show();
        column->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(column.get()));
    }

    // A click on `control`, in its middle unless `at` says where, with
    // nothing focused before.
    static void click(QWidget* control, std::optional<QPoint> at = std::nullopt) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        ASSERT_TRUE(control->isVisible());
        testing::clickMouse(control, at.value_or(control->rect().center()));
        QCoreApplication::processEvents();
    }

    // Typing into the focused widget, as the system delivers keys.
    static void type(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }

    ScenePanel* scenePanel() const { return qobject_cast<ScenePanel*>(column->panel()); }

    ContentViewState state;
    std::unique_ptr<InspectorColumn> column;
};

TEST_F(InspectorFocusTest, AClickFocusesOnlyATextEntryAndTabReachesEveryControl) {
    // Found afresh each time: a change rebuilds the panel.
    struct Case {
        const char* what;
        std::function<QWidget*(ScenePanel&)> control;
        bool clickFocuses;
    };
    const Case cases[] = {
        {"check box", [](ScenePanel& p) { return p.flipHorizontalToggle(); }, false},
        {"slider", [](ScenePanel& p) { return p.rotationEditor()->slider(); }, false},
        {"pop-up menu", [](ScenePanel& p) { return p.framingPicker(); }, false},
        {"button", [](ScenePanel& p) { return p.centerButton(); }, false},
        {"inspector tabs", [this](ScenePanel&) { return column->tabs(); }, false},
        {"number field", [](ScenePanel& p) { return p.rotationEditor()->field()->textBox(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(scenePanel(), nullptr);
        QPointer<QWidget> control = c.control(*scenePanel());
        ASSERT_NE(control, nullptr);
        // The tab already chosen, so that the panel stays.
        auto* tabs = qobject_cast<QTabBar*>(control.data());
        click(control,
              tabs != nullptr ? std::optional(tabs->tabRect(tabs->currentIndex()).center()) : std::nullopt);
        if (auto* picker = qobject_cast<QComboBox*>(control)) {
            // The pop-up's own first item, chosen with the mouse.
            QAbstractItemView* list = picker->view();
            ASSERT_TRUE(list->isVisible());
            testing::clickMouse(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
            EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the pop-up closes";
        }
        if (!control) control = c.control(*scenePanel());
        // Where the window sends the keys that follow.
        EXPECT_EQ(column->focusWidget(), c.clickFocuses ? control.data() : nullptr);
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << "Tab still reaches it";
    }
}

TEST_F(InspectorFocusTest, ANumberFieldGivesTheFocusBackOnReturnAndEscape) {
    QLineEdit* box = scenePanel()->rotationEditor()->field()->textBox();
    struct Case {
        Qt::Key key;
        double rotation;
    };
    // Escape leaves the field as a click elsewhere would: what was typed counts.
    for (const Case c : {Case{Qt::Key_Return, 12}, Case{Qt::Key_Escape, 30}}) {
        SCOPED_TRACE(c.key);
        click(box);
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QString::number(c.rotation));
        EXPECT_TRUE(box->hasFocus()) << "typing keeps the focus";
        type(c.key);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(project().scenes.front().rotation, c.rotation);
    }
}

TEST_F(InspectorFocusTest, ReturnStartsANewLineOfATextBlockAndEscapeGivesTheFocusBack) {
    model->selection().selectText(project().texts.front().id);
    QCoreApplication::processEvents();
    auto* editor = column->panel()->findChild<TextBlockEditor*>();
    ASSERT_NE(editor, nullptr);
    click(editor);
    ASSERT_TRUE(editor->hasFocus());
    editor->moveCursor(QTextCursor::End);
    type(Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("two"));
    EXPECT_TRUE(editor->hasFocus());
    type(Qt::Key_Escape);
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_EQ(project().texts.front().text, "Block 0\ntwo");
}

} // namespace
} // namespace norvo::ui::test
