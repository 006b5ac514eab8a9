/*
 * Replays a drag-and-drop on one widget by sending synthetic drag events straight to it with
 * QApplication::sendEvent, so each step is handled before the call returns. A UrlDrag owns its
 * mime data for its whole life and remembers the target given to enter. move, leave and drop need
 * that target and throw std::logic_error without it. leave and drop clear the target, so a new
 * enter must come before any further step.
 */
#include "support/ui/Drops.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

#include <stdexcept>

namespace norvo::testing {

namespace {
// All three actions are offered, so the widget under test chooses which one to accept.
constexpr Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
} // namespace

UrlDrag::UrlDrag(const QList<QUrl>& urls) : data_(std::make_unique<QMimeData>()) {
    data_->setUrls(urls);
}

UrlDrag::UrlDrag(std::unique_ptr<QMimeData> data) : data_(std::move(data)) {}

bool UrlDrag::enter(QWidget* target, QPoint position, Qt::KeyboardModifiers modifiers) {
    target_ = target;
    QDragEnterEvent event(position, offered, data_.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target_, &event);
    // sendEvent delivers synchronously, so this is the acceptance exactly as the widget's handler
    // left it.
    return event.isAccepted();
}

bool UrlDrag::move(QPoint position, Qt::KeyboardModifiers modifiers) {
    if (target_ == nullptr) throw std::logic_error("a drag moves only after it entered");
    QDragMoveEvent event(position, offered, data_.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target_, &event);
    return event.isAccepted();
}

void UrlDrag::leave() {
    if (target_ == nullptr) throw std::logic_error("a drag leaves only after it entered");
    QDragLeaveEvent event;
    QApplication::sendEvent(target_, &event);
    // Clearing the target ends the drag; a later move, leave or drop throws until enter is called
    // again.
    target_ = nullptr;
}

bool UrlDrag::drop(QPoint position, Qt::KeyboardModifiers modifiers) {
    if (target_ == nullptr) throw std::logic_error("a drag drops only after it entered");
    QDropEvent event(position, offered, data_.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target_, &event);
    // The target is cleared before the result is read, so a drop always ends the drag, accepted or
    // not.
    target_ = nullptr;
    return event.isAccepted();
}

// enter's result is ignored: the drop is sent even when the widget refused the enter, and only the
// drop's acceptance is returned.
bool UrlDrag::dropOn(QWidget* target, QPoint position, Qt::KeyboardModifiers modifiers) {
    enter(target, position, modifiers);
    return drop(position, modifiers);
}

} // namespace norvo::testing
