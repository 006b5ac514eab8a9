// The inspector column: its tabs and the model's inspector, the selection
// summary of each tab, and the panel area during an export.

#include "ui/inspector/InspectorColumn.h"
#include "InspectorFixture.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/TextBlocks.h"
#include "support/ui/Dialogs.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/ColorWell.h"
#include "ui/inspector/OutputPanel.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/SelectionSummaryBox.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace norvo::ui {
// Found by GoogleTest through argument-dependent lookup, so it sits in the namespace of
// SelectionSummary; a failed comparison then prints both fields quoted and joined by " / " instead
// of raw bytes.
void PrintTo(const SelectionSummary& summary, std::ostream* out) {
    *out << '"' << summary.title.toStdString() << "\" / \"" << summary.detail.toStdString() << '"';
}
} // namespace norvo::ui

namespace norvo::ui::test {
namespace {

using editor::Inspector;

// Adds a shown InspectorColumn to the fixture's model, so every test starts with a laid-out column
// on whatever inspector the opened project selects.
class InspectorColumnTest : public InspectorTest {
protected:
    InspectorColumnTest() { show(); }

    void show() {
        // The column keeps the model and `state`; `state` is declared before `column`, so the
        // column is destroyed first and never outlives the state it reads.
        column = std::make_unique<InspectorColumn>(*model, state);
        column->resize(InspectorColumn::columnWidth, 800);
        column->show();
        // Runs the pending show and layout events so tab rectangles and panel sizes are real
        // before a test reads them.
        QCoreApplication::processEvents();
    }
    void clickTab(int index) const {
        // Goes through a real mouse press at the tab's centre rather than setCurrentIndex, so the
        // bar's own click handling is what changes the inspector.
        testing::clickMouse(column->tabs(), column->tabs()->tabRect(index).center());
    }
    bool showsSummary() const {
        // Uses isHidden, which reflects only an explicit hide, so the check holds even if a parent
        // is not yet visible; both the box and its divider must be shown.
        return !column->summaryBox()->isHidden() && !column->summaryDivider()->isHidden();
    }

    ContentViewState state;
    std::unique_ptr<InspectorColumn> column;
};

TEST_F(InspectorColumnTest, SixTabsInOrderEachChangingOnlyTheInspector) {
    const QTabBar* tabs = column->tabs();
    EXPECT_EQ(tabs->objectName(), "inspector.tabs");
    ASSERT_EQ(tabs->count(), 6);
    const std::vector<std::pair<QString, Inspector>> expected = {
        {"Scene", Inspector::scene}, {"Overlay", Inspector::overlay}, {"Text", Inspector::text},
        {"Audio", Inspector::audio}, {"Music", Inspector::music},     {"Output", Inspector::output}};
    const FramblyProject before = project();
    const auto selectedScene = model->selection().selectedSceneID();
    const auto selectedText = model->selection().selectedTextID();
    // Visits all six tabs once, in an order where no click repeats the tab just chosen, so each
    // click must swap the panel.
    for (const int index : {5, 1, 3, 0, 4, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tabs->tabText(index), expected[static_cast<std::size_t>(index)].first);
        // Together with the next check this keeps each tab inside the bar's width, so all six fit
        // the column without a scroll button.
        EXPECT_GE(tabs->tabRect(index).left(), 0);
        EXPECT_LE(tabs->tabRect(index).right(), tabs->width());
        // A QPointer becomes null if the old panel is deleted, so a new panel reusing the freed
        // address cannot pass as the old one.
        QPointer<QWidget> previous = column->panel();
        clickTab(index);
        EXPECT_EQ(model->selection().inspector(), expected[static_cast<std::size_t>(index)].second);
        EXPECT_EQ(tabs->currentIndex(), index);
        EXPECT_NE(column->panel(), previous.data());
    }
    // Switching tabs changes only the selection's inspector: no edit, undo step, unsaved mark or
    // change of the selected scene and text.
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_EQ(model->selection().selectedSceneID(), selectedScene);
    EXPECT_EQ(model->selection().selectedTextID(), selectedText);
}

TEST_F(InspectorColumnTest, TheTabsFollowASelectionMadeElsewhere) {
    // Selecting the second overlay moves the bar to the Overlay tab (index 1); the title counts it
    // among the project's three overlays.
    model->selection().selectOverlay(project().overlays[1].id);
    EXPECT_EQ(column->tabs()->currentIndex(), 1);
    EXPECT_EQ(column->selectionSummary()->title, "Selected overlay 2 of 3");
    model->selection().selectAudio(project().audioClips[2].id);
    EXPECT_EQ(column->tabs()->currentIndex(), 3);
    // Setting the inspector directly, with no element selected, is enough to switch the bar and
    // build an OutputPanel.
    model->selection().inspector.set(Inspector::output);
    EXPECT_EQ(column->tabs()->currentIndex(), 5);
    EXPECT_NE(qobject_cast<OutputPanel*>(column->panel()), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(InspectorColumnTest, AnotherTabsPanelStartsAtItsTop) {
    // A 240-high column makes the panels taller than their area, so the vertical scroll bar gets a
    // range.
    column->resize(InspectorColumn::columnWidth, 240);
    QScrollBar* scroll = column->panelArea()->verticalScrollBar();
    // Until the shown panel is laid out taller than the area: before, every
    // position is the top.
    const auto panelScrolls = [&](int tab) {
        // Polls for up to 5000 ms while processing events, because the panel swap and its layout
        // may land after the selection change returns.
        return QTest::qWaitFor([&] { return column->tabs()->currentIndex() == tab && scroll->maximum() > 0; },
                               5000);
    };
    model->selection().selectScene(project().scenes[0].id, Qt::NoModifier);
    ASSERT_TRUE(panelScrolls(0));
    // Leaves the scene panel scrolled to its bottom, so a later value of 0 shows a reset rather
    // than a position never changed.
    scroll->setValue(scroll->maximum());

    // Adding a text block selects it and switches to the Text tab (index 2), which must then open
    // at its top.
    editor::TextBlocks(*model).addText();
    ASSERT_TRUE(panelScrolls(2)) << "the text panel scrolls too";
    EXPECT_EQ(scroll->value(), 0) << "a new text block's panel";

    scroll->setValue(scroll->maximum());
    clickTab(0);
    ASSERT_TRUE(panelScrolls(0));
    EXPECT_EQ(scroll->value(), 0) << "back to the scene tab";
}

// Seven scenes named after their place, two overlays, three text blocks, two
// audio clips, music.
FramblyProject summaryProject() {
    // Seven two-second videos whose file names differ only by number, so a summary detail shows
    // which scene is meant by name alone.
    FramblyProject project = threeOfEach();
    project.scenes.clear();
    for (int i = 1; i <= 7; ++i) {
        Scene scene = editor::test::video(2);
        scene.path = "/media/scene " + std::to_string(i) + ".mov";
        project.scenes.push_back(scene);
    }
    project.overlays.resize(2);
    // Markup characters in the file name check that the summary shows them as typed, never
    // rendered as rich text.
    project.overlays[1].scene.path = "/media/logos/<i>a<br>&amp;.png";
    // Only spaces, tabs and line breaks: after trimming nothing is left, so the summary falls back
    // to "Empty text block".
    project.texts[0].text = "  \n \t\n ";
    project.texts[1].text = "\n  Hello <b>there</b>\n";
    project.texts[2].text = "";
    project.audioClips.resize(2);
    project.audioClips[1].path = "/media/voice over.m4a";
    project.music->path = "/media/music/bed.mp3";
    return project;
}

TEST_F(InspectorColumnTest, TheSummaryOfEachTab) {
    struct Case {
        const char* name;
        std::function<void(editor::AppModel&)> select;
        std::optional<SelectionSummary> expected;
    };
    // Takes the model so the id comes from the project reopened for each case, not from one
    // captured beforehand.
    const auto scene = [](editor::AppModel& m, int i) { return m.document().project().scenes[i].id; };
    const std::vector<Case> cases = {
        {"three scenes, the second primary",
         [&](editor::AppModel& m) {
             // Three of seven scenes with scene 2 primary: the title counts the primary's place
             // among all seven ("2 of 7"), not among the three selected.
             m.selection().setSceneSelection({scene(m, 1), scene(m, 4), scene(m, 6)}, scene(m, 1));
         },
         SelectionSummary{"Selected scene 2 of 7", "scene 2.mov"}},
        {"no scene", [](editor::AppModel& m) { m.selection().setSceneSelection({}, std::nullopt); },
         std::nullopt},
        {"overlay with markup in its name",
         [](editor::AppModel& m) { m.selection().selectOverlay(m.document().project().overlays[1].id); },
         SelectionSummary{"Selected overlay 2 of 2", "<i>a<br>&amp;.png"}},
        {"overlay tab without an overlay",
         [](editor::AppModel& m) {
             // Clearing the overlay first, then showing its tab, leaves the Overlay inspector with
             // nothing to summarise, so no summary is expected.
             m.selection().selectedOverlayID.set(std::nullopt);
             m.selection().inspector.set(Inspector::overlay);
         },
         std::nullopt},
        {"text of spaces and line breaks",
         [](editor::AppModel& m) { m.selection().selectText(m.document().project().texts[0].id); },
         SelectionSummary{"Selected text 1 of 3", "Empty text block"}},
        {"text trimmed, markup as typed",
         [](editor::AppModel& m) { m.selection().selectText(m.document().project().texts[1].id); },
         SelectionSummary{"Selected text 2 of 3", "Hello <b>there</b>"}},
        {"empty text",
         [](editor::AppModel& m) { m.selection().selectText(m.document().project().texts[2].id); },
         SelectionSummary{"Selected text 3 of 3", "Empty text block"}},
        {"audio",
         [](editor::AppModel& m) { m.selection().selectAudio(m.document().project().audioClips[1].id); },
         SelectionSummary{"Selected audio 2 of 2", "voice over.m4a"}},
        {"music", [](editor::AppModel& m) { m.selection().inspector.set(Inspector::music); },
         SelectionSummary{"Selected music", "bed.mp3"}},
        {"music tab without music",
         [](editor::AppModel& m) {
             // Removes the project's music through a document edit, so the Music tab has no
             // element behind it.
             editableDocument(m).project.edit([](FramblyProject& p) { p.music.reset(); });
             m.selection().inspector.set(Inspector::music);
         },
         std::nullopt},
        {"output with scenes and items selected",
         [&](editor::AppModel& m) {
             // The Output tab has no summary even while a scene is selected.
             m.selection().setSceneSelection({scene(m, 0)}, scene(m, 0));
             m.selection().inspector.set(Inspector::output);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening gives each case a fresh project and history, so no edit from an earlier case,
        // such as the removed music, carries over.
        open(summaryProject());
        // A common starting selection, so cases that clear a selection actually clear something.
        model->selection().setSceneSelection({project().scenes[0].id}, project().scenes[0].id);
        c.select(*model);
        // The free function and the column must agree, and the box is shown exactly when a summary
        // exists.
        EXPECT_EQ(selectionSummary(*model), c.expected);
        EXPECT_EQ(column->selectionSummary(), c.expected);
        EXPECT_EQ(showsSummary(), c.expected.has_value());
        if (!c.expected) continue;
        const SelectionSummaryBox* box = column->summaryBox();
        EXPECT_EQ(box->objectName(), "selected-element-summary");
        EXPECT_EQ(box->titleLabel()->text(), c.expected->title);
        EXPECT_EQ(box->detailLabel()->text(), c.expected->detail);
        // Plain text keeps names like "<i>a<br>&amp;.png" literal; rich text would render the tags
        // and decode the entity.
        EXPECT_EQ(box->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->detailLabel()->textFormat(), Qt::PlainText);
        // queryAccessibleInterface takes a non-const QObject, hence the cast; the box is only
        // read.
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(const_cast<SelectionSummaryBox*>(box));
        ASSERT_NE(accessible, nullptr);
        // The name joins title and detail, e.g. "Selected audio 2 of 2, voice over.m4a", and the
        // box exposes no child labels for a screen reader to read twice.
        EXPECT_EQ(accessible->text(QAccessible::Name), c.expected->title + ", " + c.expected->detail);
        EXPECT_EQ(accessible->text(QAccessible::Description), c.expected->title);
        EXPECT_EQ(accessible->childCount(), 0);
    }
}

TEST_F(InspectorColumnTest, TheDetailIsOneLineEndingInAnEllipsisWhenLong) {
    FramblyProject long_ = project();
    long_.texts[0].text =
        "First line of a title that goes on and on well past the edge of the column\nsecond";
    open(long_);
    model->selection().selectText(project().texts[0].id);
    QCoreApplication::processEvents();
    const OneLineLabel* detail = column->summaryBox()->detailLabel();
    // The label keeps the full text, line break and second line included; only the drawn text is
    // shortened.
    EXPECT_EQ(detail->text().toStdString(), long_.texts[0].text);
    // U+2026 is the single-character horizontal ellipsis.
    EXPECT_TRUE(detail->shownText().endsWith(QChar(0x2026))) << detail->shownText().toStdString();
    EXPECT_FALSE(detail->shownText().contains(u'\n'));
    // The drawn text fits the label's width and stays under two lines of height.
    EXPECT_LE(detail->fontMetrics().horizontalAdvance(detail->shownText()), detail->width());
    EXPECT_LT(detail->height(), 2 * detail->fontMetrics().lineSpacing());
}

TEST_F(InspectorColumnTest, DuringAnExportTheTabsSwitchButNoControlOfAnyPanelReacts) {
    // Set before the snapshot and before any click, so every tab is opened while the export runs.
    model->exportState().isExporting.set(true);
    const FramblyProject before = project();
    for (int index = 0; index < column->tabs()->count(); ++index) {
        SCOPED_TRACE(index);
        clickTab(index);
        EXPECT_EQ(column->tabs()->currentIndex(), index);
        // Disabling the scroll area disables every panel control through Qt's inherited enabled
        // state.
        EXPECT_FALSE(column->panelArea()->isEnabled());
        const QList<QWidget*> controls = column->panel()->findChildren<QWidget*>();
        int clicked = 0;
        for (QWidget* control : controls) {
            // Only buttons and combo boxes are pressed; other widgets are skipped.
            if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QComboBox*>(control)) continue;
            EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
            testing::clickMouse(control, control->rect().center());
            // A disabled combo box opens no pop-up and a disabled button opens no dialog.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(testing::shownDialog(), nullptr);
            ++clicked;
        }
        if (model->selection().inspector() == Inspector::output) {
            // The count keeps the loop honest: had the output panel's controls not been found,
            // nothing would have been checked.
            EXPECT_EQ(clicked, 5);
        }
    }
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    // No save request reached the fake panel service either.
    EXPECT_TRUE(environment.panels->saveRequests.empty());

    model->exportState().isExporting.set(false);
    // Ending the export re-enables the panel area without a tab change.
    EXPECT_TRUE(column->panelArea()->isEnabled());
}

TEST_F(InspectorColumnTest, APanelIsBuiltOncePerTabAndRefreshedInPlace) {
    model->selection().inspector.set(Inspector::output);
    // Watched with QPointer so a rebuild, which would delete this panel, shows as a mismatch.
    QPointer<QWidget> output = column->panel();
    editableDocument(*model).project.edit([](FramblyProject& p) { p.frameRate = FrameRate::fps60; });
    // Two separate edits and a cleared selection, any of which might rebuild the panel.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes.clear(); });
    model->selection().setSceneSelection({}, std::nullopt);
    EXPECT_EQ(column->panel(), output.data());
    // The static_cast relies on the previous check: the shown panel is still the output panel, now
    // showing the new frame rate.
    EXPECT_EQ(static_cast<OutputPanel*>(column->panel())->frameRatePicker()->currentText(), "60 fps");
}

} // namespace
} // namespace norvo::ui::test
