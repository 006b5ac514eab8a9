/*
 * Lays a grab of a view over the spot the view held and fades it away. fadeOut grabs the view,
 * sets the snapshot on the view's parent at the view's geometry and raises it. An animation owned
 * by the snapshot then drives opacity_ from 1 to 0, repainting at each step. When the animation
 * finishes, the snapshot hides and deletes itself, and the animation goes with it.
 */
#include "ui/canvas/FadingSnapshot.h"

#include <QPainter>
#include <QVariantAnimation>

#include <utility>

namespace norvo::ui {

FadingSnapshot::FadingSnapshot(QPixmap picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

FadingSnapshot* FadingSnapshot::fadeOut(QWidget* view, int milliseconds) {
    // The grab comes first, so the picture is the view as it stands before anything else changes.
    auto* snapshot = new FadingSnapshot(view->grab(), view->parentWidget());
    snapshot->setGeometry(view->geometry());
    snapshot->show();
    snapshot->raise();
    auto* fade = new QVariantAnimation(snapshot);
    fade->setDuration(milliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QVariantAnimation::valueChanged, snapshot, [snapshot](const QVariant& value) {
        snapshot->opacity_ = value.toDouble();
        snapshot->update();
    });
    connect(fade, &QVariantAnimation::finished, snapshot, [snapshot] {
        snapshot->hide();
        snapshot->deleteLater();
    });
    fade->start();
    return snapshot;
}

void FadingSnapshot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(rect(), picture_);
}

} // namespace norvo::ui
