#pragma once

#include "app/KeyboardShortcuts.h"
#include "app/UrlOpener.h"

#include <QWidget>

#include <vector>

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

class AboutSection;
class KeyboardShortcutsView;

// The settings window: the About section, 460 wide, its height fixed by its
// content.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(const editor::AppModel& model, const UrlOpener& open, QWidget* parent = nullptr);
    static constexpr int fixedWidth = 460;

    AboutSection* about() const { return about_; }

private:
    AboutSection* about_ = nullptr;
};

// The keyboard-shortcut help: one window of fixed size, opened or raised.
class KeyboardShortcutsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardShortcutsWindow(std::vector<ShortcutGroup> groups, QWidget* parent = nullptr);
    static constexpr int fixedWidth = 860;
    static constexpr int fixedHeight = 540;

    KeyboardShortcutsView* view() const { return view_; }

private:
    KeyboardShortcutsView* view_ = nullptr;
};

} // namespace norvo::app
