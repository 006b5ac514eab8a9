#pragma once

#include "core/project/VisualAdjustments.h"
#include "ui/widgets/Binding.h"

#include <QWidget>

#include <array>

namespace norvo::ui {

class DoubleSlider;
class ValueRow;

// A colour adjustment's title and value over its slider. The value shows two
// fraction digits in the slider's locale (0.25, −1.00) and follows every
// movement; the slider ends one edit per drag (`DoubleSlider`), so on a live
// binding a drag is one interactive commit.
class AdjustmentSlider final : public QWidget {
    Q_OBJECT
public:
    // One of the nine colour adjustments the panels offer; its limits are
    // `VisualAdjustments::limits(field)`.
    struct Adjustment {
        const char* title;
        double VisualAdjustments::*field;
    };
    static const std::array<Adjustment, 9>& adjustments();

    AdjustmentSlider(const QString& title, Binding<double> binding, Limits limits, QWidget* parent = nullptr);

    ValueRow* row() const { return row_; }
    DoubleSlider* slider() const { return slider_; }
    // Shows the stored value's text.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    Binding<double> binding_;
    ValueRow* row_ = nullptr;
    DoubleSlider* slider_ = nullptr;
};

} // namespace norvo::ui
