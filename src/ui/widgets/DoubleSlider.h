#pragma once

#include "ui/widgets/Binding.h"

#include <QSlider>

namespace norvo::ui {

// A horizontal slider over a range of real numbers, attached to a binding.
//
// A drag writes every movement through the binding (the project and the
// canvas follow it) and ends the edit once, when the slider is let go: one
// drag is one undo step, on a live binding as on a committed one. A move
// without a drag (arrow keys, the wheel, a click on the groove) ends at once,
// since no release follows it. A drag cut short (the slider hidden, disabled
// or destroyed) is ended then.
//
// The slider reads its binding again whenever the model changes; that refresh
// never writes back, even when a new range moves the handle, and leaves the
// handle alone while the user holds it.
class DoubleSlider final : public QSlider {
    Q_OBJECT
public:
    // Positions of a slider without a step.
    static constexpr int continuousPositions = 1000;

    // `step` 0 moves continuously; a step divides the range into whole steps.
    DoubleSlider(Binding<double> binding, double lower, double upper, double step = 0,
                 QWidget* parent = nullptr);
    ~DoubleSlider() override;

    double lower() const { return lower_; }
    double upper() const { return upper_; }
    // A new range; the handle moves to the stored value within it.
    void setBounds(double lower, double upper);
    // The value the handle stands for.
    double doubleValue() const;
    // Shows the stored value.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyBounds();
    int positionOf(double value) const;
    double valueAt(int position) const;
    void moved(int position);
    void endGesture();
    void abandonGesture();

    Binding<double> binding_;
    double lower_;
    double upper_;
    double step_;
    // A drag wrote something that is not ended yet.
    bool gestureWrote_ = false;
};

} // namespace norvo::ui
