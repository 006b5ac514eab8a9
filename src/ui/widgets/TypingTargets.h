#pragma once

class QKeyEvent;
class QWidget;

namespace norvo::ui {

// Whether `widget` takes typed text (a line edit, an editable combo box, a
// spin box, an editable text view or any widget using an input method), so
// the keys typed into it are its own and no window shortcut.
bool takesTypedText(const QWidget* widget);

// Whether Caps Lock was on for `event`. X11 and xkb report it as the lock bit
// of the native modifier state; Qt's own modifiers leave it out.
bool isCapsLockOn(const QKeyEvent& event);

} // namespace norvo::ui
