// The Scene tab with several scenes: the header and the remove button count
// them, every control shows the primary scene and writes all selected scenes
// (a scale drag is one undo step), the colour look, the framing reset, the
// footer, and the rows left without a primary scene.

#include "ui/inspector/MultiScenePanel.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "PanelItems.h"
#include "ui/widgets/PercentText.h"

#include <QComboBox>
#include <QMenu>

namespace norvo::ui::test {
namespace {

class MultiScenePanelTest : public InspectorTest {
protected:
    // Four scenes of scale 1, 2, 1.5 and 1; the second and third flipped.
    MultiScenePanelTest() {
        // The scales are chosen so the primary scene's reading tells the scenes apart: scene 0
        // reads 100%, scene 1 reads 200% and scene 2 reads 150%. Scenes 1 and 2 are flipped so
        // that the toggle's state depends on which scene is primary.
        FramblyProject four = threeOfEach();
        four.scenes.push_back(editor::test::video(2));
        const double scales[] = {1, 2, 1.5, 1};
        for (std::size_t i = 0; i < four.scenes.size(); ++i) {
            four.scenes[i].scale = scales[i];
            four.scenes[i].flippedHorizontally = i == 1 || i == 2;
        }
        open(four);
    }
    // Shows the panel with the scenes at `indices` selected, the first primary.
    MultiScenePanel* show(std::vector<std::size_t> indices, bool primary = true) {
        std::set<Uuid> ids;
        for (std::size_t index : indices)
            ids.insert(scene(index).id);
        // The selection is written before the panel is built, so the panel starts from it. With
        // `primary` false the selection holds the scenes but no primary, which is the rowless case
        // tested last.
        model->selection().writeSceneSelection(ids,
                                               primary ? std::optional(scene(indices[0]).id) : std::nullopt);
        // Reassigning the unique_ptr destroys any earlier window, so each call shows a fresh panel
        // and `panel` points only at the newest one.
        window = std::make_unique<ControlWindow>();
        panel = window->place(new MultiScenePanel(*model));
        return panel;
    }
    const Scene& scene(std::size_t index) const { return project().scenes[index]; }

    std::unique_ptr<ControlWindow> window;
    MultiScenePanel* panel = nullptr;
};

// With scenes 0 and 1 selected and scene 0 primary, the header and the remove button both count 2.
TEST_F(MultiScenePanelTest, ItShowsTheCountThePrimarySceneAndEveryRowInOrder) {
    show({0, 1});
    const QStringList expected = {"header 2 Scenes",
                                  "text Changes here apply to every selected scene.",
                                  "row Framing",
                                  "row Scale",
                                  "slider Scale",
                                  "rotation",
                                  "toggle Flip horizontal",
                                  "toggle Flip vertical",
                                  "divider",
                                  "header Image adjustments",
                                  "menu Apply Color Preset",
                                  "divider",
                                  "header Transition in",
                                  "row Style",
                                  "button Reset Framing",
                                  "button Duplicate",
                                  "button Remove 2 Scenes"};
    EXPECT_EQ(shownItems(panel), expected);
    // Scene 0 has scale 1, so the row reads 100%.
    EXPECT_EQ(panel->scaleRow()->valueLabel()->text(), "100%");
    QStringList styles;
    for (int i = 0; i < panel->transitionPicker()->count(); ++i)
        styles << panel->transitionPicker()->itemText(i);
    EXPECT_EQ(styles, QStringList({"Cut", "Dissolve", "Fade through background", "Push left", "Push right",
                                   "Slide up", "Wipe"}));

    // Another primary scene: the rows show its values.
    model->selection().writeSceneSelection({scene(0).id, scene(1).id}, scene(1).id);
    // The panel is not rebuilt here, yet the reading follows the new primary: scene 1's scale of 2
    // reads 200%. Its flipped state checks the toggle.
    EXPECT_EQ(panel->scaleRow()->valueLabel()->text(), "200%");
    EXPECT_TRUE(panel->flipHorizontalToggle()->isChecked());
}

// A drag writes every selected scene live while the mouse moves, but commits only one undo step
// when the button is released.
TEST_F(MultiScenePanelTest, AScaleDragWritesEverySelectedSceneAsOneUndoStep) {
    show({0, 1});
    DoubleSlider* slider = panel->scaleSlider();
    // Drags from 100% until the slider stands at 150%.
    QPoint held = handleCentre(slider);
    testing::pressMouse(slider, held, Qt::LeftButton);
    // The loop stops at 150% or at the slider's right edge, so it ends even if the slider never
    // reaches 1.5.
    while (slider->doubleValue() < 1.5 && held.x() < slider->width()) {
        held += QPoint(1, 0);
        testing::moveMouse(slider, held, Qt::LeftButton);
        // No step is recorded mid-drag, although both selected scenes already hold the slider's
        // value.
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_DOUBLE_EQ(scene(0).scale, slider->doubleValue());
        EXPECT_DOUBLE_EQ(scene(1).scale, slider->doubleValue());
    }
    releaseHandle(slider, held);
    // Pixel moves land on values of about a percent, so the end value is only near 1.5.
    EXPECT_NEAR(scene(0).scale, 1.5, 0.02);
    EXPECT_DOUBLE_EQ(scene(1).scale, scene(0).scale);
    // Scene 2 is not selected; it keeps its own 1.5 exactly, and scene 3 keeps 1.
    EXPECT_EQ(scene(2).scale, 1.5);
    EXPECT_EQ(scene(3).scale, 1);
    EXPECT_EQ(undoSteps(), 1u);
    // The handle moves in steps of about a percent.
    EXPECT_EQ(panel->scaleRow()->valueLabel()->text(),
              wholePercent(scene(0).scale, window->window()->locale()));
}

// Each toggle, picker and preset writes every selected scene and nothing
// else, as one undo step.
TEST_F(MultiScenePanelTest, EachControlWritesEverySelectedSceneAsOneUndoStep) {
    // Scene 0 is primary and unflipped, so the toggle starts unchecked even though scenes 1 and 2
    // are flipped.
    show({0, 1, 2});
    EXPECT_FALSE(panel->flipHorizontalToggle()->isChecked());
    // The click writes the toggle's new checked state to each scene rather than inverting each
    // one, so the already flipped scenes 1 and 2 stay flipped.
    panel->flipHorizontalToggle()->click();
    for (std::size_t i : {0u, 1u, 2u})
        EXPECT_TRUE(scene(i).flippedHorizontally) << i;
    EXPECT_FALSE(scene(3).flippedHorizontally);
    EXPECT_EQ(undoSteps(), 1u);

    panel->flipVerticalToggle()->click();
    // Every selected scene ends at rotation 270, while scene 3 keeps 0.
    panel->rotationEditor()->button(0)->click();
    const int fit = panel->framingPicker()->findText("Fit with background color");
    // Emitting `activated` stands for a user pick. Setting the index in code would not emit that
    // signal, so the write would not happen.
    emit panel->framingPicker()->activated(fit);
    const int wipe = panel->transitionPicker()->findText("Wipe");
    emit panel->transitionPicker()->activated(wipe);
    for (std::size_t i : {0u, 1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(scene(i).flippedVertically);
        EXPECT_EQ(scene(i).rotation, 270);
        EXPECT_EQ(scene(i).fit, FitMode::fit);
        EXPECT_EQ(scene(i).transition, TransitionKind::wipe);
    }
    EXPECT_EQ(scene(3).rotation, 0);
    EXPECT_EQ(scene(3).transition, TransitionKind::cut);
    // Five steps: one each for the two flips, the rotation, the framing and the transition.
    EXPECT_EQ(undoSteps(), 5u);
    EXPECT_EQ(panel->framingPicker()->currentText(), "Fit with background color");

    QMenu* looks = panel->colorPresetButton()->menu();
    QStringList titles;
    for (QAction* action : looks->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"Original", "Vivid", "Warm", "Cool", "Cinematic", "Monochrome"}));
    // The sixth entry is Monochrome, which sets saturation to -1 on the selected scenes only.
    looks->actions()[5]->trigger();
    for (std::size_t i : {0u, 1u, 2u})
        EXPECT_EQ(scene(i).adjustments.saturation, -1) << i;
    EXPECT_NE(scene(3).adjustments.saturation, -1);
    EXPECT_EQ(undoSteps(), 6u);

    // Reset Framing puts scale 1, no horizontal flip and rotation 0 back on each selected scene in
    // one step, including the scenes that started flipped.
    panel->resetFramingButton()->click();
    for (std::size_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(scene(i).scale, 1) << i;
        EXPECT_FALSE(scene(i).flippedHorizontally) << i;
        EXPECT_EQ(scene(i).rotation, 0) << i;
    }
    EXPECT_EQ(undoSteps(), 7u);
}

TEST_F(MultiScenePanelTest, TheFooterDuplicatesOrRemovesEverySelectedScene) {
    show({0, 1, 2, 3});
    EXPECT_EQ(panel->titleLabel()->text(), "4 Scenes");
    EXPECT_EQ(panel->removeButton()->text(), "Remove 4 Scenes");
    // Duplicating all four selected scenes gives eight, as one undo step.
    panel->duplicateButton()->click();
    EXPECT_EQ(project().scenes.size(), 8u);
    EXPECT_EQ(undoSteps(), 1u);

    model->undo();
    // After the undo, the panel is shown again with all four selected before the remove is tried.
    show({0, 1, 2, 3});
    panel->removeButton()->click();
    EXPECT_TRUE(project().scenes.empty());
}

TEST_F(MultiScenePanelTest, WithoutAPrimarySceneOnlyTheHeaderItsNoteResetAndTheFooterShow) {
    // Scenes 0 and 2 are selected with no primary, so only the items that do not need one are
    // listed.
    show({0, 2}, false);
    const QStringList expected = {"header 2 Scenes", "text Changes here apply to every selected scene.",
                                  "button Reset Framing", "button Duplicate", "button Remove 2 Scenes"};
    EXPECT_EQ(shownItems(panel), expected);

    // A primary scene brings the rows back.
    model->selection().writeSceneSelection({scene(0).id, scene(2).id}, scene(2).id);
    EXPECT_TRUE(panel->primaryRows()->isVisibleTo(panel));
    // Scene 2 has scale 1.5, so it reads 150% once it is primary.
    EXPECT_EQ(panel->scaleRow()->valueLabel()->text(), "150%");
}

} // namespace
} // namespace norvo::ui::test
