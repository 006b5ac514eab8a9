/*
 * Builds two top-level windows. Each puts one child view into a margin-free vertical layout and
 * fixes the window's size.
 */
#include "app/ShellWindows.h"

#include "app/AboutSection.h"
#include "app/KeyboardShortcutsView.h"

#include <QVBoxLayout>

namespace norvo::app {

namespace {

// Zero margins and zero spacing let the single child fill the window edge to edge.
QVBoxLayout* bareLayout(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

SettingsWindow::SettingsWindow(const editor::AppModel& model, const UrlOpener& open, QWidget* parent)
    : QWidget(parent, Qt::Window), about_(new AboutSection(model, open)) {
    setObjectName("settings");
    setWindowTitle("Settings");
    bareLayout(this)->addWidget(about_);
    setFixedWidth(fixedWidth);
    // The height is taken from the size hint after the About section is added, so the window fits
    // its content. This line must come after addWidget.
    setFixedHeight(sizeHint().height());
}

KeyboardShortcutsWindow::KeyboardShortcutsWindow(std::vector<ShortcutGroup> groups, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new KeyboardShortcutsView(std::move(groups))) {
    setObjectName("keyboard-shortcuts");
    setWindowTitle("Keyboard Shortcuts");
    bareLayout(this)->addWidget(view_);
    setFixedSize(fixedWidth, fixedHeight);
}

} // namespace norvo::app
