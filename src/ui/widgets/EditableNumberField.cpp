#include "ui/widgets/EditableNumberField.h"

#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/SecondsInput.h"
#include "ui/widgets/ValueRow.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

namespace {

constexpr int spacing = 5;
constexpr QSize stepButtonSize(16, 11);

// Within the range; the upper bound wins should the range run backwards.
double limited(double value, double lower, double upper) {
    return std::min(std::max(value, lower), upper);
}

} // namespace

EditableNumberField::EditableNumberField(const Kind& kind, Binding<double> binding, double lower,
                                         double upper, QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)), lower_(lower), upper_(upper), step_(kind.step) {
    const QString title = tr(kind.title);

    textBox_ = new QLineEdit;
    textBox_->setObjectName(QStringLiteral("textBox"));
    textBox_->setAccessibleName(title);
    textBox_->setFixedWidth(kind.textWidth);
    textBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    textBox_->installEventFilter(this);
    connect(textBox_, &QLineEdit::returnPressed, this, &EditableNumberField::commit);

    unit_ = new QLabel(QString::fromUtf8(kind.unit));
    unit_->setObjectName(QStringLiteral("unit"));
    setSecondaryStyle(unit_);

    auto* stepper = new QWidget;
    stepper->setObjectName(QStringLiteral("stepper"));
    stepper->setAccessibleName(title);
    auto* arrows = new QVBoxLayout(stepper);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    stepUp_ = makeStepButton(Qt::UpArrow, QStringLiteral("stepUp"), 1);
    stepDown_ = makeStepButton(Qt::DownArrow, QStringLiteral("stepDown"), -1);
    arrows->addWidget(stepUp_);
    arrows->addWidget(stepDown_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(textBox_, 0, Qt::AlignVCenter);
    row->addWidget(unit_, 0, Qt::AlignVCenter);
    row->addWidget(stepper, 0, Qt::AlignVCenter);

    showStoredValue();
    for (const editor::ChangeSignal* source : binding_.sources())
        connect(source, &editor::ChangeSignal::changed, this, &EditableNumberField::refresh);
}

QToolButton* EditableNumberField::makeStepButton(Qt::ArrowType arrow, const QString& name, double direction) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFixedSize(stepButtonSize);
    button->setAccessibleName(textBox_->accessibleName());
    connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
    return button;
}

void EditableNumberField::setBounds(double lower, double upper) {
    lower_ = lower;
    upper_ = upper;
}

// A click on the stepper leaves the focus where it was: what was typed in the
// box counts first, and the box shows the stepped value even while focused.
void EditableNumberField::step(double direction) {
    commit();
    const double stored = binding_.get();
    const double from = std::isfinite(stored) ? stored : lower_;
    binding_.set(limited(from + direction * step_, lower_, upper_));
    showStoredValue();
}

void EditableNumberField::refresh() {
    if (!textBox_->hasFocus()) showStoredValue();
}

void EditableNumberField::showStoredValue() {
    textBox_->setText(SecondsInput::display(binding_.get(), locale()));
}

void EditableNumberField::commit() {
    if (!textBox_->isModified()) {
        showStoredValue();
        return;
    }
    const std::optional<double> entry = NumberEntry::parse(textBox_->text(), locale());
    if (entry) binding_.set(limited(*entry, lower_, upper_));
    showStoredValue();
}

// Focus loss is watched here rather than through the box's own signal, which
// also fires on Return and would commit twice. A menu opened over the box
// (its context menu) does not end the edit.
bool EditableNumberField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    return QWidget::eventFilter(watched, event);
}

void EditableNumberField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
