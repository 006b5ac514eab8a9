#include "ui/timeline/ClipGestures.h"

#include "ui/timeline/ClipDrag.h"
#include "ui/timeline/TimelineScrubSurface.h"

#include <QApplication>
#include <QWidget>

namespace norvo::ui {

namespace {

// Whether `object` is a drag or a scrub area with its button down. Neither
// kind has a meta-object of its own, so they are told by their C++ type.
bool isHeld(const QObject* object) {
    if (const auto* drag = dynamic_cast<const ClipDrag*>(object)) return drag->isPressed();
    if (const auto* surface = dynamic_cast<const TimelineScrubSurface*>(object))
        return surface->isTracking() || surface->isSlipping();
    return false;
}

} // namespace

bool holdsGesture(const QWidget& clip) {
    for (const QObject* child : clip.findChildren<QObject*>())
        if (isHeld(child)) return true;
    // Keyboard focus stays where the user put it.
    if (const QWidget* focused = QApplication::focusWidget(); focused && clip.isAncestorOf(focused))
        return true;
    // A popup is a window of its own, a child of the clip only as an object.
    for (const QObject* owner = QApplication::activePopupWidget(); owner != nullptr; owner = owner->parent())
        if (owner == &clip) return true;
    return false;
}

} // namespace norvo::ui
