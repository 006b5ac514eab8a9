// The slider of the inspector: one undo step per drag on live and committed
// bindings while the project follows every movement, moves without a drag,
// refreshes that never write, and drags cut short.

#include "ui/widgets/DoubleSlider.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "editor/EditableDocument.h"
#include "editor/JobHandles.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/AdjustmentSlider.h"
#include "ui/widgets/ValueRow.h"

#include <QLabel>

#include <functional>

namespace norvo::ui::test {
namespace {

// Each test places DoubleSliders in its own ControlWindow. Placing inserts the slider into the
// window's layout, so it lives with the window unless a test deletes it.
class SliderTest : public InspectorTest {
protected:
    DoubleSlider* place(Binding<double> binding, double lower, double upper) {
        return window.place(new DoubleSlider(std::move(binding), lower, upper));
    }

    // Drags the handle to the right by one point per movement; `each` runs
    // after every movement. Returns where the mouse is held.
    QPoint drag(DoubleSlider* slider, int movements, const std::function<void()>& each = {}) {
        // Unlike dragHandle, this only moves right, one point per movement.
        QPoint at = handleCentre(slider);
        testing::pressMouse(slider, at, Qt::LeftButton);
        for (int i = 0; i < movements; ++i) {
            at += QPoint(1, 0);
            testing::moveMouse(slider, at, Qt::LeftButton);
            if (each) each();
        }
        return at;
    }
    void release(DoubleSlider* slider, QPoint at) { testing::releaseMouse(slider, at, Qt::LeftButton); }

    // Reads the scene from the current project, so every call sees the latest edit.
    const Scene& scene(std::size_t index) const { return project().scenes[index]; }

    ControlWindow window;
};

TEST_F(SliderTest, ADragOnALiveBindingFollowsEveryMovementAndCommitsOnceAtTheEnd) {
    const Binding<double> exposure =
        bindings().elementBinding(0, editor::SceneFields::adjustment(&VisualAdjustments::exposure));
    // Exposure ranges from −2 to 2, and its label starts at 0.00.
    auto* adjustment = window.place(new AdjustmentSlider("Exposure", exposure, {-2, 2}));
    DoubleSlider* slider = adjustment->slider();
    EXPECT_EQ(adjustment->row()->valueLabel()->text(), "0.00");

    int movements = 0;
    // After every movement, the project already holds the slider's value and the label shows it to
    // two decimals. Yet no undo step is taken and the document stays clean.
    const QPoint held = drag(slider, 20, [&] {
        ++movements;
        SCOPED_TRACE(movements);
        EXPECT_DOUBLE_EQ(scene(0).adjustments.exposure, slider->doubleValue());
        EXPECT_EQ(adjustment->row()->valueLabel()->text(), QString::number(slider->doubleValue(), 'f', 2));
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(model->document().isDirty());
    });
    EXPECT_GT(scene(0).adjustments.exposure, 0.1);
    // Each of the 20 movements raised the scene preview revision by one.
    EXPECT_EQ(model->preview().scenePreviewRevision(), 20);
    // The release makes the drag one undo step, marks the preview for rebuilding, and dirties the
    // document.
    release(slider, held);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->preview().previewNeedsRebuild());
    EXPECT_TRUE(model->document().isDirty());
}

TEST_F(SliderTest, ADragOnACommittedBindingWritesLiveAndCommitsOnceWithABuild) {
    DoubleSlider* slider = place(bindings().elementBinding(0, editor::SceneFields::volume), 0, 1);
    // Remembers the running preview build. No movement may replace it.
    const std::optional<editor::JobHandle> build = model->preview().previewTask();
    const QPoint held = drag(slider, 20, [&] {
        EXPECT_DOUBLE_EQ(scene(0).volume, slider->doubleValue());
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(model->preview().previewTask(), build);
    });
    EXPECT_GT(scene(0).volume, 0.12);
    release(slider, held);
    EXPECT_EQ(undoSteps(), 1u);
    // The release, and only the release, restarts the build.
    EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));

    // Undo returns the volume to 0.1, its value before the drag.
    model->undo();
    EXPECT_DOUBLE_EQ(scene(0).volume, 0.1);
}

TEST_F(SliderTest, ADragOverSeveralScenesIsOneUndoStep) {
    // Selects scenes 0 and 2, with scene 2 current. Scene 1 is left out.
    model->selection().setSceneSelection({scene(0).id, scene(2).id}, scene(2).id);
    DoubleSlider* slider = place(bindings().multiSceneBinding(editor::SceneFields::scale, 1), 0.25, 4);
    const QPoint held = drag(slider, 20, [&] {
        EXPECT_DOUBLE_EQ(scene(0).scale, slider->doubleValue());
        EXPECT_DOUBLE_EQ(scene(2).scale, slider->doubleValue());
        EXPECT_EQ(undoSteps(), 0u);
    });
    release(slider, held);
    EXPECT_EQ(undoSteps(), 1u);
    // The unselected scene keeps its scale of 1.1.
    EXPECT_DOUBLE_EQ(scene(1).scale, 1.1);
}

TEST_F(SliderTest, EachAdjustmentSliderReachesItsOwnRangeOnItsOwnField) {
    const std::vector<std::pair<const char*, std::pair<double, double>>> expected = {
        {"Exposure", {-2, 2}}, {"Contrast", {-1, 1}},   {"Highlights", {-1, 1}},
        {"Shadows", {-1, 1}},  {"Saturation", {-1, 1}}, {"Temperature", {-1, 1}},
        {"Tint", {-1, 1}},     {"Sharpness", {0, 1}},   {"Vignette", {0, 1}},
    };
    // The table must list the adjustments in the same order as AdjustmentSlider::adjustments().
    ASSERT_EQ(AdjustmentSlider::adjustments().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const AdjustmentSlider::Adjustment& adjustment = AdjustmentSlider::adjustments()[i];
        SCOPED_TRACE(adjustment.title);
        EXPECT_STREQ(adjustment.title, expected[i].first);
        auto* control = window.place(new AdjustmentSlider(
            adjustment.title, bindings().elementBinding(1, editor::SceneFields::adjustment(adjustment.field)),
            VisualAdjustments::limits(adjustment.field)));
        const VisualAdjustments before = scene(1).adjustments;
        ControlWindow::focus(control->slider());
        // End and Home drive the slider to its limits. Each key writes to the project at once.
        QTest::keyClick(control->slider(), Qt::Key_End);
        EXPECT_EQ(scene(1).adjustments.*adjustment.field, expected[i].second.second);
        QTest::keyClick(control->slider(), Qt::Key_Home);
        // Only the tested field may differ from before, so a slider bound to the wrong field fails
        // here.
        VisualAdjustments onlyThisOne = before;
        onlyThisOne.*adjustment.field = expected[i].second.first;
        EXPECT_EQ(scene(1).adjustments, onlyThisOne);
        EXPECT_EQ(control->row()->valueLabel()->text(), QString::number(expected[i].second.first, 'f', 2));
        // Deleting the control takes it out of the window before the next one is placed.
        delete control;
    }
}

TEST_F(SliderTest, AMoveWithoutADragCommitsAtOnce) {
    struct Move {
        const char* name;
        std::function<void(DoubleSlider*)> make;
    };
    const std::vector<Move> moves = {
        {"an arrow key", [](DoubleSlider* slider) { QTest::keyClick(slider, Qt::Key_Right); }},
        {"page up", [](DoubleSlider* slider) { QTest::keyClick(slider, Qt::Key_PageUp); }},
        {"a click on the groove",
         [](DoubleSlider* slider) {
             testing::clickMouse(slider, QPoint(slider->width() - 4, slider->height() / 2));
         }},
    };
    // Every move starts from this project, so the single undo step counted is the move's own.
    const FramblyProject start = project();
    DoubleSlider* live = place(
        bindings().elementBinding(1, editor::SceneFields::adjustment(&VisualAdjustments::exposure)), -2, 2);
    DoubleSlider* committed = place(bindings().elementBinding(1, editor::SceneFields::volume), 0, 1);
    for (const Move& move : moves) {
        for (DoubleSlider* slider : {live, committed}) {
            SCOPED_TRACE(std::string(move.name) + (slider == live ? ", live" : ", committed"));
            open(start);
            ControlWindow::focus(slider);
            move.make(slider);
            EXPECT_EQ(undoSteps(), 1u);
            EXPECT_TRUE(model->document().isDirty());
            // Only the exposure slider leaves the preview needing a rebuild.
            EXPECT_EQ(model->preview().previewNeedsRebuild(), slider == live);
        }
    }
    // The last move clicks near the groove's right end on the volume slider, which leaves the
    // volume above 0.2.
    EXPECT_GT(scene(1).volume, 0.2);
}

TEST_F(SliderTest, AModelChangeInTheMiddleOfADragNeitherMovesNorWritesTheSlider) {
    DoubleSlider* slider = place(bindings().elementBinding(0, editor::SceneFields::volume), 0, 1);
    QPoint held = drag(slider, 5);
    const int position = slider->sliderPosition();
    const double dragged = scene(0).volume;

    // An edit from elsewhere, of the same scene and even of the same value:
    // the handle stays under the mouse and nothing is written back.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].audioFadeIn = 0.5; });
    EXPECT_EQ(slider->sliderPosition(), position);
    EXPECT_EQ(scene(0).volume, dragged);
    // Even an outside write of the very value being dragged neither moves the handle nor is
    // overwritten: the project keeps 0.05 while the mouse stays down.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].volume = 0.05; });
    EXPECT_EQ(slider->sliderPosition(), position);
    EXPECT_EQ(scene(0).volume, 0.05);
    EXPECT_TRUE(slider->isSliderDown());

    // Five more movements and a release make one undo step. The outside fade-in edit survives, and
    // the volume ends at the slider's value.
    for (int i = 0; i < 5; ++i) {
        held += QPoint(1, 0);
        testing::moveMouse(slider, held, Qt::LeftButton);
    }
    release(slider, held);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(scene(0).audioFadeIn, 0.5);
    EXPECT_DOUBLE_EQ(scene(0).volume, slider->doubleValue());
}

TEST_F(SliderTest, ANewRangeMovesTheHandleWithoutWriting) {
    FramblyProject loud = project();
    loud.scenes[0].volume = 0.8;
    open(loud);
    DoubleSlider* slider = place(bindings().elementBinding(0, editor::SceneFields::volume), 0, 1);
    // Narrowing the range to 0 to 0.5 pins the handle at its maximum, showing 0.5, while the
    // project keeps 0.8. Widening to 0 to 2 shows 0.8 again.
    slider->setBounds(0, 0.5);
    EXPECT_EQ(slider->sliderPosition(), slider->maximum());
    EXPECT_EQ(slider->doubleValue(), 0.5);
    slider->setBounds(0, 2);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.8);
    // Neither change of range wrote anything or made an undo step.
    EXPECT_EQ(project(), loud);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

TEST_F(SliderTest, ADragCutShortIsCommittedOnce) {
    struct Cut {
        const char* name;
        // Takes the pointer by reference, so the destroying cut can null it and the release below
        // is skipped.
        std::function<void(DoubleSlider*&)> make;
    };
    const std::vector<Cut> cuts = {
        {"hidden", [](DoubleSlider*& slider) { slider->hide(); }},
        {"disabled", [](DoubleSlider*& slider) { slider->setEnabled(false); }},
        {"destroyed",
         [](DoubleSlider*& slider) {
             delete slider;
             slider = nullptr;
         }},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        // Each cut starts from a fresh project, so the undo count is that cut's alone.
        open(threeOfEach());
        DoubleSlider* slider =
            place(bindings().elementBinding(0, editor::SceneFields::adjustment(&VisualAdjustments::exposure)),
                  -2, 2);
        const QPoint held = drag(slider, 6);
        cut.make(slider);
        // Lets any events from the cut be handled before the commit is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_GT(scene(0).adjustments.exposure, 0);
        EXPECT_TRUE(model->preview().previewNeedsRebuild());
        // If the slider survives, a late release must not add a second step.
        if (slider != nullptr) {
            release(slider, held);
            EXPECT_EQ(undoSteps(), 1u);
            delete slider;
        }
    }
}

} // namespace
} // namespace norvo::ui::test
