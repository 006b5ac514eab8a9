#include "ui/inspector/AdjustmentSlider.h"

#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/ValueRow.h"

#include <QEvent>
#include <QLocale>
#include <QVBoxLayout>

namespace norvo::ui {

const std::array<AdjustmentSlider::Adjustment, 9>& AdjustmentSlider::adjustments() {
    static const std::array<Adjustment, 9> table{{
        {QT_TR_NOOP("Exposure"), &VisualAdjustments::exposure, -2, 2},
        {QT_TR_NOOP("Contrast"), &VisualAdjustments::contrast, -1, 1},
        {QT_TR_NOOP("Highlights"), &VisualAdjustments::highlights, -1, 1},
        {QT_TR_NOOP("Shadows"), &VisualAdjustments::shadows, -1, 1},
        {QT_TR_NOOP("Saturation"), &VisualAdjustments::saturation, -1, 1},
        {QT_TR_NOOP("Temperature"), &VisualAdjustments::temperature, -1, 1},
        {QT_TR_NOOP("Tint"), &VisualAdjustments::tint, -1, 1},
        {QT_TR_NOOP("Sharpness"), &VisualAdjustments::sharpness, 0, 1},
        {QT_TR_NOOP("Vignette"), &VisualAdjustments::vignette, 0, 1},
    }};
    return table;
}

AdjustmentSlider::AdjustmentSlider(const QString& title, Binding<double> binding, double lower, double upper,
                                   QWidget* parent)
    : QWidget(parent), binding_(binding) {
    row_ = new ValueRow(title, QString());
    slider_ = new DoubleSlider(std::move(binding), lower, upper);
    slider_->setAccessibleName(title);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    stack->addWidget(row_);
    stack->addWidget(slider_);
    refresh();
    for (const editor::ChangeSignal* source : binding_.sources())
        connect(source, &editor::ChangeSignal::changed, this, &AdjustmentSlider::refresh);
}

void AdjustmentSlider::refresh() {
    row_->setValueText(locale().toString(binding_.get(), 'f', 2));
}

void AdjustmentSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
