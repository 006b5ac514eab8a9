/*
 * A widget with no system background that owns one ClipDrag. setCallbacks passes the changed and
 * ended callbacks through and maps cancelled onto cutShort.
 */
#include "ui/timeline/ClipTrimHandle.h"

namespace norvo::ui {

ClipTrimHandle::ClipTrimHandle(QWidget* parent, ClipDrag::Space space) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    drag_ = new ClipDrag(this, minimumDistance, space);
}

void ClipTrimHandle::setCallbacks(const Callbacks& callbacks) {
    // The click callback stays empty, so a click on a handle reports nothing.
    drag_->setCallbacks({.clicked = {},
                         .changed = callbacks.changed,
                         .ended = callbacks.ended,
                         .cutShort = callbacks.cancelled});
}

} // namespace norvo::ui
