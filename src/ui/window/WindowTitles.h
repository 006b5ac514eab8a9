#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace norvo::ui {

// The one name of the application in window and alert titles. The desktop
// shows it after the title of every window ("walk1 — Norvo Video Frambly");
// alerts carry it alone.
inline constexpr const char* applicationName = "Norvo Video Frambly";

// The title the desktop shows for `window`: its own followed by the
// application's display name, as Qt writes it for the window manager, or the
// name alone when the title already ends with it.
QString shownTitle(const QWidget& window);

// The width a window needs for the desktop to show its whole title: the
// shown title in a bold face a little larger than the window's own font, and
// the title bar's icon and buttons beside it.
int widthForTitle(const QWidget& window);

// Makes `window` as wide as its whole title needs, up to `limit`. A message
// box fixes its own size from its layout each time it shows, so a strut in
// that layout widens it; any other window that may grow gets a minimum width.
void keepTitleWhole(QWidget& window, int limit);

// Titles an alert with the application's name.
void titleAlert(QDialog& dialog);

} // namespace norvo::ui
