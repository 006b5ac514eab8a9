// The mouse wheel over the inspector scrolls the panel; a control under it
// changes its value only while it has keyboard focus.

#include "InspectorFixture.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/OverlayPanel.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace norvo::ui::test {
namespace {

class InspectorWheelTest : public InspectorTest {
protected:
    InspectorWheelTest() {
        model->selection().selectOverlay(project().overlays.front().id);
        column = std::make_unique<InspectorColumn>(*model, state);
        // Short enough for the overlay's panel to scroll.
        column->resize(InspectorColumn::columnWidth, 360);
        column->show();
        QCoreApplication::processEvents();
        panel = qobject_cast<OverlayPanel*>(column->panel());
    }

    QScrollBar* scrollBar() const { return column->panelArea()->verticalScrollBar(); }

    // One notch of the wheel, rolled towards the user, over the middle of
    // `widget`: offered to it, then, as the window system's events are, to
    // each parent in turn until one takes it.
    static void roll(QWidget* widget) {
        QPointF local = QRectF(widget->rect()).center();
        const QPointF global = widget->mapToGlobal(local);
        for (QWidget* receiver = widget; receiver != nullptr; receiver = receiver->parentWidget()) {
            QWheelEvent wheel(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(receiver, &wheel);
            if (wheel.isAccepted() || receiver->isWindow()) return;
            local += receiver->pos();
        }
    }

    ContentViewState state;
    std::unique_ptr<InspectorColumn> column;
    OverlayPanel* panel = nullptr;
};

TEST_F(InspectorWheelTest, WithoutFocusNoControlChangesAndThePanelScrolls) {
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(scrollBar()->maximum(), 0) << "the panel must scroll";
    // A spin box too, though the panels use none today: the rule covers it.
    auto* spinBox = new QDoubleSpinBox;
    spinBox->setRange(0, 10);
    spinBox->setValue(5);
    panel->layout()->addWidget(spinBox);
    spinBox->show();

    struct Case {
        const char* kind;
        QWidget* control;
        std::function<QString()> value;
    };
    const std::vector<Case> cases = {
        {"slider", panel->opacitySlider(),
         [this] { return QString::number(panel->opacitySlider()->value()); }},
        {"slider near the bottom", panel->scaleSlider(),
         [this] { return QString::number(panel->scaleSlider()->value()); }},
        {"pop-up menu", panel->framingPicker(), [this] { return panel->framingPicker()->currentText(); }},
        {"number field", panel->findChild<EditableNumberField*>()->textBox(),
         [this] { return panel->findChild<EditableNumberField*>()->textBox()->text(); }},
        {"spin box", spinBox, [spinBox] { return QString::number(spinBox->value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(c.control, nullptr);
        EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus) << "the wheel gives no focus";
        scrollBar()->setValue(0);
        const FramblyProject before = project();
        const QString shown = c.value();

        roll(c.control);
        QCoreApplication::processEvents();

        EXPECT_EQ(project(), before);
        EXPECT_EQ(c.value(), shown);
        EXPECT_GT(scrollBar()->value(), 0) << "the panel scrolled";
    }
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(InspectorWheelTest, AFocusedControlTakesTheWheelAndThePanelStays) {
    ASSERT_NE(panel, nullptr);
    column->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(column.get()));
    DoubleSlider* slider = panel->opacitySlider();
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    scrollBar()->setValue(0);
    const double opacity = project().overlays.front().scene.opacity;

    roll(slider);
    QCoreApplication::processEvents();

    EXPECT_NE(project().overlays.front().scene.opacity, opacity);
    EXPECT_EQ(scrollBar()->value(), 0);
}

} // namespace
} // namespace norvo::ui::test
