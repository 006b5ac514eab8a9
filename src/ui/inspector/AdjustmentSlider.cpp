/*
 * Pairs a ValueRow, which shows a binding's value as text, with a DoubleSlider that edits the same
 * binding. It also provides the table of nine colour adjustments as member pointers into
 * VisualAdjustments. The text is set by refresh, which runs at construction, on every change
 * signal from the binding's sources, and on a locale change.
 */
#include "ui/inspector/AdjustmentSlider.h"

#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/ValueRow.h"

#include <QEvent>
#include <QLocale>
#include <QVBoxLayout>

namespace norvo::ui {

const std::array<AdjustmentSlider::Adjustment, 9>& AdjustmentSlider::adjustments() {
    // QT_TR_NOOP marks the titles for translation without translating them here, so the table
    // holds the untranslated strings.
    static const std::array<Adjustment, 9> table{{
        {QT_TR_NOOP("Exposure"), &VisualAdjustments::exposure},
        {QT_TR_NOOP("Contrast"), &VisualAdjustments::contrast},
        {QT_TR_NOOP("Highlights"), &VisualAdjustments::highlights},
        {QT_TR_NOOP("Shadows"), &VisualAdjustments::shadows},
        {QT_TR_NOOP("Saturation"), &VisualAdjustments::saturation},
        {QT_TR_NOOP("Temperature"), &VisualAdjustments::temperature},
        {QT_TR_NOOP("Tint"), &VisualAdjustments::tint},
        {QT_TR_NOOP("Sharpness"), &VisualAdjustments::sharpness},
        {QT_TR_NOOP("Vignette"), &VisualAdjustments::vignette},
    }};
    return table;
}

AdjustmentSlider::AdjustmentSlider(const QString& title, Binding<double> binding, Limits limits,
                                   QWidget* parent)
    : QWidget(parent), binding_(binding) {
    row_ = new ValueRow(title, QString());
    // binding_ was initialised from this binding in the initializer list before this move. The row
    // reads the value through binding_, and the slider writes through its own binding.
    slider_ = new DoubleSlider(std::move(binding), limits.lower, limits.upper);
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
    // Always two fixed fraction digits: 0.25 shows as "0.25" and -1 as "-1.00".
    row_->setValueText(locale().toString(binding_.get(), 'f', 2));
}

void AdjustmentSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
