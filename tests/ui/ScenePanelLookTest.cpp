// The scene panel's look and animation rows: the colour preset and the
// adjustment sliders with their reset, a photo's motion rows, the keyframe
// buttons, status and sliders, and when "Reset Framing" has work to do.

#include "PanelItems.h"
#include "ScenePanelFixture.h"
#include "editor/EditableDocument.h"
#include "ui/inspector/AdjustmentSlider.h"

#include <QMenu>

namespace norvo::ui::test {
namespace {

using ScenePanelLookTest = ScenePanelTest;

// Finds a preset by its exact menu text and returns nullptr if none matches, so callers check the
// result before triggering it.
QAction* look(const ScenePanel* panel, const QString& name) {
    for (QAction* action : panel->colorPresetButton()->menu()->actions())
        if (action->text() == name) return action;
    return nullptr;
}

TEST_F(ScenePanelLookTest, EveryAdjustmentDragOrArrowKeyIsOneUndoStepAndTurnsTheResetOn) {
    show();
    ASSERT_NE(look(panel, "Original"), nullptr);
    // "Original" puts every adjustment at neutral and leaves the reset with nothing to do; `steps`
    // then tracks the undo count from this point on.
    look(panel, "Original")->trigger();
    EXPECT_TRUE(scene().adjustments.isNeutral());
    EXPECT_FALSE(panel->resetAdjustmentsButton()->isEnabled());
    std::size_t steps = undoSteps();

    // Slider `i` of the panel belongs to row `i` of this table, and `field` is a member pointer
    // into VisualAdjustments.
    const auto& table = AdjustmentSlider::adjustments();
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].title);
        DoubleSlider* slider = panel->adjustmentSlider(i)->slider();
        // Drags the handle 6 px; on each movement the check confirms that no undo step has been
        // made yet.
        const QPoint held = dragHandle(slider, 6, [&] { EXPECT_EQ(undoSteps(), steps); });
        // Before release, the model already holds the slider's value: the drag writes live.
        EXPECT_DOUBLE_EQ(scene().adjustments.*table[i].field, slider->doubleValue());
        // Releasing the handle commits the drag as exactly one undo step and enables the reset.
        releaseHandle(slider, held);
        EXPECT_EQ(undoSteps(), ++steps);
        EXPECT_TRUE(panel->resetAdjustmentsButton()->isEnabled());

        // Reset is an undo step of its own and disables itself once everything is neutral again.
        panel->resetAdjustmentsButton()->click();
        EXPECT_TRUE(scene().adjustments.isNeutral());
        EXPECT_EQ(undoSteps(), ++steps);
        EXPECT_FALSE(panel->resetAdjustmentsButton()->isEnabled());

        // An arrow key is committed at once as one step; the value must end above the field's
        // lower limit.
        ControlWindow::focus(slider);
        QTest::keyClick(slider, Qt::Key_Right);
        EXPECT_GT(scene().adjustments.*table[i].field, VisualAdjustments::limits(table[i].field).lower)
            << "moved";
        EXPECT_EQ(undoSteps(), ++steps);
        // Resets again so the next slider starts from neutral; the step is counted without being
        // asserted.
        panel->resetAdjustmentsButton()->click();
        ++steps;
    }
    // Only the selected scene's look changed.
    EXPECT_EQ(scene(1).adjustments.exposure, 0.1);
}

// The menu lists the six presets in this order; "Warm" raises temperature above zero in one undo
// step.
TEST_F(ScenePanelLookTest, AColorPresetGivesItsLookAsOneUndoStep) {
    show();
    QStringList names;
    for (QAction* action : panel->colorPresetButton()->menu()->actions())
        names << action->text();
    EXPECT_EQ(names, QStringList({"Original", "Vivid", "Warm", "Cool", "Cinematic", "Monochrome"}));
    look(panel, "Warm")->trigger();
    EXPECT_GT(scene().adjustments.temperature, 0);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(panel->resetAdjustmentsButton()->isEnabled());
}

// Motion rows appear only for images, and the amount slider only when the motion is not none.
TEST_F(ScenePanelLookTest, OnlyAPhotoHasMotionRowsAndOnlyAMovingOneItsAmount) {
    struct Case {
        const char* name;
        MediaKind kind;
        PhotoMotion motion;
        bool rows, amount;
    };
    const Case cases[] = {
        {"video", MediaKind::video, PhotoMotion::zoomIn, false, false},
        {"still photo", MediaKind::image, PhotoMotion::none, true, false},
        {"moving photo", MediaKind::image, PhotoMotion::panLeft, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith([&](Scene& s) {
            s.kind = c.kind;
            s.photoMotion = c.motion;
        });
        show();
        // isVisibleTo(panel) checks the panel's own layout without depending on whether the window
        // is on screen.
        EXPECT_EQ(panel->photoMotionRows()->isVisibleTo(panel), c.rows);
        EXPECT_EQ(panel->motionAmountSlider()->isVisibleTo(panel), c.amount);
        // Destroys the window and panel before the next case opens another project.
        window.reset();
    }

    openWith([](Scene& s) { s.kind = MediaKind::image; });
    show();
    QStringList motions;
    for (int i = 0; i < panel->motionPicker()->count(); ++i)
        motions << panel->motionPicker()->itemText(i);
    EXPECT_EQ(motions, QStringList({"None", "Slow zoom in", "Slow zoom out", "Pan left", "Pan right"}));
    // `choose` emits activated as a user would; picking a motion shows the amount slider and makes
    // the first undo step.
    choose(panel->motionPicker(), "Slow zoom in");
    EXPECT_EQ(scene().photoMotion, PhotoMotion::zoomIn);
    EXPECT_TRUE(panel->motionAmountSlider()->isVisibleTo(panel));
    EXPECT_EQ(undoSteps(), 1u);

    // The label shows the amount as a whole percentage: 0.05 reads "5%" and 0.5 reads "50%"; these
    // direct edits add no undo step.
    for (const auto& row : {std::pair{0.05, "5%"}, std::pair{0.5, "50%"}}) {
        editableDocument(*model).project.edit(
            [&](FramblyProject& p) { p.scenes[0].motionAmount = row.first; });
        EXPECT_EQ(panel->motionAmountRow()->valueLabel()->text(), row.second);
    }
    // Dragging 10 px left lowers the amount below 0.5; no step is made while the handle is held,
    // and one is made on release.
    const QPoint held = dragHandle(panel->motionAmountSlider(), -10, [&] { EXPECT_EQ(undoSteps(), 1u); });
    releaseHandle(panel->motionAmountSlider(), held);
    EXPECT_LT(scene().motionAmount, 0.5);
    EXPECT_EQ(undoSteps(), 2u);
}

// The static status takes a count, a progress from 0 to 1 and a locale; zero keyframes gives
// instructions instead of a count.
TEST_F(ScenePanelLookTest, TheKeyframeStatusCountsKeyframesAndSaysWhereThePlayheadEdits) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ScenePanel::keyframeStatus(0, 0.4, english),
              "Add a keyframe, move the playhead, then reposition or resize the image.");
    EXPECT_EQ(ScenePanel::keyframeStatus(1, 0.25, english), "1 keyframe · editing at 25%");
    EXPECT_EQ(ScenePanel::keyframeStatus(3, 0.4, english), "3 keyframes · editing at 40%");

    // With no keyframes, the rows are hidden and there is nothing to remove.
    show();
    EXPECT_FALSE(panel->keyframeRows()->isVisibleTo(panel));
    EXPECT_FALSE(panel->removeNearestButton()->isEnabled());
    // The status reads 25%, so playhead 1 lies a quarter into the first scene.
    model->playback().playhead.set(1);
    panel->addKeyframeButton()->click();
    EXPECT_EQ(panel->keyframeStatusLabel()->text(), "1 keyframe · editing at 25%");
    EXPECT_TRUE(panel->keyframeRows()->isVisibleTo(panel));
    EXPECT_TRUE(panel->removeNearestButton()->isEnabled());
    // A second add at the same playhead keeps a single keyframe and makes no undo step, since the
    // count is still two after the next real add.
    panel->addKeyframeButton()->click();
    EXPECT_EQ(scene().transformKeyframes.size(), 1u);
    model->playback().playhead.set(3);
    panel->addKeyframeButton()->click();
    EXPECT_TRUE(panel->keyframeStatusLabel()->text().startsWith("2 keyframes"));
    EXPECT_EQ(undoSteps(), 2u);

    // Each click removes the keyframe nearest the playhead; after two clicks none are left, so the
    // rows hide and the button disables.
    panel->removeNearestButton()->click();
    panel->removeNearestButton()->click();
    EXPECT_TRUE(scene().transformKeyframes.empty());
    EXPECT_FALSE(panel->removeNearestButton()->isEnabled());
    EXPECT_FALSE(panel->keyframeRows()->isVisibleTo(panel));
}

// A first keyframe keeps what the canvas shows, but adds no turn of its own:
// the scene's rotation already turns it.
TEST_F(ScenePanelLookTest, TheFirstKeyframeStoresTheShownFramingAndNoRotation) {
    openWith([](Scene& s) {
        s.rotation = 90;
        s.scale = 1.4;
        s.offsetX = 0.2;
        s.offsetY = -0.3;
        s.opacity = 0.7;
    });
    // Playhead 2 lies at progress 0.5 of the scene, where the new keyframe is placed.
    model->playback().playhead.set(2);
    show();
    // Captures the framing the canvas shows at that progress, before the keyframe exists.
    const VisualTransform shown = scene().visualTransform(0.5);
    panel->addKeyframeButton()->click();
    ASSERT_EQ(scene().transformKeyframes.size(), 1u);
    const TransformKeyframe& keyframe = scene().transformKeyframes[0];
    EXPECT_DOUBLE_EQ(keyframe.progress, 0.5);
    // The keyframe stores no rotation, and the scene keeps its own 90°, so the picture is not
    // turned twice.
    EXPECT_EQ(keyframe.rotation, 0);
    EXPECT_DOUBLE_EQ(keyframe.scale, shown.scale);
    EXPECT_DOUBLE_EQ(keyframe.x, shown.x);
    EXPECT_DOUBLE_EQ(keyframe.y, shown.y);
    EXPECT_DOUBLE_EQ(keyframe.opacity, shown.opacity);
    EXPECT_EQ(scene().rotation, 90);
    EXPECT_EQ(undoSteps(), 1u);
    // The rows show the stored keyframe: "0°" for rotation, and 0.7 shown as "70%" for opacity.
    EXPECT_EQ(panel->keyframeRotationRow()->valueLabel()->text(), "0°");
    EXPECT_EQ(panel->keyframeOpacityRow()->valueLabel()->text(), "70%");
}

TEST_F(ScenePanelLookTest, AKeyframeSliderDragWritesTheKeyframeAtThePlayheadAsOneUndoStep) {
    for (const bool rotation : {false, true}) {
        SCOPED_TRACE(rotation ? "rotation" : "opacity");
        openWith([](Scene& s) {
            // Two keyframes at the ends, both unturned and fully opaque, so the value at progress
            // 0.5 is 0 rotation and opacity 1 before the drag.
            s.transformKeyframes = {TransformKeyframe::make({.progress = 0, .rotation = 0, .opacity = 1}),
                                    TransformKeyframe::make({.progress = 1, .rotation = 0, .opacity = 1})};
        });
        model->playback().playhead.set(2);
        show();
        DoubleSlider* slider = rotation ? panel->keyframeRotationSlider() : panel->keyframeOpacitySlider();
        int movements = 0;
        // On every movement there is still no undo step, and the transform at the playhead equals
        // the slider's value to within 1e-9.
        const QPoint held = dragHandle(slider, -20, [&] {
            ++movements;
            EXPECT_EQ(undoSteps(), 0u);
            const VisualTransform now = scene().visualTransform(0.5);
            EXPECT_NEAR(rotation ? now.rotation : now.opacity, slider->doubleValue(), 1e-9) << movements;
        });
        releaseHandle(slider, held);
        EXPECT_EQ(undoSteps(), 1u);
        // The drag inserts a keyframe at progress 0.5, between the two end ones, at index 1.
        ASSERT_EQ(scene().transformKeyframes.size(), 3u);
        const TransformKeyframe& middle = scene().transformKeyframes[1];
        EXPECT_DOUBLE_EQ(middle.progress, 0.5);
        // The drag is to the left, so the value falls below the starting 0° or opacity 1; the
        // scene's own rotation and opacity are untouched.
        EXPECT_LT(rotation ? middle.rotation : middle.opacity, rotation ? 0 : 1);
        EXPECT_EQ(scene().rotation, 0);
        EXPECT_EQ(scene().opacity, 1);
        window.reset();
    }
}

TEST_F(ScenePanelLookTest, ResetFramingHasWorkOnlyWhenTheScenesOwnFramingIsChanged) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool enabled;
    };
    // Keyframes alone leave the reset disabled; a photo's slow zoom, or a scale, offset, rotation
    // or flip of the scene itself enables it.
    const Case cases[] = {
        {"untouched with keyframes",
         [](Scene& s) { s.transformKeyframes = {TransformKeyframe::make({.progress = 0.5, .scale = 3})}; },
         false},
        {"slow zoom in",
         [](Scene& s) {
             s.kind = MediaKind::image;
             s.photoMotion = PhotoMotion::zoomIn;
         },
         true},
        {"scaled", [](Scene& s) { s.scale = 1.2; }, true},
        {"moved", [](Scene& s) { s.offsetY = 0.1; }, true},
        {"turned", [](Scene& s) { s.rotation = 270; }, true},
        {"flipped", [](Scene& s) { s.flippedVertically = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith([&](Scene& s) {
            // Scale is set to 1 first, so only the case's change differs from default framing.
            s.scale = 1;
            c.change(s);
        });
        show();
        EXPECT_EQ(panel->resetFramingButton()->isEnabled(), c.enabled);
        if (c.enabled) {
            // Copies the keyframes so that the test can check the reset leaves them as they were.
            const std::vector<TransformKeyframe> keyframes = scene().transformKeyframes;
            panel->resetFramingButton()->click();
            EXPECT_TRUE(ScenePanel::hasDefaultFraming(scene()));
            EXPECT_EQ(scene().transformKeyframes, keyframes);
            EXPECT_EQ(undoSteps(), 1u);
            EXPECT_FALSE(panel->resetFramingButton()->isEnabled());
        }
        window.reset();
    }
}

} // namespace
} // namespace norvo::ui::test
