#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace norvo::testing {

// Mouse input at `position` in `widget`'s coordinates, delivered through its
// window as the system would: the event goes to whatever widget lies under
// the point. The buttons and modifiers are exactly those given; a press and
// its release report `button` as the one that changed and `held` as the
// buttons down besides it.
void pressMouse(QWidget* widget, QPoint position, Qt::MouseButton button,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = Qt::NoButton);
void moveMouse(QWidget* widget, QPoint position, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void releaseMouse(QWidget* widget, QPoint position, Qt::MouseButton button,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = Qt::NoButton);
void clickMouse(QWidget* widget, QPoint position, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace norvo::testing
