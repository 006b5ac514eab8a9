#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

namespace norvo::ui {

// Whether `event`, seen at `watched`, means that a mouse gesture of `view`
// can no longer end by a release in its window: the window is deactivated or
// blocked by a modal dialog, the application becomes inactive, or a popup
// opens. (A view that hides says so to itself.)
bool cutsGestureShort(const QWidget* view, const QObject* watched, const QEvent* event);

// Watches for the end of a running gesture of one view that is no release:
// everything `cutsGestureShort` names, and the view hiding. While it is
// started it is a filter of the application's events; `onCutShort` runs once
// at the first such event and the watch stops itself before it does. It
// belongs to whoever runs the gesture, not to the view.
class GestureWatch final : public QObject {
public:
    GestureWatch(QWidget* view, std::function<void()> onCutShort);
    ~GestureWatch() override;

    void start();
    void stop();
    bool isStarted() const { return started_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    std::function<void()> onCutShort_;
    bool started_ = false;
};

} // namespace norvo::ui
