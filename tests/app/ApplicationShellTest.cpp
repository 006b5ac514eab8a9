// The application's windows and its Quit item around the model.

#include "app/ApplicationShell.h"
#include "app/MainWindow.h"
#include "editor/PreviewBuilds.h"
#include "editor/files/ProjectFile.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include <QDir>
#include <QFileInfo>

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

// Members are built in declaration order, so `environment` exists before `model` is made from it.
// Both are ready when the constructor body builds `shell`. The shell is declared last, so it is
// also destroyed first, before the model it refers to.
class ApplicationShellTest : public ::testing::Test {
protected:
    ApplicationShellTest() {
        testing::ensureWidgetApplication();
        editor::test::runJobs(environment);
        // The shell's termination callback only counts its calls. A test sees whether the quit
        // flow ran to its end by reading `terminations`, without the program ending.
        shell = std::make_unique<ApplicationShell>(*model, [this] { ++terminations; });
    }
    // Three rounds of event processing let events posted while handling earlier events run as
    // well, before the test checks the windows.
    void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    int terminations = 0;
    std::unique_ptr<ApplicationShell> shell;
};

TEST_F(ApplicationShellTest, ShowsTheThreeWindowsAtTheirSizes) {
    shell->showMainWindow();
    settle();
    EXPECT_EQ(model->editorWindow(), &shell->mainWindow());
    testing::saveScreenshot(&shell->mainWindow(), "main");

    shell->showSettings();
    settle();
    SettingsWindow* settings = shell->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->width(), 460);
    // Equal minimum and maximum heights are how a fixed height shows. The width is checked for its
    // exact value of 460.
    EXPECT_EQ(settings->minimumHeight(), settings->maximumHeight()) << "a fixed height";
    testing::saveScreenshot(settings, "settings");

    shell->showKeyboardShortcuts();
    settle();
    KeyboardShortcutsWindow* shortcuts = shell->keyboardShortcutsWindow();
    ASSERT_TRUE(shortcuts);
    EXPECT_EQ(shortcuts->objectName(), "keyboard-shortcuts");
    EXPECT_EQ(shortcuts->minimumSize(), QSize(860, 540));
    EXPECT_EQ(shortcuts->maximumSize(), QSize(860, 540));
    testing::saveScreenshot(shortcuts, "keyboard-shortcuts");
    // A second request for the shortcuts window must hand back the same pointer rather than open
    // another window.
    shell->showKeyboardShortcuts();
    EXPECT_EQ(shell->keyboardShortcutsWindow(), shortcuts) << "one window, raised again";
}

TEST_F(ApplicationShellTest, QuitItemAndClosingTheMainWindowRunTheQuitFlow) {
    // The Quit action is found by its object name before the main window is shown. So it exists as
    // soon as the shell is built.
    const auto* quit = shell->mainWindow().findChild<QAction*>("quit");
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    shell->showMainWindow();
    shell->showSettings();
    editableDocument(*model).isDirty.set(true);
    // The dirty document makes closing ask first. Answer 1 keeps the app open, so no termination
    // is counted and the main window stays visible.
    environment.alerts->answers.push_back({1, {}}); // Cancel
    shell->mainWindow().close();
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(shell->mainWindow().isVisible());
    environment.alerts->answers.push_back({2, {}}); // Don't Save
    // `findChild` was given a pointer to const here, and `trigger` is not const, so the const is
    // cast away.
    const_cast<QAction*>(quit)->trigger();
    EXPECT_EQ(terminations, 1);
    // Two questions in total: one from closing the window and one from the Quit item.
    EXPECT_EQ(environment.alerts->requests.size(), 2u);
}

TEST_F(ApplicationShellTest, AnInstalledUpdateQuitsThroughTheQuitFlow) {
    shell->showMainWindow();
    editableDocument(*model).isDirty.set(true);
    environment.alerts->answers.push_back({1, {}}); // Cancel
    // The update's quit request is emitted directly, as an installed update would. It must go
    // through the same dirty-project question as Quit.
    emit model->updates().quitRequest().requested();
    EXPECT_EQ(terminations, 0) << "the dirty project's question comes first";
    ASSERT_EQ(environment.alerts->requests.size(), 1u);
    environment.alerts->answers.push_back({2, {}}); // Don't Save
    emit model->updates().quitRequest().requested();
    EXPECT_EQ(terminations, 1);
}

TEST_F(ApplicationShellTest, UnderUITestingNoRecoveryIsOffered) {
    // Each pass builds its own environment and model, so the recovery file and the alerts of one
    // pass do not reach the other.
    for (const bool uiTesting : {false, true}) {
        editor::testing::TestEnvironment env;
        auto m = env.makeModel(uiTesting ? QStringList{"frambly", "--ui-testing"} : QStringList{"frambly"});
        editor::test::runJobs(env);
        const QString file = m->recovery().recoveryFile();
        QDir().mkpath(QFileInfo(file).path());
        FramblyProject lost;
        lost.name = "Lost";
        // A recovery file is written where the model looks for one. Without `--ui-testing`,
        // showing the main window offers it, and the queued answer closes that alert.
        editor::writeRecoveryFile(lost, file);
        env.alerts->answers.push_back({1, {}});
        ApplicationShell s(*m, [] {});
        s.showMainWindow();
        // Exactly one alert without UI testing and none with it.
        EXPECT_EQ(env.alerts->requests.size(), uiTesting ? 0u : 1u) << uiTesting;
    }
}

} // namespace
} // namespace norvo::app
