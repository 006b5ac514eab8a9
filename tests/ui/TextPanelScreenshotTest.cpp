// Pictures of the Text tab for people to look at: the empty state and its add
// menu, the panel
// of a caption block with an outline and saved styles, its open "Apply
// Style" menu and submenu, and the main window showing the panel.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/SettledScreenshot.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/TextEmptyState.h"
#include "ui/inspector/TextPanel.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ContentView.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// Builds two scenes and one caption linked to the first, plus two saved styles, one named with "&"
// and tags. It then captures, in order: the empty state, its add menu, the caption panel, the
// style menu and its submenu, and the whole window.
TEST(TextPanelScreenshots, TheEmptyStateACaptionsPanelAndItsStyleMenu) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    FramblyProject project;
    Scene harbour = editor::test::video(6);
    harbour.path = "/media/harbour at dawn.mov";
    project.scenes = {harbour, editor::test::video(4)};
    TextOverlay caption;
    caption.text = "We set out before sunrise";
    caption.isCaption = true;
    caption.start = 1;
    caption.duration = 2.5;
    caption.strokeWidth = 2.5;
    caption.tracking = 1.25;
    caption.fontSize = 52.7;
    caption.linkedSceneID = harbour.id;
    project.texts = {caption};
    editableDocument(*model).project.set(project);
    model->settings().savedTextStyles.set(
        {{Uuid::random(), "Rock & <b>Roll</b>", caption}, {Uuid::random(), "Lower third, warm", caption}});
    model->selection().inspector.set(editor::Inspector::text);

    ContentViewState state;
    InspectorColumn column(*model, state);
    // 640 pixels is enough for the empty state. The caption panel below gets 1700 so that all its
    // sections fit.
    column.resize(InspectorColumn::columnWidth, 640);
    column.show();
    test::saveSettledScreenshot(&column, "text-empty-state");
    // No text is selected yet, so the column's panel is the empty state.
    auto* empty = qobject_cast<TextEmptyState*>(column.panel());
    ASSERT_NE(empty, nullptr);
    QMenu* add = empty->addMenuButton()->menu();
    // Pops the menu just below the add button, as a click would.
    add->popup(empty->addMenuButton()->mapToGlobal(QPoint(0, empty->addMenuButton()->height())));
    test::saveSettledScreenshot(add, "text-add-menu");
    add->hide();

    // Selecting the caption swaps the column's panel to the text panel.
    model->selection().selectText(model->document().project().texts[0].id);
    column.resize(InspectorColumn::columnWidth, 1700);
    test::saveSettledScreenshot(&column, "text-caption-panel");

    auto* panel = qobject_cast<TextPanel*>(column.panel());
    ASSERT_NE(panel, nullptr);
    QMenu* menu = panel->applyStyleMenu();
    menu->popup(panel->applyStyleButton()->mapToGlobal(QPoint(0, panel->applyStyleButton()->height())));
    testing::settle();
    QMenu* remove = nullptr;
    // The last action that carries a submenu is taken as the delete-style menu.
    for (QAction* action : menu->actions())
        if (action->menu() != nullptr) remove = action->menu();
    ASSERT_NE(remove, nullptr);
    test::saveSettledScreenshot(menu, "text-apply-style-menu");
    // The submenu is popped on its own at the screen origin so that it can be captured apart from
    // its parent.
    remove->popup(QPoint(0, 0));
    test::saveSettledScreenshot(remove, "text-delete-saved-style-menu");
    remove->hide();
    menu->hide();

    // The main window is built on the same model, so it opens with the caption still selected.
    ContentView window(*model);
    window.resize(1280, 800);
    window.show();
    test::saveSettledScreenshot(&window, "text-panel-in-window");
}

} // namespace
} // namespace norvo::ui
