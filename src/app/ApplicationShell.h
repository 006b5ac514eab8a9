#pragma once

#include "app/FileHandOver.h"
#include "app/QuitController.h"
#include "app/ReadinessLine.h"
#include "app/ShellWindows.h"
#include "app/UrlOpener.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

class MainWindow;
class MenuBar;
class SpaceBarFilter;

// What the application holds around the model: the main window with its
// menu bar, the settings and shortcut windows, how every window opens over
// the main one (ui::WindowPresentation), the Space bar, the files handed
// over, the quit flow and, for interface tests, the readiness line.
class ApplicationShell final : public QObject {
    Q_OBJECT
public:
    // Web pages open through `openPage`, the browser unless a test gives
    // another.
    ApplicationShell(editor::AppModel& model, std::function<void()> terminate,
                     UrlOpener openPage = browserOpener());
    ~ApplicationShell() override;

    MainWindow& mainWindow() { return *mainWindow_; }
    QuitController& quit() { return quit_; }
    FileHandOver& files() { return files_; }

    // Shows the main window; its first showing offers recovery (not under UI
    // testing), then hands the waiting files to the model.
    void showMainWindow();
    // Takes files from a later launch and brings the main window forward.
    void takeHandOver(const QStringList& files);

    void showSettings();
    void showKeyboardShortcuts();
    SettingsWindow* settingsWindow() const { return settings_; }
    KeyboardShortcutsWindow* keyboardShortcutsWindow() const { return shortcuts_; }
    MenuBar& menuBar() { return *menuBar_; }

private:
    void addMenus();
    void firstAppearance();

    editor::AppModel& model_;
    UrlOpener openPage_;
    QuitController quit_;
    FileHandOver files_;
    ReadinessLine readiness_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<SpaceBarFilter> spaceBar_;
    MenuBar* menuBar_ = nullptr; // owned by the main window
    QPointer<SettingsWindow> settings_;
    QPointer<KeyboardShortcutsWindow> shortcuts_;
    bool appeared_ = false;
};

} // namespace norvo::app
