#pragma once

#include <QWidget>

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// The settings window: 460 wide, its height fixed by its content.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(editor::AppModel& model, QWidget* parent = nullptr);
    static constexpr int fixedWidth = 460;
};

// The keyboard-shortcut help: one window of fixed size, opened or raised.
class KeyboardShortcutsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardShortcutsWindow(QWidget* parent = nullptr);
    static constexpr int fixedWidth = 860;
    static constexpr int fixedHeight = 540;
};

} // namespace norvo::app
