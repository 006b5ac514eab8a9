/*
 * Detects events that end a mouse gesture without a release and reports the first one.
 * cutsGestureShort classifies a single event. While started, GestureWatch filters every
 * application event through it, plus the view's own Hide, and calls its handler once.
 */
#include "ui/widgets/GestureInterruption.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace norvo::ui {

bool cutsGestureShort(const QWidget* view, const QObject* watched, const QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        // Only the view's own top-level window counts; a null or destroyed view never matches.
        return view != nullptr && watched == view->window();
    case QEvent::ApplicationStateChange:
        return QGuiApplication::applicationState() != Qt::ApplicationActive;
    case QEvent::Show:
        return watched->isWidgetType() && static_cast<const QWidget*>(watched)->windowType() == Qt::Popup;
    default:
        return false;
    }
}

GestureWatch::GestureWatch(QWidget* view, std::function<void()> onCutShort)
    : view_(view), onCutShort_(std::move(onCutShort)) {}

GestureWatch::~GestureWatch() {
    stop();
}

void GestureWatch::start() {
    if (started_ || qApp == nullptr) return;
    qApp->installEventFilter(this);
    started_ = true;
}

void GestureWatch::stop() {
    if (!started_) return;
    started_ = false;
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool GestureWatch::eventFilter(QObject* watched, QEvent* event) {
    const bool viewHides = watched == view_ && event->type() == QEvent::Hide;
    if (started_ && (viewHides || cutsGestureShort(view_, watched, event))) {
        stop();
        // The handler may remove the view, and this watch with it.
        if (const auto call = onCutShort_) call();
    }
    // Returning false lets every event reach its target; the watch only observes.
    return false;
}

} // namespace norvo::ui
