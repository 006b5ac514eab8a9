/*
 * Maps a binding's real value onto the integer positions of a QSlider and back, and turns the
 * slider's press, move and release signals into binding writes. applyBounds sets the integer range
 * from the bounds and step, and positionOf and valueAt convert between the two scales.
 * gestureWrote_ records whether a drag has written, so that either the release or an interruption
 * ends the edit once.
 */
#include "ui/widgets/DoubleSlider.h"

#include "ui/widgets/DeferredEnd.h"

#include <QEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

DoubleSlider::DoubleSlider(Binding<double> binding, double lower, double upper, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), binding_(std::move(binding)), lower_(lower), upper_(upper),
      step_(step) {
    applyBounds();
    connect(this, &QSlider::sliderPressed, this, [this] { gestureWrote_ = false; });
    connect(this, &QSlider::valueChanged, this, &DoubleSlider::moved);
    connect(this, &QSlider::sliderReleased, this, &DoubleSlider::endGesture);
    for (const editor::ChangeSignal* source : binding_.sources())
        connect(source, &editor::ChangeSignal::changed, this, &DoubleSlider::refresh);
}

DoubleSlider::~DoubleSlider() {
    abandonGesture();
}

void DoubleSlider::setBounds(double lower, double upper) {
    if (lower == lower_ && upper == upper_) return;
    lower_ = lower;
    upper_ = upper;
    applyBounds();
}

void DoubleSlider::applyBounds() {
    const QSignalBlocker blocker(this);
    const double span = upper_ - lower_;
    // With a step, the range holds one position per whole step: lower 0, upper 1, step 0.1 gives
    // 10 positions. An empty or backward range collapses to the single position 0.
    int positions = continuousPositions;
    if (step_ > 0 && span > 0 && std::isfinite(span / step_))
        positions = std::max(1, static_cast<int>(std::lround(span / step_)));
    if (!(span > 0)) positions = 0;
    setRange(0, positions);
    setSingleStep(step_ > 0 ? 1 : std::max(1, positions / 100));
    setPageStep(std::max(1, positions / 10));
    // The blocker keeps this setValue from reaching moved, so a new range never writes back.
    setValue(positionOf(binding_.get()));
}

int DoubleSlider::positionOf(double value) const {
    const double span = upper_ - lower_;
    if (!(span > 0) || std::isnan(value)) return 0;
    // Example: lower 0, upper 2, maximum 1000 and value 0.5 give fraction 0.25 and position 250.
    // Values outside the range pin to the ends.
    const double fraction = std::clamp((value - lower_) / span, 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * maximum()));
}

double DoubleSlider::valueAt(int position) const {
    if (maximum() <= 0) return lower_;
    // The top position returns upper_ exactly rather than a rounded quotient.
    if (position >= maximum()) return upper_;
    return lower_ + (upper_ - lower_) * position / maximum();
}

double DoubleSlider::doubleValue() const {
    return valueAt(value());
}

void DoubleSlider::refresh() {
    if (isSliderDown()) return;
    const QSignalBlocker blocker(this);
    setValue(positionOf(binding_.get()));
}

void DoubleSlider::moved(int position) {
    // A move with no handle held goes through set, since no release will follow. During a drag,
    // write records the value and reports whether it wrote.
    if (!isSliderDown()) {
        binding_.set(valueAt(position));
        return;
    }
    if (binding_.write(valueAt(position))) gestureWrote_ = true;
}

void DoubleSlider::endGesture() {
    if (!gestureWrote_) return;
    gestureWrote_ = false;
    binding_.end();
}

// Disabling, hiding or destroying a slider mid-drag takes its release away.
// What the drag wrote is ended after whatever runs now, which may be a
// commit.
void DoubleSlider::abandonGesture() {
    if (isSliderDown()) {
        const QSignalBlocker blocker(this);
        setSliderDown(false);
    }
    if (!gestureWrote_) return;
    gestureWrote_ = false;
    endLater(binding_);
}

void DoubleSlider::changeEvent(QEvent* event) {
    QSlider::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) abandonGesture();
}

void DoubleSlider::hideEvent(QHideEvent* event) {
    QSlider::hideEvent(event);
    abandonGesture();
}

} // namespace norvo::ui
