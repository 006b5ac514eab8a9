#pragma once

class QDialog;
class QMessageBox;
class QWidget;

namespace norvo::ui {

// The one name of the application in window and alert titles. The desktop
// shows it after the title of every window ("walk1 — Norvo Video Frambly");
// alerts carry it alone.
inline constexpr const char* applicationName = "Norvo Video Frambly";

// The width a window needs for the desktop to show its whole title: the
// title in a bold face a little larger than the window's own font, and the
// title bar's icon and buttons beside it.
int widthForTitle(const QWidget& window);

// Titles an alert with the application's name, at least as wide as that
// title needs.
void titleAlert(QMessageBox& box);
void titleAlert(QDialog& dialog);

} // namespace norvo::ui
