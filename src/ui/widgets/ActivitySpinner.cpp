/*
 * Animates a ring of twelve spokes. A timer that runs only while the widget is shown moves the
 * leading spoke on every 80 ms. Each repaint fades every spoke by how far it trails the leader.
 */
#include "ui/widgets/ActivitySpinner.h"

#include "ui/widgets/SystemColors.h"

#include <QPainter>

#include <algorithm>

namespace norvo::ui {

ActivitySpinner::ActivitySpinner(Size size, QWidget* parent) : QWidget(parent) {
    setFixedSize(extent(size), extent(size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(stepInterval);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps back to 0 after the last spoke.
        leadingSpoke_ = (leadingSpoke_ + 1) % spokes;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent*) {
    timer_.start();
}

void ActivitySpinner::hideEvent(QHideEvent*) {
    timer_.stop();
}

// Each spoke fades with its distance behind the leading one.
void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = width() / 2.0;
    // For example, a 32-point spinner has radius 16 and thickness about 3.56. Small spinners never
    // go below 1.5.
    const double thickness = std::max(1.5, radius / 4.5);
    painter.translate(QRectF(rect()).center());
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < spokes; ++i) {
        // For example, with the leader at 2, spoke 5 is (2 − 5 + 12) % 12 = 9 behind, giving
        // opacity 1 − 0.75·9/11 ≈ 0.39.
        const int behind = (leadingSpoke_ - i + spokes) % spokes;
        QPen pen(withOpacity(ink, 1.0 - 0.75 * behind / (spokes - 1)), thickness, Qt::SolidLine,
                 Qt::RoundCap);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        // Each spoke runs from 45% of the radius to the edge, inset by half the thickness so the
        // round cap stays inside the widget.
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius + thickness / 2));
        painter.restore();
    }
}

} // namespace norvo::ui
