// The panels' refresh rule: a panel is built once per element and kept while
// the model changes under it; toggles and pickers refresh without writing.

#include "ui/inspector/PanelSlot.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "editor/EditableDocument.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/widgets/DoubleSlider.h"

#include <QCheckBox>
#include <QPointer>

namespace norvo::ui::test {
namespace {

// A scene panel of one volume slider, keyed by the primary selected scene.
class PanelSlotTest : public InspectorTest {
protected:
    // Selects the first scene before the slot exists, so the build that runs while the slot is
    // constructed is for scene 0, and every test starts from one build.
    PanelSlotTest() {
        model->selection().setSceneSelection({project().scenes[0].id}, project().scenes[0].id);
        // The key is the primary selected scene's id as text, or an empty string when there is
        // none; the first test shows that a project edit leaving this text unchanged keeps the
        // same panel.
        const auto key = [this] {
            const std::optional<Uuid> id = model->selection().selectedSceneID();
            return QString::fromStdString(id ? id->toString() : std::string());
        };
        // Each call is counted in `builds` and makes a new slider bound to the volume of the
        // selected scene's index, falling back to index 0 when no index is selected.
        const auto build = [this]() -> QWidget* {
            ++builds;
            const std::optional<std::size_t> index = model->selection().selectedSceneIndex();
            return new DoubleSlider(bindings().elementBinding(index.value_or(0), editor::SceneFields::volume),
                                    0, 1);
        };
        // The slot listens to two signals: project edits and changes of the primary scene id.
        slot = window.place(new PanelSlot(
            key, build, {&model->document().project.signal(), &model->selection().selectedSceneID.signal()}));
    }
    // The static_cast holds because `build` only ever returns a DoubleSlider.
    DoubleSlider* slider() const { return static_cast<DoubleSlider*>(slot->panel()); }

    ControlWindow window;
    PanelSlot* slot = nullptr;
    int builds = 0;
};

TEST_F(PanelSlotTest, APanelIsKeptWhileItsElementStaysAndReplacedWhenItChanges) {
    // A QPointer turns null once the old slider is deleted, which the end of the test relies on.
    QPointer<DoubleSlider> first = slider();
    // Muting scene 0 fires the project signal, but the key stays the same, so the panel is kept
    // and not rebuilt.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].muted = true; });
    EXPECT_EQ(slider(), first);
    EXPECT_EQ(builds, 1);

    // Selecting the third scene changes the key, so the slot builds a second slider, bound to
    // scene index 2.
    model->selection().setSceneSelection({project().scenes[2].id}, project().scenes[2].id);
    EXPECT_NE(slider(), first);
    EXPECT_EQ(builds, 2);
    EXPECT_DOUBLE_EQ(slider()->doubleValue(), 0.3);
    // The replaced panel is deleted later rather than at once, so posted events and deferred
    // deletes are run before checking that the QPointer went null.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Neither the direct edit nor the rebuild wrote through a binding, so the undo stack stays
    // empty.
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(PanelSlotTest, ADragSurvivesModelChangesAndEndsOnceWhenItsPanelIsReplaced) {
    DoubleSlider* held = slider();
    QPoint at = handleCentre(held);
    // Presses on the handle, then makes ten one-pixel moves; each move writes the model, but the
    // key is unchanged, so the held slider is never replaced during the drag.
    testing::pressMouse(held, at, Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        at += QPoint(1, 0);
        testing::moveMouse(held, at, Qt::LeftButton);
        EXPECT_EQ(slider(), held);
    }
    EXPECT_EQ(builds, 1);
    // While the button is held, a drag has made no undo step yet.
    EXPECT_EQ(undoSteps(), 0u);

    // Changing the selection in the middle of the drag replaces the panel; deleting the old slider
    // is expected to end its drag as exactly one undo step.
    model->selection().setSceneSelection({project().scenes[1].id}, project().scenes[1].id);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(undoSteps(), 1u);
    // The committed volume lands on scene 0, which the dragged slider was bound to, and not on the
    // newly selected scene.
    EXPECT_GT(project().scenes[0].volume, 0.1);
}

TEST_F(InspectorTest, TogglesAndPickersWriteOnlyWhatTheUserChooses) {
    ControlWindow window;
    auto* muted = window.place(new QCheckBox("Mute"));
    bindToggle(muted, bindings().elementBinding(0, editor::SceneFields::muted));
    auto* fit = window.place(new QComboBox);
    fit->addItems({"Fill", "Fit with background color"});
    // Combo indices map in order onto the given modes: index 0 is fill and index 1 is fit.
    bindChoice(fit, bindings().elementBinding(0, editor::SceneFields::fit), {FitMode::fill, FitMode::fit});

    // From elsewhere: shown, not written.
    FramblyProject changed = project();
    changed.scenes[0].muted = true;
    changed.scenes[0].fit = FitMode::fit;
    // Opening a changed project is a change from outside: both widgets show it but write nothing
    // back, so there is no undo step and the document stays clean.
    open(changed);
    EXPECT_TRUE(muted->isChecked());
    EXPECT_EQ(fit->currentIndex(), 1);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());

    // Clicks near the box's left edge at mid-height, which unchecks it and writes false as the
    // first undo step.
    testing::clickMouse(muted, QPoint(8, muted->height() / 2));
    EXPECT_FALSE(project().scenes[0].muted);
    EXPECT_EQ(undoSteps(), 1u);
    ControlWindow::focus(fit);
    // The up key moves the picker from index 1 to index 0, which writes fill as the second step.
    QTest::keyClick(fit, Qt::Key_Up);
    EXPECT_EQ(project().scenes[0].fit, FitMode::fill);
    EXPECT_EQ(undoSteps(), 2u);
}

} // namespace
} // namespace norvo::ui::test
