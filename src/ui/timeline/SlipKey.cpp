#include "ui/timeline/SlipKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace norvo::ui {

SlipKey::SlipKey(QObject* application) : QObject(application) {
    application->installEventFilter(this);
}

SlipKey* SlipKey::instance() {
    // One per application object; it goes with it.
    static QPointer<SlipKey> filter;
    if (!filter && QCoreApplication::instance() != nullptr)
        filter = new SlipKey(QCoreApplication::instance());
    return filter.data();
}

void SlipKey::watch() {
    instance();
}

bool SlipKey::isHeldIn(const QWindow* window) {
    const SlipKey* filter = instance();
    return filter != nullptr && window != nullptr && filter->heldIn_ == window;
}

bool SlipKey::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key is seen first at its window, then at each widget it reaches.
        if (!watched->isWindowType()) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_T || key->isAutoRepeat()) return false;
        if (event->type() == QEvent::KeyPress)
            heldIn_ = static_cast<QWindow*>(watched);
        else
            heldIn_.clear();
        return false;
    }
    case QEvent::FocusOut:
        // A window that loses the keyboard hears no more of the key.
        if (watched->isWindowType() && heldIn_ == watched) heldIn_.clear();
        return false;
    case QEvent::WindowDeactivate:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            static_cast<QWidget*>(watched)->windowHandle() == heldIn_)
            heldIn_.clear();
        return false;
    case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) heldIn_.clear();
        return false;
    default:
        return false;
    }
}

} // namespace norvo::ui
