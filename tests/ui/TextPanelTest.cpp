// The Text tab: the panel's items in order and the ones that come and go,
// the style menus, what the readings show, the ranges of the timing fields
// and the position sliders, one undo step per drag or typing pause, the
// colour wells, "Reset Position", and the empty state with its add menu.

#include "ui/inspector/TextPanel.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "PanelProbes.h"
#include "editor/EditableDocument.h"
#include "engine/text/TextRenderer.h"
#include "support/ui/Dialogs.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/ColorWell.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/SceneConnectionControl.h"
#include "ui/inspector/TextEmptyState.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/TextBlockEditor.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace norvo::ui::test {
namespace {

class TextPanelTest : public InspectorTest {
protected:
    // Shows the panel of block `index` of the open project, selected.
    TextPanel* show(std::size_t index = 0) {
        // The block is selected before the panel is built, so the panel starts out showing the
        // selected block.
        model->selection().selectText(project().texts[index].id);
        window = std::make_unique<ControlWindow>();
        panel = window->place(new TextPanel(*model, index));
        return panel;
    }
    // Opens `edited` with its first block changed by `change`.
    template <class Change> void openWith(Change change) {
        // Starts from the fixture's three-of-each project. The first block's text there reads
        // "Block 0", which the style test expects a style to leave alone.
        FramblyProject edited = threeOfEach();
        change(edited.texts[0]);
        // The edited copy is opened before any panel exists, so show() builds the panel on the
        // changed block.
        open(edited);
    }
    // Reads the first block from the current project on every call, so checks made after an edit
    // or an action see the new values.
    const TextOverlay& block() const { return project().texts[0]; }

    // Owns the top-level window the panel is placed in.
    std::unique_ptr<ControlWindow> window;
    // Null until show() runs.
    TextPanel* panel = nullptr;
};

// What a child of the panel's stack is, for comparing the order.
QString describeTextPanelItem(QWidget* child) {
    // A ValueRow is named by its title label, so rows of the same kind still differ in the list
    // comparison.
    if (auto* row = qobject_cast<ValueRow*>(child)) return "row " + row->titleLabel()->text();
    // Section headers are told apart by object name, and their title is read from the accessible
    // name.
    if (child->objectName() == "sectionHeader") return "header " + child->accessibleName();
    if (dynamic_cast<Divider*>(child) != nullptr) return "divider";
    if (qobject_cast<SceneConnectionControl*>(child) != nullptr) return "follow scene";
    if (qobject_cast<TextBlockEditor*>(child) != nullptr) return "editor";
    if (qobject_cast<DoubleSlider*>(child) != nullptr) return "slider";
    if (qobject_cast<RotationEditor*>(child) != nullptr) return "rotation";
    if (auto* box = qobject_cast<QCheckBox*>(child)) return "toggle " + box->text();
    // A push button carrying a menu reads "menu …" and a plain action button reads "button …", so
    // the list shows which is which.
    if (auto* button = qobject_cast<QPushButton*>(child))
        return (button->menu() != nullptr ? "menu " : "button ") + button->text();
    // The font row is matched by object name; its button's text is checked with the readings test.
    if (child->objectName() == "fontRow") return "font";
    // Any other widget falls back to its class name, so an unexpected item appears plainly in a
    // failing list instead of being skipped.
    return child->metaObject()->className();
}

// Turns the panel's stacked children, in layout order, into the short descriptions above for one
// QStringList comparison.
QStringList shownTextPanelItems(const TextPanel* panel) {
    return panelItems(panel, describeTextPanelItem);
}

// A caption with an outline and a background brings up all three conditional items checked below:
// the captions menu, the outline colour row and the background colour row. That makes this list
// the panel's full order.
TEST_F(TextPanelTest, ACaptionWithOutlineAndBackgroundShowsAllItemsInOrder) {
    openWith([](TextOverlay& text) {
        text.isCaption = true;
        text.strokeWidth = 2;
        text.backgroundEnabled = true;
    });
    show();
    const QStringList expected = {"follow scene",
                                  "header Text block",
                                  "editor",
                                  "row Start",
                                  "row Length",
                                  "divider",
                                  "header Style",
                                  "menu Apply Style",
                                  "menu Apply to All Captions",
                                  "font",
                                  "row Alignment",
                                  "row Size",
                                  "slider",
                                  "row Text color",
                                  "row Outline",
                                  "slider",
                                  "row Outline color",
                                  "row Letter spacing",
                                  "slider",
                                  "row Line spacing",
                                  "slider",
                                  "toggle Background",
                                  "row Background color",
                                  "toggle Shadow",
                                  "row Appearance",
                                  "divider",
                                  "header Position",
                                  "row Horizontal",
                                  "slider",
                                  "row Vertical",
                                  "slider",
                                  "row Width",
                                  "slider",
                                  "rotation",
                                  "button Reset Position",
                                  "button Remove Text"};
    // Counting the expectation separately catches an item dropped or duplicated in the list
    // itself.
    EXPECT_EQ(expected.size(), 36);
    EXPECT_EQ(shownTextPanelItems(panel), expected);
    // The font button's tooltip names the Fonts panel; its text, the font reading, is checked in
    // the readings test.
    EXPECT_EQ(panel->fontButton()->toolTip(), "Open the Fonts panel");

    // Reads both pickers' entries by index, so the order of the combo items is checked along with
    // their texts.
    QStringList alignments, appearances;
    for (int i = 0; i < panel->alignmentPicker()->count(); ++i)
        alignments << panel->alignmentPicker()->itemText(i);
    for (int i = 0; i < panel->appearancePicker()->count(); ++i)
        appearances << panel->appearancePicker()->itemText(i);
    EXPECT_EQ(alignments, QStringList({"Left", "Center", "Right"}));
    EXPECT_EQ(appearances, QStringList({"None", "Fade", "Rise"}));
    // The captions menu lists the same five preset names as the style menu, with no saved-style
    // part.
    EXPECT_EQ(titles(panel->captionsMenu()),
              QStringList({"Title", "Subtitle", "Caption", "Lower Third", "Quote"}));
}

// One panel is shown once and the block is edited beneath it, so each item must appear or hide on
// the document change alone, without a new panel.
TEST_F(TextPanelTest, ConditionalItemsFollowTheBlockWithoutANewPanel) {
    struct Case {
        const char* name;
        bool isCaption;
        double strokeWidth;
        bool backgroundEnabled;
        // The three expected visibilities: captions menu, outline colour row, background colour
        // row.
        bool captionsMenu, outlineColor, backgroundColor;
    };
    const Case cases[] = {
        {"plain, no outline, no background", false, 0, false, false, false, false},
        {"a caption", true, 0, false, true, false, false},
        {"the thinnest outline", false, 0.01, false, false, true, false},
        {"a background", false, 0, true, false, false, true},
        {"all three", true, 20, true, true, true, true},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is one edit of the live document, not a change made through the panel.
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            edited.texts[0].isCaption = c.isCaption;
            edited.texts[0].strokeWidth = c.strokeWidth;
            edited.texts[0].backgroundEnabled = c.backgroundEnabled;
        });
        // isHidden reads the widget's own hidden flag, which stays meaningful whether or not the
        // surrounding window is on screen.
        EXPECT_EQ(!panel->captionsButton()->isHidden(), c.captionsMenu);
        EXPECT_EQ(!panel->outlineColorRow()->isHidden(), c.outlineColor);
        EXPECT_EQ(!panel->backgroundColorRow()->isHidden(), c.backgroundColor);
    }
}

TEST_F(TextPanelTest, TheStyleMenuListsSavedStylesAsTypedAndOffersToDeleteThem) {
    show();
    // With no saved styles the menu holds the five presets, a separator (listed as "—") and the
    // save command, with no delete submenu.
    EXPECT_EQ(titles(panel->applyStyleMenu()), QStringList({"Title", "Subtitle", "Caption", "Lower Third",
                                                            "Quote", "—", "Save Current Style…"}));

    TextOverlay look = block();
    look.fontSize = 99;
    look.color = {1, 0, 0, 1};
    // The name holds an ampersand and tag-like text. Qt reads a single & in action text as a
    // shortcut marker, so the title doubles it, while the tags stay literal.
    const editor::SavedTextStyle rock{Uuid::random(), "Rock & <b>Roll</b>", look};
    // A second style with default values means deleting one can be checked against the one left.
    const editor::SavedTextStyle plain{Uuid::random(), "Plain", TextOverlay{}};
    // Changing the settings is enough for the menu's next listing to show the styles; the panel is
    // not rebuilt.
    model->settings().savedTextStyles.set({rock, plain});
    EXPECT_EQ(titles(panel->applyStyleMenu()),
              QStringList({"Title", "Subtitle", "Caption", "Lower Third", "Quote", "—", "Rock && <b>Roll</b>",
                           "Plain", "—", "Save Current Style…", "Delete Saved Style ›"}));
    // The lookup uses the title with its doubled ampersand, the form the menu lists.
    QAction* saved = item(panel->applyStyleMenu(), "Rock && <b>Roll</b>");
    ASSERT_NE(saved, nullptr);
    // iconText drops the shortcut escaping and gives back the name exactly as saved.
    EXPECT_EQ(saved->iconText(), "Rock & <b>Roll</b>") << "shown as typed, with no shortcut mark";

    // Applying the saved style copies its look (size 99, red) but keeps the block's own text, and
    // costs one undo step.
    saved->trigger();
    EXPECT_EQ(block().fontSize, 99);
    EXPECT_EQ(block().color, (RGBAColor{1, 0, 0, 1}));
    EXPECT_EQ(block().text, "Block 0");
    EXPECT_EQ(undoSteps(), 1u);

    // Listing the menu again rebuilds it. Deferred deletions are flushed so a submenu released
    // with deleteLater is gone before the direct child menus are counted.
    titles(panel->applyStyleMenu());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->applyStyleMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "a menu opened again keeps one submenu";
    // The delete submenu lists only the saved styles; triggering one removes it from the settings
    // and keeps the other.
    QMenu* remove = item(panel->applyStyleMenu(), "Delete Saved Style")->menu();
    EXPECT_EQ(titles(remove), QStringList({"Rock && <b>Roll</b>", "Plain"}));
    item(remove, "Rock && <b>Roll</b>")->trigger();
    EXPECT_EQ(model->settings().savedTextStyles(), std::vector<editor::SavedTextStyle>({plain}));

    // The block still carries the Rock look, so the expectation applies Lower Third to a copy of
    // that look. It is undo step 2, since deleting a saved style added none.
    item(panel->applyStyleMenu(), "Lower Third")->trigger();
    TextOverlay lowerThird = look;
    lowerThird.apply(TextStylePreset::lowerThird);
    EXPECT_EQ(block().fontSize, lowerThird.fontSize);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(TextPanelTest, ReadingsOfSizeSpacingPositionAndFont) {
    struct Case {
        double fontSize, strokeWidth, tracking, x, weight;
        const char *size, *outline, *letterSpacing, *horizontal, *font;
    };
    // Worked readings. Size 64.9 reads "64" and 159.99 reads "159", so the size is cut to whole
    // points, not rounded. Outline 2.25 reads "2.2". Spacing 39.96 reads "40". x of 0.126 reads
    // "13%".
    const Case cases[] = {
        {64.9, 0, 0, 0.1, 0.4, "64", "0", "0", "10%", "System Bold"},
        {24, 2.25, -1.5, 0.126, 0.1, "24", "2.2", "-1.5", "13%", "System Regular"},
        {159.99, 20, 39.96, 0, 0.5, "159", "20", "40", "0%", "System Heavy"},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // All five fields change in a single edit, so every row must refresh from one document
        // change.
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            TextOverlay& text = edited.texts[0];
            text.fontSize = c.fontSize;
            text.strokeWidth = c.strokeWidth;
            text.tracking = c.tracking;
            text.x = c.x;
            text.weight = c.weight;
        });
        EXPECT_EQ(panel->sizeRow()->valueLabel()->text(), c.size);
        EXPECT_EQ(panel->outlineRow()->valueLabel()->text(), c.outline);
        EXPECT_EQ(panel->letterSpacingRow()->valueLabel()->text(), c.letterSpacing);
        EXPECT_EQ(panel->horizontalRow()->valueLabel()->text(), c.horizontal);
        // The font button shows the family and a face name that varies with the weight, as in the
        // table.
        EXPECT_EQ(panel->fontButton()->text(), c.font);
    }
    // The spacing reading uses the locale's decimal sign, here German.
    EXPECT_EQ(TextPanel::spacingText(1.5, QLocale(QLocale::German, QLocale::Germany)), "1,5");
}

TEST_F(TextPanelTest, ADragOfTheSizeIsOneUndoStepWithoutABuildWhileTheTextFollowsEveryMove) {
    show();
    DoubleSlider* slider = panel->sizeSlider();
    int changes = 0;
    // Counts every project change signal, to prove that each move of the drag reaches the
    // document, not only the release.
    QObject::connect(&model->document().project.signal(), &editor::ChangeSignal::changed, [&] { ++changes; });
    // The press lands on the handle's centre, so the following moves drag it.
    QPoint at = handleCentre(slider);
    testing::pressMouse(slider, at, Qt::LeftButton);
    double last = block().fontSize;
    int seen = 0;
    // Twenty one-point steps to the right. Each must raise the size, send at least one change, and
    // set the label to sizeText of the new value.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        at += QPoint(1, 0);
        testing::moveMouse(slider, at, Qt::LeftButton);
        EXPECT_GT(block().fontSize, last);
        EXPECT_GT(changes, seen) << "the canvas draws the text again at each move";
        seen = changes;
        EXPECT_EQ(panel->sizeRow()->valueLabel()->text(), TextPanel::sizeText(block().fontSize, QLocale()));
        last = block().fontSize;
    }
    // Nothing is recorded for undo during the drag; the whole drag becomes one step on release.
    EXPECT_EQ(undoSteps(), 0u);
    testing::releaseMouse(slider, at, Qt::LeftButton);
    EXPECT_EQ(undoSteps(), 1u);
    // Releasing at the last move's point leaves the size the drag reached.
    EXPECT_DOUBLE_EQ(block().fontSize, last);
    // A size change needs no preview rebuild, and none is running afterwards.
    EXPECT_FALSE(model->preview().previewNeedsRebuild());
    EXPECT_FALSE(model->preview().isBuildingPreview());
}

TEST_F(TextPanelTest, TypingAWordIsOneUndoStep) {
    show();
    ControlWindow::focus(panel->textEditor());
    // Selecting all first makes the typed word replace the block's text, so the result is exactly
    // "Hello".
    panel->textEditor()->selectAll();
    QTest::keyClicks(panel->textEditor(), "Hello");
    EXPECT_EQ(block().text, "Hello");
    // Every keystroke already reaches the block, but the undo step waits for a pause in typing.
    EXPECT_EQ(undoSteps(), 0u);
    // Advancing the test environment by typingPause closes the typing into one step.
    environment.advance(TextBlockEditor::typingPause);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->preview().previewNeedsRebuild());
}

TEST_F(TextPanelTest, TimingRangesFollowTheTimelineAndAreZeroWithoutScenes) {
    show();
    // For the fixture project, both upper bounds read 12.
    EXPECT_EQ(panel->startField()->upper(), 12);
    // A length never goes below 0.1.
    EXPECT_EQ(panel->lengthField()->lower(), 0.1);
    EXPECT_EQ(panel->lengthField()->upper(), 12);

    // Without scenes the start range collapses to 0…0. The length range becomes 0.1…0.1, keeping
    // its lower bound so it never inverts.
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.scenes.clear(); });
    EXPECT_EQ(panel->startField()->lower(), 0);
    EXPECT_EQ(panel->startField()->upper(), 0);
    EXPECT_EQ(panel->lengthField()->lower(), 0.1);
    EXPECT_EQ(panel->lengthField()->upper(), 0.1);
}

TEST_F(TextPanelTest, PositionRangesAreTheBlocksLimitsAndCollapseWhenItCannotFit) {
    // A half-width box leaves room to move on the default canvas.
    openWith([](TextOverlay& text) { text.width = 0.5; });
    show();
    // The sliders are checked against the renderer's own limit function for a 1080 by 1920 canvas.
    const auto limits = [&] { return engine::TextRenderer::positionLimits(block(), QSizeF(1080, 1920)); };
    EXPECT_DOUBLE_EQ(panel->horizontalSlider()->lower(), limits().minX);
    EXPECT_DOUBLE_EQ(panel->horizontalSlider()->upper(), limits().maxX);
    EXPECT_DOUBLE_EQ(panel->verticalSlider()->upper(), limits().maxY);
    // The vertical lower bound is only required to lie below the upper one.
    EXPECT_LT(panel->verticalSlider()->lower(), panel->verticalSlider()->upper());

    // A box as wide as a landscape canvas, turned upright, is taller than it.
    editableDocument(*model).project.edit([](FramblyProject& edited) {
        edited.canvas = CanvasPreset::landscape;
        edited.texts[0].width = 1;
        edited.texts[0].rotation = 90;
    });
    // Turned upright, the box is taller than the 1080-point canvas height. The renderer's minY
    // equals its maxY, the vertical slider collapses to that single value, and the horizontal
    // slider keeps a range.
    const engine::TextPositionLimits turned =
        engine::TextRenderer::positionLimits(block(), QSizeF(1920, 1080));
    EXPECT_EQ(turned.minY, turned.maxY);
    EXPECT_EQ(panel->verticalSlider()->lower(), panel->verticalSlider()->upper());
    EXPECT_DOUBLE_EQ(panel->verticalSlider()->lower(), turned.minY);
    EXPECT_LT(panel->horizontalSlider()->lower(), panel->horizontalSlider()->upper());
}

TEST_F(TextPanelTest, TheRotationKeepsItsFraction) {
    show();
    // Typed into the rotation field and confirmed with Return. The exact equality with 12.5 shows
    // the half degree is kept, and the confirmation is one undo step.
    typeInto(panel->rotationEditor()->field()->textBox(), "12.5");
    QTest::keyClick(panel->rotationEditor()->field()->textBox(), Qt::Key_Return);
    EXPECT_EQ(block().rotation, 12.5);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TextPanelTest, ABackgroundPickKeepsTheStoredOpacityAndTheTextColorOffersOpacity) {
    openWith([](TextOverlay& text) {
        text.backgroundEnabled = true;
        // A black background at 0.6 opacity, so the kept alpha shows after the pick.
        text.background = {0, 0, 0, 0.6};
    });
    show();
    ColorWell* well = panel->backgroundColorWell();
    // The background well offers no opacity control, while the text and outline wells do.
    EXPECT_FALSE(well->offersOpacity());
    EXPECT_TRUE(panel->textColorWell()->offersOpacity());
    EXPECT_TRUE(panel->outlineColorWell()->offersOpacity());

    // Opening the picker creates the colour dialog read back through picker(); it must exist
    // before a colour is set.
    well->openPicker();
    ASSERT_NE(well->picker(), nullptr);
    well->picker()->setCurrentColor(QColor(255, 0, 0));
    ASSERT_TRUE(testing::pressDialogButton("OK"));
    // The picked red replaces only the colour channels. Alpha stays the stored 0.6, in one undo
    // step with no preview rebuild.
    EXPECT_EQ(block().background, (RGBAColor{1, 0, 0, 0.6}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->preview().previewNeedsRebuild());
}

TEST_F(TextPanelTest, ResetPositionIsDisabledOnlyWhereNewBlocksGo) {
    struct Case {
        double x, y;
        bool enabled;
    };
    // Only exactly (0.1, 0.72) disables the button. Moving y to 0.5, x to 0.3, or x by 1e-9
    // enables it, so the comparison has no tolerance.
    const Case cases[] = {{0.1, 0.72, false}, {0.1, 0.5, true}, {0.3, 0.72, true}, {0.1 + 1e-9, 0.72, true}};
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            edited.texts[0].x = c.x;
            edited.texts[0].y = c.y;
        });
        EXPECT_EQ(panel->resetPositionButton()->isEnabled(), c.enabled);
    }
    // The click puts the block back at exactly (0.1, 0.72), which disables the button again.
    testing::clickMouse(panel->resetPositionButton(), panel->resetPositionButton()->rect().center());
    EXPECT_EQ(block().x, 0.1);
    EXPECT_EQ(block().y, 0.72);
    EXPECT_FALSE(panel->resetPositionButton()->isEnabled());
}

// --- The tab in the inspector column ----------------------------------------------------------

class TextTabTest : public InspectorTest {
protected:
    // Chooses the Text inspector before the column is built, so the column comes up on the Text
    // tab. With no text selected, it shows the empty state.
    TextTabTest() {
        model->selection().inspector.set(editor::Inspector::text);
        column = std::make_unique<InspectorColumn>(*model, state);
        column->show();
    }
    // Null whenever the column shows something other than the empty state, such as a TextPanel.
    TextEmptyState* emptyState() const { return qobject_cast<TextEmptyState*>(column->panel()); }

    // Declared before `column`, so it is destroyed after the column that is built with it.
    ContentViewState state;
    std::unique_ptr<InspectorColumn> column;
};

TEST_F(TextTabTest, AddTextAddsYourStoryAtThePlayheadAndShowsItsPanel) {
    ASSERT_NE(emptyState(), nullptr);
    // Puts the playhead at 5 s; the added block must start there.
    model->playback().seek(5, std::nullopt, false);
    QPushButton* add = emptyState()->addTextButton();
    EXPECT_EQ(add->text(), "Add Text");
    testing::clickMouse(add, add->rect().center());
    // Queued events run before the project and the column's panel are read.
    QCoreApplication::processEvents();

    // The fixture's three blocks plus the new one, which comes last in project order.
    ASSERT_EQ(project().texts.size(), 4u);
    const TextOverlay& added = project().texts.back();
    EXPECT_EQ(added.text, "Your story");
    EXPECT_DOUBLE_EQ(added.start, 5);
    EXPECT_EQ(model->selection().selectedTextID(), added.id);
    EXPECT_EQ(model->selection().inspector(), editor::Inspector::text);
    auto* panel = qobject_cast<TextPanel*>(column->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->textEditor()->toPlainText(), "Your story");

    // Removing the block returns the count to three and selects the last remaining block, "Block
    // 2", in a TextPanel.
    panel->removeButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(project().texts.size(), 3u);
    panel = qobject_cast<TextPanel*>(column->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->textEditor()->toPlainText(), "Block 2") << "the last block is selected instead";

    // Clearing the selection brings back the empty state.
    model->selection().selectedTextID.set(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_NE(emptyState(), nullptr) << "no block selected: the empty state again";
}

TEST_F(TextTabTest, TheAddMenuOffersPresetsAndCaptionsAndExportsOnlyOnceABlockIsACaption) {
    QToolButton* more = emptyState()->addMenuButton();
    EXPECT_EQ(more->toolTip(), "Add a preset text style or import captions");
    QMenu* menu = more->menu();
    // The five presets, a separator, then three caption commands.
    EXPECT_EQ(titles(menu),
              QStringList({"Title", "Subtitle", "Caption", "Lower Third", "Quote", "—",
                           "Create Automatic Captions…", "Import SRT Captions…", "Export Captions as SRT…"}));
    QAction* exportSRT = item(menu, "Export Captions as SRT…");
    // Export stays disabled while no block is a caption. Marking the third block as one enables
    // the same action without reopening the menu.
    EXPECT_FALSE(exportSRT->isEnabled());
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.texts[2].isCaption = true; });
    EXPECT_TRUE(exportSRT->isEnabled());

    // The added block is compared with a TextOverlay carrying the same preset, and the column
    // switches to its TextPanel.
    item(menu, "Quote")->trigger();
    QCoreApplication::processEvents();
    TextOverlay quote;
    quote.apply(TextStylePreset::quote);
    ASSERT_EQ(project().texts.size(), 4u);
    EXPECT_EQ(project().texts.back().fontSize, quote.fontSize);
    EXPECT_NE(qobject_cast<TextPanel*>(column->panel()), nullptr);
}

} // namespace
} // namespace norvo::ui::test
