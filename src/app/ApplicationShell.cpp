/*
 * Builds the application's windows around the model and routes requests between them. The
 * constructor creates the main window and the Space-bar filter, ties the quit controller to the
 * main window's close and to the update installer's quit request, installs the filter
 * application-wide and builds the menu bar, whose calls lead back into this object. The first
 * showMainWindow finishes the setup that needs a shown window. Files from later launches arrive
 * through takeHandOver. The settings and shortcut windows are created on first request and reused
 * while they exist.
 */
#include "app/ApplicationShell.h"

#include "app/MainWindow.h"
#include "app/MenuBar.h"
#include "app/ShellWindows.h"
#include "app/SpaceBarFilter.h"
#include "editor/AppModel.h"
#include "editor/commands/session/Session.h"
#include "ui/window/WindowPresentation.h"

#include <QAction>
#include <QApplication>

namespace norvo::app {

ApplicationShell::ApplicationShell(editor::AppModel& model, std::function<void()> terminate,
                                   UrlOpener openPage)
    : model_(model), openPage_(std::move(openPage)), quit_(std::move(terminate)), readiness_(model),
      mainWindow_(std::make_unique<MainWindow>(model)), spaceBar_(std::make_unique<SpaceBarFilter>(model)) {
    quit_.watchClose(mainWindow_.get());
    // Every other window opens over the main window, fitted to the screen.
    new ui::WindowPresentation(*mainWindow_);
    // A finished update install asks for the ordinary quit, questions and all.
    QObject::connect(&model_.updates().quitRequest(), &editor::QuitRequest::requested, &quit_,
                     &QuitController::requestQuit);
    // The filter sees Space for every window; the destructor removes it before the filter object
    // is destroyed.
    qApp->installEventFilter(spaceBar_.get());
    addMenus();
}

ApplicationShell::~ApplicationShell() {
    qApp->removeEventFilter(spaceBar_.get());
    // Both are QPointers, so a window already destroyed reads as null here and is not deleted
    // twice.
    delete settings_;
    delete shortcuts_;
}

void ApplicationShell::addMenus() {
    ShellCalls calls;
    calls.showSettings = [this] { showSettings(); };
    calls.showKeyboardShortcuts = [this] { showKeyboardShortcuts(); };
    calls.showFeedback = [this] { openPage_(model_.feedbackURL()); };
    calls.quit = [this] { quit_.requestQuit(); };
    menuBar_ = new MenuBar(model_, *mainWindow_, std::move(calls));
}

void ApplicationShell::showMainWindow() {
    mainWindow_->show();
    // appeared_ makes the first-showing work run once, however often the window is shown.
    if (!appeared_) firstAppearance();
}

void ApplicationShell::firstAppearance() {
    appeared_ = true;
    // The model learns of the editor window before recovery is offered; the quit controller and
    // the file hand-over attach afterwards, so waiting files reach the model only after recovery.
    model_.setEditorWindow(mainWindow_.get());
    if (!model_.isUITesting()) editor::Session(model_).offerRecoveryIfNeeded();
    quit_.attach(model_);
    files_.attach(model_);
}

void ApplicationShell::takeHandOver(const QStringList& files) {
    files_.handOver(files);
    // Clears only the minimized bit, keeping a maximized or full-screen state.
    mainWindow_->setWindowState((mainWindow_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void ApplicationShell::showSettings() {
    // The QPointer reads null once the window is destroyed, so the next request builds a fresh
    // one.
    if (!settings_) settings_ = new SettingsWindow(model_, openPage_);
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
}

void ApplicationShell::showKeyboardShortcuts() {
    if (!shortcuts_) {
        // The keys the menus carry, read from the main window's own actions.
        const auto shortcutOf = [this](const QString& name) {
            const auto* action = mainWindow_->findChild<QAction*>(name);
            return action != nullptr ? action->shortcut() : QKeySequence();
        };
        shortcuts_ = new KeyboardShortcutsWindow(shortcutGroups(shortcutOf));
    }
    shortcuts_->show();
    shortcuts_->raise();
    shortcuts_->activateWindow();
}

} // namespace norvo::app
