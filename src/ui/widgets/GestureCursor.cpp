/*
 * Keeps at most one override cursor pushed: show pushes once and then changes it, and clear pops
 * only what was pushed. The destructor calls clear.
 */
#include "ui/widgets/GestureCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace norvo::ui {

GestureCursor::~GestureCursor() {
    clear();
}

void GestureCursor::show(Qt::CursorShape shape) {
    if (shown_) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(shape));
    shown_ = true;
}

void GestureCursor::clear() {
    if (!shown_) return;
    shown_ = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace norvo::ui
