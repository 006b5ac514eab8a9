#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QMouseEvent;
class QWidget;

namespace norvo::ui {

// What a monitored view hears of the left mouse button in its window.
struct MouseReport {
    enum class Kind {
        press,   // the left button went down
        drag,    // the pointer moved with the left button down
        release, // the left button went up
        hover,   // the pointer moved with the left button up
    };

    Kind kind = Kind::press;
    // Where the pointer is, in the view's own coordinates (y grows downwards);
    // it may lie outside the view.
    QPointF position;
};

// Sees the left-button mouse events of one view's window before any widget
// does, as a monitor local to that window would, so that the view can act on
// presses wherever they land and swallow exactly the events it acts on. The
// monitors of views that show share one event filter of the application,
// which hands each event only to the monitors it may concern (the monitor
// installed last first, as filters of their own would see it), so that the
// many views of a big project cost every other event nothing; events of other
// windows pass untouched and are never reported.
//
// It also tells the view when a gesture can no longer end by a release in its
// window: the window is deactivated or blocked by a modal dialog, the
// application becomes inactive, a popup opens, the view hides or moves into
// another window.
class WindowMouseMonitor final : public QObject {
public:
    struct Handlers {
        // Returns whether the view consumes the event.
        std::function<bool(const MouseReport&)> mouse;
        std::function<void()> interrupted;
    };

    // Watches `view`'s window for as long as both live; owned by `view`.
    WindowMouseMonitor(QWidget* view, Handlers handlers);
    ~WindowMouseMonitor() override;

    bool isInstalled() const { return installed_; }

    // Whether a press at `position` (in the view's coordinates) lands on the
    // view, were it not transparent to the mouse: the point lies in the part
    // of the view's parent that is not scrolled or clipped away, and no
    // widget stacked above the view takes the press there. Where the view
    // lies only over its parent, this holds beyond the view's own bounds too.
    bool pressReaches(QPointF position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class WindowMonitorHub;

    void install();
    void remove();
    // An event the shared filter hands on: a mouse event of a window, or one
    // that may cut a gesture short. Whether the view consumes it.
    bool windowEvent(QObject* watched, QEvent* event);
    bool filterMouse(QMouseEvent* event);

    QPointer<QWidget> view_;
    Handlers handlers_;
    bool installed_ = false;
    // The press that started the running left-button gesture was consumed,
    // so its double click goes the same way.
    bool consumedPress_ = false;
};

} // namespace norvo::ui
