#include "ui/widgets/WindowMouseMonitor.h"

#include "ui/widgets/GestureInterruption.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace norvo::ui {

namespace {

// The visible part of `widget`, in its own coordinates: its rectangle clipped
// by every ancestor up to its window.
QRect visibleRect(const QWidget* widget) {
    QRect visible = widget->rect();
    QPoint offset(0, 0);
    for (const QWidget* child = widget; !child->isWindow() && child->parentWidget() != nullptr;
         child = child->parentWidget()) {
        offset += child->pos();
        const QWidget* parent = child->parentWidget();
        visible &= parent->rect().translated(-offset);
    }
    return visible;
}

// The child of `ancestor` that holds `widget` (or is it).
const QWidget* branchOf(const QWidget* ancestor, const QWidget* widget) {
    const QWidget* branch = widget;
    while (branch != nullptr && branch->parentWidget() != ancestor)
        branch = branch->parentWidget();
    return branch;
}

// Whether `other` lies above `view` where they overlap: it is neither `view`
// nor one of its ancestors, and the branch that holds it comes later among
// the children of the nearest widget holding both.
bool liesAbove(const QWidget* other, const QWidget* view) {
    if (other == view || other->isAncestorOf(view) || view->isAncestorOf(other)) return false;
    const QWidget* common = view->parentWidget();
    while (common != nullptr && !common->isAncestorOf(other))
        common = common->parentWidget();
    if (common == nullptr) return false;
    const QObjectList& children = common->children();
    return children.indexOf(branchOf(common, other)) > children.indexOf(branchOf(common, view));
}

bool isLeftButtonEvent(const QMouseEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return event->button() == Qt::LeftButton;
    default:
        return false;
    }
}

bool isMouseEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// Whether `event` may concern a monitor: a mouse event of a window, or one
// that may cut a gesture short (of a window, the application or a popup).
// Every other event, the bulk of them, is passed over at once.
bool concernsMonitors(const QObject* watched, const QEvent* event) {
    if (isMouseEvent(event)) return watched->isWindowType();
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        return watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow();
    case QEvent::Show:
        return watched->isWidgetType() && static_cast<const QWidget*>(watched)->windowType() == Qt::Popup;
    case QEvent::ApplicationStateChange:
        return true;
    default:
        return false;
    }
}

} // namespace

// The one event filter of the application that the installed monitors share.
class WindowMonitorHub final : public QObject {
public:
    static WindowMonitorHub& instance() {
        static auto* hub = new WindowMonitorHub;
        return *hub;
    }

    void add(WindowMouseMonitor* monitor) {
        if (monitors_.empty()) qApp->installEventFilter(this);
        monitors_.push_back(monitor);
    }

    void remove(WindowMouseMonitor* monitor) {
        std::erase(monitors_, monitor);
        if (monitors_.empty() && qApp != nullptr) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!concernsMonitors(watched, event)) return false;
        // A handler may remove monitors, its own or others.
        std::vector<QPointer<WindowMouseMonitor>> monitors(monitors_.rbegin(), monitors_.rend());
        for (const QPointer<WindowMouseMonitor>& monitor : monitors)
            if (monitor && monitor->installed_ && monitor->windowEvent(watched, event)) return true;
        return false;
    }

private:
    // In the order they were installed.
    std::vector<WindowMouseMonitor*> monitors_;
};

WindowMouseMonitor::WindowMouseMonitor(QWidget* view, Handlers handlers)
    : QObject(view), view_(view), handlers_(std::move(handlers)) {
    view->installEventFilter(this);
    if (view->isVisible()) install();
}

WindowMouseMonitor::~WindowMouseMonitor() {
    remove();
}

void WindowMouseMonitor::install() {
    if (installed_ || qApp == nullptr) return;
    WindowMonitorHub::instance().add(this);
    installed_ = true;
}

void WindowMouseMonitor::remove() {
    consumedPress_ = false;
    if (!installed_) return;
    installed_ = false;
    WindowMonitorHub::instance().remove(this);
}

bool WindowMouseMonitor::pressReaches(QPointF position) const {
    if (!view_) return false;
    const QWidget* parent = view_->parentWidget();
    const QPointF inParent = parent != nullptr ? view_->mapToParent(position) : position;
    if (parent != nullptr && !QRectF(visibleRect(parent)).contains(inParent)) return false;
    const QWidget* window = view_->window();
    const QWidget* under = window->childAt(view_->mapTo(window, position).toPoint());
    return under == nullptr || !liesAbove(under, view_);
}

bool WindowMouseMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (!view_ || watched != view_) return false;
    switch (event->type()) {
    case QEvent::Show:
        install();
        return false;
    case QEvent::Hide:
        if (installed_) {
            remove();
            if (handlers_.interrupted) handlers_.interrupted();
        }
        return false;
    case QEvent::ParentChange:
        consumedPress_ = false;
        if (handlers_.interrupted) handlers_.interrupted();
        return false;
    default:
        return false;
    }
}

bool WindowMouseMonitor::windowEvent(QObject* watched, QEvent* event) {
    if (!view_) return false;
    if (isMouseEvent(event)) {
        // Each event is seen first at its window, then at every widget it is
        // passed to; only the first sight counts.
        if (!watched->isWindowType()) return false;
        if (static_cast<QWindow*>(watched) != view_->window()->windowHandle()) return false;
        return filterMouse(static_cast<QMouseEvent*>(event));
    }
    if (cutsGestureShort(view_, watched, event)) {
        consumedPress_ = false;
        if (handlers_.interrupted) handlers_.interrupted();
    }
    return false;
}

bool WindowMouseMonitor::filterMouse(QMouseEvent* event) {
    const bool isMove = event->type() == QEvent::MouseMove;
    if (!isMove && !isLeftButtonEvent(event)) return false;
    if (event->type() == QEvent::MouseButtonDblClick) return consumedPress_;

    MouseReport report;
    report.position = view_->mapFrom(view_->window(), event->position());
    if (isMove)
        report.kind =
            event->buttons().testFlag(Qt::LeftButton) ? MouseReport::Kind::drag : MouseReport::Kind::hover;
    else
        report.kind =
            event->type() == QEvent::MouseButtonPress ? MouseReport::Kind::press : MouseReport::Kind::release;
    // The handler's callbacks may remove the view, and this monitor with it.
    const QPointer<WindowMouseMonitor> alive(this);
    const bool consumed = handlers_.mouse && handlers_.mouse(report);
    if (!alive) return consumed;
    if (report.kind == MouseReport::Kind::press) consumedPress_ = consumed;
    if (report.kind == MouseReport::Kind::release) consumedPress_ = false;
    return consumed;
}

} // namespace norvo::ui
