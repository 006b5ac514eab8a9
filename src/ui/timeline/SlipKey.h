#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

namespace norvo::ui {

// Whether the slip key, T, is held down, and in which window: one key filter
// of the application, made with the first view that asks, watches every key
// press and release (repeats of a held key are ignored) and lets each pass,
// so a T typed into a text field is still typed. The key counts as released
// when its window is deactivated or the application becomes inactive, so a T
// let go elsewhere cannot leave later clicks slipping.
class SlipKey final : public QObject {
public:
    // Whether T is down in `window`.
    static bool isHeldIn(const QWindow* window);
    // Makes the filter if it does not exist yet.
    static void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SlipKey(QObject* application);
    static SlipKey* instance();

    // The window in which T went down last; none once it is up.
    QPointer<QWindow> heldIn_;
};

} // namespace norvo::ui
