#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace norvo::ui {

// Value controls in a scrolling panel (sliders, spin boxes, pop-up menus,
// tab rows) take the mouse wheel only while they have keyboard focus, as on
// the Linux desktops; otherwise the wheel scrolls the panel, so rolling it
// over the panel never changes a value by accident. A control shown in the
// panel no longer gains focus from the wheel either: a click or Tab gives it.
//
// One filter on the application, in place of a policy on every control, so
// that panels rebuilt at every change are covered as they appear. It lives
// as long as the area does.
class WheelNeedsFocus final : public QObject {
    Q_OBJECT
public:
    explicit WheelNeedsFocus(QAbstractScrollArea* area);
    ~WheelNeedsFocus() override;

    // Whether `widget` is a control whose value the wheel changes.
    static bool takesWheel(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inPanel(const QWidget* widget) const;

    QPointer<QAbstractScrollArea> area_;
};

} // namespace norvo::ui
