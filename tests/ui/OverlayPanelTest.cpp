// The Overlay tab: the panel's items in order, the layout and colour menus,
// the duration range, readings in the locale, one undo step per drag and per
// key without pausing playback, the looks and "Reset Adjustments", the relink
// banner of missing overlays only, the footer, and the empty state.

#include "ui/inspector/OverlayPanel.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "InspectorTabFixture.h"
#include "PanelProbes.h"
#include "editor/EditableDocument.h"
#include "editor/commands/playback/Transport.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/AdjustmentSlider.h"
#include "ui/inspector/LineLimitedLabel.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/SceneConnectionControl.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/ValueRow.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace norvo::ui::test {
namespace {

// Each call to show replaces both the window and the panel, and tests read the panel through this
// field, so it always holds the panel from the latest call.
class OverlayPanelTest : public InspectorTest {
protected:
    // Shows the panel of overlay `index` of the open project, selected.
    OverlayPanel* show(std::size_t index = 0,
                       const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        // The overlay is already the selection when the panel is built, and both the selected ID
        // and the index given to the panel come from the same overlay.
        model->selection().selectOverlay(project().overlays[index].id);
        // The locale goes to the window, not to the panel. The German case of the locale test
        // relies on it reaching the panel's readings, where "0,00" replaces "0.00".
        window = std::make_unique<ControlWindow>(locale);
        panel = window->place(new OverlayPanel(*model, index));
        return panel;
    }
    // Opens `threeOfEach` with its first overlay changed by `change`.
    template <class Change> void openWith(Change change) {
        // The change is made to a fresh project before it is opened. It is therefore part of the
        // opened document, and the undo counts in the tests below do not include it.
        FramblyProject edited = threeOfEach();
        change(edited.overlays[0]);
        open(edited);
    }
    // This reads through project() on every call, so after an edit or an undo it returns the
    // current overlay.
    const VisualOverlay& overlay(std::size_t index = 0) const { return project().overlays[index]; }

    std::unique_ptr<ControlWindow> window;
    OverlayPanel* panel = nullptr;
};

// This names one direct child of the panel's layout. The checks run in order and the first match
// wins, so the generic QPushButton and QLabel checks sit after the panel's own widget types. A
// section header is found by its object name and reported by its accessible name. Anything unknown
// falls back to its class name.
QString describeOverlayPanelItem(QWidget* child) {
    if (auto* row = qobject_cast<ValueRow*>(child)) return "row " + row->titleLabel()->text();
    if (child->objectName() == "sectionHeader") return "header " + child->accessibleName();
    if (dynamic_cast<Divider*>(child) != nullptr) return "divider";
    if (qobject_cast<SceneConnectionControl*>(child) != nullptr) return "follow scene";
    if (auto* name = qobject_cast<LineLimitedLabel*>(child)) return "file " + name->text();
    if (qobject_cast<MissingMediaBanner*>(child) != nullptr) return "missing";
    if (qobject_cast<DoubleSlider*>(child) != nullptr) return "slider";
    if (qobject_cast<RotationEditor*>(child) != nullptr) return "rotation";
    if (auto* adjustment = qobject_cast<AdjustmentSlider*>(child))
        return "adjustment " + adjustment->row()->titleLabel()->text();
    if (auto* button = qobject_cast<QPushButton*>(child))
        return (button->menu() != nullptr ? "menu " : "button ") + button->text();
    if (auto* label = qobject_cast<QLabel*>(child)) return "note " + label->text();
    // The footer is one widget holding several buttons. Their texts are joined in the order
    // findChildren returns them, which gives "footer Duplicate, Remove Overlay".
    if (child->objectName() == "footer") {
        QStringList buttons;
        for (auto* button : child->findChildren<QPushButton*>())
            buttons << button->text();
        return "footer " + buttons.join(", ");
    }
    return child->metaObject()->className();
}

// Hidden children are left out, so the missing banner appears in this list only while it is
// visible.
QStringList shownOverlayPanelItems(const QWidget* panel) {
    return panelItems(panel, describeOverlayPanelItem);
}

TEST_F(OverlayPanelTest, AllItemsInOrderWithTheExactMenuLabels) {
    // The expected "file logo & mark.png" shows two things: the label keeps only the last path
    // component, and the ampersand stays as plain text.
    openWith([](VisualOverlay& shown) { shown.scene.path = "/media/logo & mark.png"; });
    show();
    // This is the whole order of a panel with no banner. Any change to the panel's item order must
    // be matched here, item by item.
    const QStringList expected = {"header Visual overlay",
                                  "follow scene",
                                  "file logo & mark.png",
                                  "row Start",
                                  "row Duration",
                                  "menu Apply Layout",
                                  "divider",
                                  "header Transform",
                                  "row Framing",
                                  "row Scale",
                                  "slider",
                                  "row Horizontal",
                                  "slider",
                                  "row Vertical",
                                  "slider",
                                  "rotation",
                                  "row Opacity",
                                  "slider",
                                  "divider",
                                  "header Image adjustments",
                                  "note Adjust only this layer.",
                                  "menu Color Preset",
                                  "adjustment Exposure",
                                  "adjustment Contrast",
                                  "adjustment Highlights",
                                  "adjustment Shadows",
                                  "adjustment Saturation",
                                  "adjustment Temperature",
                                  "adjustment Tint",
                                  "adjustment Sharpness",
                                  "adjustment Vignette",
                                  "button Reset Adjustments",
                                  "footer Duplicate, Remove Overlay"};
    EXPECT_EQ(shownOverlayPanelItems(panel), expected);

    EXPECT_EQ(
        titles(panel->layoutMenu()),
        QStringList({"Full canvas", "Half size \u00B7 Left", "Half size \u00B7 Right", "Half size \u00B7 Top",
                     "Half size \u00B7 Bottom", "Picture in picture \u00B7 Top left",
                     "Picture in picture \u00B7 Top right", "Picture in picture \u00B7 Bottom left",
                     "Picture in picture \u00B7 Bottom right"}));
    EXPECT_EQ(panel->layoutButton()->toolTip(),
              "Place the overlay in a ready-made full, half-size or picture-in-picture layout");
    EXPECT_EQ(titles(panel->colorPresetMenu()),
              QStringList({"Original", "Vivid", "Warm", "Cool", "Cinematic", "Monochrome"}));
    QStringList framings;
    for (int i = 0; i < panel->framingPicker()->count(); ++i)
        framings << panel->framingPicker()->itemText(i);
    EXPECT_EQ(framings, QStringList({"Fill", "Fit with background color"}));

    // The bounds are compared exactly. Adjustment indices follow the shown order: 0 is Exposure, 6
    // is Tint and 8 is Vignette. The other tests rely on this too, with 0 as Exposure and 5 as
    // Temperature.
    const struct {
        DoubleSlider* slider;
        double lower, upper;
    } ranges[] = {{panel->scaleSlider(), 0.1, 4},
                  {panel->horizontalSlider(), -1, 1},
                  {panel->verticalSlider(), -1, 1},
                  {panel->opacitySlider(), 0, 1},
                  {panel->adjustmentSlider(0)->slider(), -2, 2},
                  {panel->adjustmentSlider(6)->slider(), -1, 1},
                  {panel->adjustmentSlider(8)->slider(), 0, 1}};
    for (const auto& range : ranges) {
        // The slider's accessible name tells which entry failed, since every pass of the loop
        // fails on the same line.
        SCOPED_TRACE(range.slider->accessibleName().toStdString());
        EXPECT_EQ(range.slider->lower(), range.lower);
        EXPECT_EQ(range.slider->upper(), range.upper);
    }
}

TEST_F(OverlayPanelTest, TheDurationRunsFromATenthToTheEndOfTheTimeline) {
    struct Case {
        double start;
        double upper;
    };
    // Five scenes of 4 s: a 20 s timeline.
    const Case cases[] = {{19.95, 0.1}, {5, 15}, {0, 20}, {19.85, 0.15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        FramblyProject twenty = threeOfEach();
        // Copying scenes 0 and 1 with fresh IDs makes five separate scenes, which gives the 20 s
        // timeline.
        twenty.scenes.push_back(twenty.scenes[0]);
        twenty.scenes.back().id = Uuid::random();
        twenty.scenes.push_back(twenty.scenes[1]);
        twenty.scenes.back().id = Uuid::random();
        twenty.overlays[0].start = c.start;
        twenty.overlays[0].duration = 0.1;
        open(twenty);
        // The panel is rebuilt in each round, so it reads the project that was just opened.
        show();
        EXPECT_EQ(panel->durationField()->lower(), 0.1);
        EXPECT_NEAR(panel->durationField()->upper(), c.upper, 1e-9);
        EXPECT_EQ(panel->startField()->upper(), 20);
    }

    // The range follows a start written through the panel.
    typeInto(panel->startField()->textBox(), "12");
    QTest::keyClick(panel->startField()->textBox(), Qt::Key_Return);
    EXPECT_EQ(overlay().start, 12);
    EXPECT_EQ(panel->durationField()->upper(), 8);
}

TEST_F(OverlayPanelTest, ALayoutSetsScaleAndOffsetsAndDropsTheKeyframes) {
    openWith([](VisualOverlay& shown) {
        shown.scene.transformKeyframes = {TransformKeyframe{}, TransformKeyframe{}};
        shown.scene.transformKeyframes[1].progress = 1;
    });
    show();
    // item returns null when no title matches, so the ASSERT stops the test before trigger is
    // called on a null pointer.
    QAction* topRight = item(panel->layoutMenu(), "Picture in picture \u00B7 Top right");
    ASSERT_NE(topRight, nullptr);
    topRight->trigger();

    // The expected numbers come from the preset itself rather than being fixed here. The two
    // keyframes set when the project was opened must be gone, and the whole change counts as one
    // undo step.
    const OverlayFraming expected = framing(OverlayLayoutPreset::pictureInPictureTopRight);
    EXPECT_EQ(overlay().scene.scale, expected.scale);
    EXPECT_EQ(overlay().scene.offsetX, expected.x);
    EXPECT_EQ(overlay().scene.offsetY, expected.y);
    EXPECT_TRUE(overlay().scene.transformKeyframes.empty());
    EXPECT_EQ(undoSteps(), 1u);
    // The scale row shows the whole percent of the preset scale, in the window's en-US locale.
    EXPECT_EQ(panel->scaleRow()->valueLabel()->text(),
              wholePercent(expected.scale, QLocale(QLocale::English, QLocale::UnitedStates)));
}

TEST_F(OverlayPanelTest, AScaleDragIsOneUndoStepWithoutPausingAndAnArrowKeyOneMore) {
    openWith([](VisualOverlay& shown) { shown.scene.scale = 1; });
    show();
    model->preview().previewNeedsRebuild.set(true);
    // Playback is started here, and it must still be running after both the drag and the release.
    editor::Transport(*model).togglePlayback();
    ASSERT_TRUE(model->playback().isPlaying());
    DoubleSlider* slider = panel->scaleSlider();
    EXPECT_EQ(panel->scaleRow()->valueLabel()->text(), "100%");

    // The drag moves right one pixel at a time until the scale reaches 2.5. The 400-move cap ends
    // the loop even if the slider never gets there. Each move checks that the row follows the live
    // value, so 1.234 would read "123%".
    QPoint at = handleCentre(slider);
    testing::pressMouse(slider, at, Qt::LeftButton);
    for (int moves = 0; overlay().scene.scale < 2.5 && moves < 400; ++moves) {
        at += QPoint(1, 0);
        testing::moveMouse(slider, at, Qt::LeftButton);
        EXPECT_EQ(panel->scaleRow()->valueLabel()->text(),
                  QString::number(std::nearbyint(overlay().scene.scale * 100)) + "%");
    }
    EXPECT_GE(overlay().scene.scale, 2.5);
    // Together with the check above, this bounds how far a one-pixel move can overshoot 2.5: by
    // less than 0.05.
    EXPECT_LT(overlay().scene.scale, 2.55);
    // While the button is held, values are written with no undo step. The release then commits the
    // whole drag as exactly one step.
    EXPECT_EQ(undoSteps(), 0u) << "live while dragging";
    EXPECT_TRUE(model->playback().isPlaying()) << "the overlay's sliders do not pause playback";
    testing::releaseMouse(slider, at, Qt::LeftButton);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->playback().isPlaying());

    // The slider needs focus for the arrow key to reach it. The key adds a second step of its own,
    // and two undos bring the scale back to 1.
    ControlWindow::focus(slider);
    const double dragged = overlay().scene.scale;
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_GT(overlay().scene.scale, dragged);
    EXPECT_EQ(undoSteps(), 2u);
    model->undo();
    model->undo();
    EXPECT_EQ(overlay().scene.scale, 1);
}

TEST_F(OverlayPanelTest, ReadingsArePercentagesInTheLocale) {
    struct Case {
        double scale, offsetX, offsetY, opacity;
        const char *scaleText, *horizontal, *vertical, *opacityText;
    };
    // Readings round to whole percents and keep their sign. For example, 0.755 gives "76%", 0.004
    // gives "0%", 0.333 gives "33%" and -0.5 gives "-50%". A NaN offset reads "0%".
    const Case cases[] = {
        {1, -0.5, 0.004, 0.755, "100%", "-50%", "0%", "76%"},
        {0.1, 1, -1, 0, "10%", "100%", "-100%", "0%"},
        {4, 0.333, std::numeric_limits<double>::quiet_NaN(), 1, "400%", "33%", "0%", "100%"},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleText);
        // The document is edited directly, not through the panel, so the readings must follow
        // changes made elsewhere.
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            Scene& scene = edited.overlays[0].scene;
            scene.scale = c.scale;
            scene.offsetX = c.offsetX;
            scene.offsetY = c.offsetY;
            scene.opacity = c.opacity;
        });
        EXPECT_EQ(panel->scaleRow()->valueLabel()->text(), c.scaleText);
        EXPECT_EQ(panel->horizontalRow()->valueLabel()->text(), c.horizontal);
        EXPECT_EQ(panel->verticalRow()->valueLabel()->text(), c.vertical);
        EXPECT_EQ(panel->opacityRow()->valueLabel()->text(), c.opacityText);
    }

    // A fresh panel is built in a German-locale window. Opacity is still 1 from the last case, so
    // it reads as the locale's 100 followed by its percent sign. Adjustment values show two
    // decimals with a comma.
    show(0, QLocale(QLocale::German, QLocale::Germany));
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(panel->opacityRow()->valueLabel()->text(), german.toString(100) + german.percent());
    EXPECT_EQ(panel->adjustmentSlider(0)->row()->valueLabel()->text(), "0,00");
}

TEST_F(OverlayPanelTest, LooksCommitAtOnceAndResetIsOffOnlyForNeutralAdjustments) {
    show();
    struct Case {
        const char* name;
        double VisualAdjustments::*field;
        double value;
        bool enabled;
    };
    // Reset is enabled when any field differs from neutral. 1e-12 counts as a difference. -0.0
    // compares equal to 0 and so does not count. NaN compares unequal to everything and so counts.
    const Case cases[] = {
        {"all zero", &VisualAdjustments::exposure, 0, false},
        {"a tiny exposure", &VisualAdjustments::exposure, 1e-12, true},
        {"a negative zero", &VisualAdjustments::tint, -0.0, false},
        {"the vignette", &VisualAdjustments::vignette, 0.3, true},
        {"not a number", &VisualAdjustments::contrast, std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from neutral, so only one field differs at a time.
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            edited.overlays[0].scene.adjustments = VisualAdjustments::neutral();
            edited.overlays[0].scene.adjustments.*c.field = c.value;
        });
        EXPECT_EQ(panel->resetAdjustmentsButton()->isEnabled(), c.enabled);
    }
    // Reopening the project starts the undo counts below from zero.
    open(threeOfEach());
    show();

    // A preset commits at once as one step and changes only this overlay, so scene 0 keeps an
    // exposure of 0. The Temperature reading shows the preset's value with two decimals.
    item(panel->colorPresetMenu(), "Warm")->trigger();
    EXPECT_EQ(overlay().scene.adjustments, adjustments(ColorPreset::warm));
    EXPECT_EQ(project().scenes[0].adjustments.exposure, 0) << "only this layer";
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(panel->resetAdjustmentsButton()->isEnabled());
    EXPECT_EQ(panel->adjustmentSlider(5)->row()->valueLabel()->text(),
              QLocale(QLocale::English, QLocale::UnitedStates)
                  .toString(adjustments(ColorPreset::warm).temperature, 'f', 2));

    item(panel->colorPresetMenu(), "Original")->trigger();
    EXPECT_TRUE(overlay().scene.adjustments.isNeutral());
    EXPECT_FALSE(panel->resetAdjustmentsButton()->isEnabled());
    EXPECT_EQ(undoSteps(), 2u);

    // Cinematic and Reset are one step each, so the count goes from 2 to 4, and Reset brings the
    // values back to neutral.
    item(panel->colorPresetMenu(), "Cinematic")->trigger();
    panel->resetAdjustmentsButton()->click();
    EXPECT_TRUE(overlay().scene.adjustments.isNeutral());
    EXPECT_EQ(undoSteps(), 4u);
}

TEST_F(OverlayPanelTest, AnAdjustmentKeyStepWritesThisOverlayOnly) {
    // The middle overlay is used so that a write to the wrong index would show up in either
    // neighbour.
    show(1);
    DoubleSlider* exposure = panel->adjustmentSlider(0)->slider();
    ControlWindow::focus(exposure);
    QTest::keyClick(exposure, Qt::Key_Right);
    EXPECT_GT(overlay(1).scene.adjustments.exposure, 0);
    EXPECT_EQ(overlay(0).scene.adjustments.exposure, 0);
    EXPECT_EQ(overlay(2).scene.adjustments.exposure, 0);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(panel->resetAdjustmentsButton()->isEnabled());
}

TEST_F(OverlayPanelTest, TheMissingBannerShowsOnlyForAMissingOverlayAndFollowsTheCheck) {
    // Only overlay 1 is marked missing, so overlay 0 must keep its banner hidden.
    model->missingMedia().missingOverlayIDs.set({project().overlays[1].id});
    show(0);
    EXPECT_TRUE(panel->missingBanner()->isHidden());
    show(1);
    ASSERT_FALSE(panel->missingBanner()->isHidden());
    EXPECT_EQ(panel->missingBanner()->messageLabel()->text(), "Overlay source is missing");
    // The banner is visible now, so it is listed as "missing" at index 3, between the file name
    // and Start.
    const QStringList items = shownOverlayPanelItems(panel);
    ASSERT_GE(items.size(), 5);
    EXPECT_TRUE(items[2].startsWith("file "));
    EXPECT_EQ(items[3], "missing");
    EXPECT_EQ(items[4], "row Start") << "the banner stands between the file name and the start";

    // The relink click uses up the queued empty answer and records one folder request with its
    // title.
    environment.panels->folderAnswers.push_back(std::nullopt);
    panel->missingBanner()->relinkButton()->click();
    ASSERT_EQ(environment.panels->folderRequests.size(), 1u);
    EXPECT_EQ(environment.panels->folderRequests[0].title, "Relink Missing Media");

    // Emptying the set must hide the banner on the panel already shown, without building a new
    // panel.
    model->missingMedia().missingOverlayIDs.set({});
    EXPECT_TRUE(panel->missingBanner()->isHidden());
}

// --- The tab in the inspector column ----------------------------------------------------------

using OverlayTabTest = InspectorTabTest<editor::Inspector::overlay, OverlayPanel>;

// The empty state's button asks for a file to open, and its answer is the empty list queued just
// before the click.
TEST_F(OverlayTabTest, TheEmptyStateOffersToAddAnOverlay) {
    ASSERT_NE(emptyState(), nullptr);
    EXPECT_EQ(emptyState()->titleLabel()->text(), "No overlay selected");
    EXPECT_EQ(emptyState()->noteLabel()->text(),
              "Layer B-roll, a logo or picture-in-picture above the main scene.");
    EXPECT_EQ(emptyState()->button()->text(), "Add Visual Overlay…");
    environment.panels->openAnswers.push_back({});
    emptyState()->button()->click();
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    EXPECT_EQ(environment.panels->openRequests[0].title, "Add Visual Overlay");
}

// Each processEvents call lets queued work run so the tab can swap or rebuild its panel before
// panel() is read.
TEST_F(OverlayTabTest, DuplicateAndRemoveActOnTheSelectedOverlay) {
    model->selection().selectOverlay(project().overlays[1].id);
    QCoreApplication::processEvents();
    ASSERT_NE(panel(), nullptr);
    panel()->duplicateButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(project().overlays.size(), 4u);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_NE(panel(), nullptr);

    // The duplicate takes the selection: its ID differs from overlay 1's and its opacity matches.
    // Remove then deletes the copy, not the original, and the selection moves to the last overlay.
    const std::optional<Uuid> copy = model->selection().selectedOverlayID();
    EXPECT_NE(copy, project().overlays[1].id);
    EXPECT_EQ(project().overlays[*model->selection().selectedOverlayIndex()].scene.opacity,
              project().overlays[1].scene.opacity);
    QPushButton* remove = panel()->removeButton();
    EXPECT_EQ(remove->text(), "Remove Overlay");
    remove->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(project().overlays.size(), 3u);
    EXPECT_EQ(std::count_if(project().overlays.begin(), project().overlays.end(),
                            [&](const VisualOverlay& overlay) { return overlay.id == copy; }),
              0);
    EXPECT_EQ(undoSteps(), 2u);
    ASSERT_NE(panel(), nullptr) << "the last overlay is selected instead";
    EXPECT_EQ(model->selection().selectedOverlayID(), project().overlays.back().id);

    // The first undo reverts the removal and brings the count back to 4. The second reverts the
    // duplicate and brings it to 3.
    model->undo();
    model->undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(project().overlays.size(), 3u);
}

TEST_F(OverlayTabTest, RemovingTheOnlyOverlayShowsTheEmptyState) {
    // resize(1) keeps only the first overlay. Removing that one leaves the list empty, and the tab
    // then shows its empty state instead of a panel.
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.overlays.resize(1); });
    model->selection().selectOverlay(project().overlays[0].id);
    QCoreApplication::processEvents();
    ASSERT_NE(panel(), nullptr);
    panel()->removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(project().overlays.empty());
    EXPECT_NE(emptyState(), nullptr);
}

} // namespace
} // namespace norvo::ui::test
