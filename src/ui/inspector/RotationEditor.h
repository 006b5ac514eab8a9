#pragma once

#include "ui/widgets/Binding.h"

#include <QWidget>

class QToolButton;

namespace norvo::ui {

class DoubleSlider;
class EditableDegreesField;

// An angle from −180 to 180 degrees: a "Rotation" row with a degrees field,
// a slider in whole degrees, and three buttons that set −90, 0 and 90.
// Scenes and overlays pass their stored rotation through `rotationBinding`,
// which rounds to whole degrees; text blocks pass theirs as it is.
class RotationEditor final : public QWidget {
    Q_OBJECT
public:
    static constexpr double lower = -180;
    static constexpr double upper = 180;

    explicit RotationEditor(Binding<double> binding, QWidget* parent = nullptr);

    EditableDegreesField* field() const { return field_; }
    DoubleSlider* slider() const { return slider_; }
    // The buttons "−90°", "0°" and "+90°", in that order.
    QToolButton* button(int index) const { return buttons_[index]; }

private:
    EditableDegreesField* field_ = nullptr;
    DoubleSlider* slider_ = nullptr;
    QToolButton* buttons_[3] = {};
};

} // namespace norvo::ui
