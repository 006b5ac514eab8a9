/*
 * Builds the rotation editor around one binding, copied into a degrees field, a slider and three
 * preset buttons, so all of them read and write the same value. The layout stacks the labelled
 * field row, the slider and a button row that a trailing stretch pushes to the left. `lower` and
 * `upper` bound both the field and the slider.
 */
#include "ui/inspector/RotationEditor.h"

#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/ValueRow.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

// The smaller controls of a compact row.
void makeSmall(QWidget* control) {
    QFont font = control->font();
    // Shrinks the control's current point size to 85%; for example, 13 pt becomes 11.05 pt.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    control->setFont(font);
}

} // namespace

RotationEditor::RotationEditor(Binding<double> binding, QWidget* parent) : QWidget(parent) {
    field_ = new EditableDegreesField(binding, lower, upper);
    slider_ = new DoubleSlider(binding, lower, upper, 1);
    slider_->setAccessibleName(tr("Rotation"));

    struct Preset {
        QString title;
        double angle;
    };
    const Preset presets[3] = {
        {QStringLiteral("\u221290°"), -90}, // U+2212, the minus sign
        {QStringLiteral("0°"), 0},
        {QStringLiteral("+90°"), 90},
    };
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    // The loop runs over the three presets in array order, so `buttons_[0]` is the −90° button.
    for (int index = 0; index < 3; ++index) {
        auto* button = new QToolButton;
        button->setText(presets[index].title);
        makeSmall(button);
        // Each lambda holds its own copy of the binding and its preset's angle, so a click sets
        // exactly that angle, with no range check here.
        connect(button, &QToolButton::clicked, this,
                [binding, angle = presets[index].angle] { binding.set(angle); });
        buttons->addWidget(button);
        buttons_[index] = button;
    }
    // The trailing stretch keeps the three buttons at their natural width, packed to the left.
    buttons->addStretch(1);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(new ValueRow(tr("Rotation"), field_));
    stack->addWidget(slider_);
    stack->addLayout(buttons);
}

} // namespace norvo::ui
