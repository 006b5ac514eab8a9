/*
 * Feeds mouse presses, moves and releases into Qt's window-level input path through
 * qt_handleMouseEvent, so hit-testing, mouse grabs and enter/leave handling run as they do for
 * real input. Each call maps the point from the widget's coordinates to its top-level window's and
 * to global screen coordinates. Each event is stamped from one process-wide counter that only
 * grows. clickMouse is a press followed by a release at the same point with no other buttons held.
 */
#include "support/ui/Mouse.h"

#include <QWidget>
#include <QWindow>
#include <QtTest/qtestmouse.h>

#include <stdexcept>

namespace norvo::testing {

namespace {

// Timestamps far apart, so that two clicks never make a double click.
int nextTimestamp(bool isPress) {
    static int timestamp = 0;
    // A press advances the counter by 1000 and any other event by 1. For example, a press at 1000,
    // a release at 1001 and the next press at 2001 keep consecutive presses 1000 apart.
    timestamp += isPress ? 1000 : 1;
    return timestamp;
}

void send(QWidget* widget, QPoint position, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
          Qt::KeyboardModifiers modifiers) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    // windowHandle is null until the top-level widget has been shown and its native window exists.
    if (window == nullptr) throw std::logic_error("mouse input needs the widget's window to be shown");
    // Local coordinates are relative to the top-level window, since that is what the window-level
    // handler receives.
    const QPointF local = widget->mapTo(top, position);
    const QPointF global = widget->mapToGlobal(position);
    qt_handleMouseEvent(window, local, global, state, button, type, modifiers,
                        nextTimestamp(type == QEvent::MouseButtonPress));
}

} // namespace

void pressMouse(QWidget* widget, QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                Qt::MouseButtons held) {
    // On a press the reported state already includes the pressed button together with the held
    // ones.
    send(widget, position, held | button, button, QEvent::MouseButtonPress, modifiers);
}

void moveMouse(QWidget* widget, QPoint position, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    send(widget, position, held, Qt::NoButton, QEvent::MouseMove, modifiers);
}

void releaseMouse(QWidget* widget, QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                  Qt::MouseButtons held) {
    // On a release the released button is taken out of the state. For example, releasing Left
    // while Right is held reports only Right as down.
    send(widget, position, held & ~Qt::MouseButtons(button), button, QEvent::MouseButtonRelease, modifiers);
}

void clickMouse(QWidget* widget, QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    pressMouse(widget, position, button, modifiers);
    releaseMouse(widget, position, button, modifiers);
}

} // namespace norvo::testing
