// The application's main window around the window content.

#include "app/MainWindow.h"
#include "app/DesktopAlerts.h"
#include "app/DesktopFilePanels.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/ContentView.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        window = std::make_unique<MainWindow>(*model);
    }

    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void setScenes(int count) {
        FramblyProject project = model->document().project();
        project.scenes.clear();
        for (int i = 0; i < count; ++i)
            project.scenes.push_back(editor::test::video(4 + i));
        model->document().project.set(project);
        settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, ShowsTheContentAndCannotBeMadeSmallerThanIt) {
    EXPECT_EQ(window->centralWidget(), window->contentView());
    window->show();
    settle();
    for (const int scenes : {0, 1}) {
        setScenes(scenes);
        window->resize(600, 400);
        settle();
        EXPECT_GE(window->width(), 1220) << scenes;
        EXPECT_GE(window->height(), 760) << scenes;
        EXPECT_GE(window->contentView()->height(), window->contentView()->minimumHeight()) << scenes;
    }
}

TEST_F(MainWindowTest, TitleIsTheProjectsNameMarkedWhileEdited) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled"));
    FramblyProject project = model->document().project();
    project.name = "Beach day";
    model->document().project.set(project);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Beach day"));
    model->document().isDirty.set(true);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Beach day \u2014 Edited"));
}

// Runs `open` while a timer, once the dialog it opens is up, notes that
// dialog's parent and closes it.
QWidget* parentOfDialogOpenedBy(const std::function<void()>& open) {
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&parent] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        parent = dialog->parentWidget();
        dialog->reject();
    });
    open();
    return parent;
}

TEST_F(MainWindowTest, TheModelsDialogsOpenOverTheWindowOnceItIsGiven) {
    window->show();
    DesktopAlerts alerts;
    DesktopFilePanels panels;
    alerts.setParentWindow(window.get());
    panels.setParentWindow(window.get());
    EXPECT_EQ(parentOfDialogOpenedBy([&] { alerts.run({QStringLiteral("Replace the clip?")}); }),
              window.get());
    EXPECT_EQ(parentOfDialogOpenedBy([&] { panels.chooseFolder({QStringLiteral("Collect")}); }),
              window.get());
}

// Pictures of the window for people to look at: empty, with two scenes, and
// while files hover over it.
TEST_F(MainWindowTest, Screenshots) {
    window->show();
    settle();
    testing::saveScreenshot(window.get(), QStringLiteral("main-window-empty"));
    setScenes(2);
    window->resize(1280, 900);
    settle();
    testing::saveScreenshot(window.get(), QStringLiteral("main-window-two-scenes"));
    model->status().isDropTargeted.set(true);
    settle();
    const QString path = testing::saveScreenshot(window.get(), QStringLiteral("main-window-drop-outline"));
    EXPECT_TRUE(QFileInfo::exists(path));
    model->status().isDropTargeted.set(false);
    model->status().errorMessage.set(QStringLiteral("No supported clips, photos or audio files were found."));
    settle();
    auto* alert = window->findChild<QDialog*>(QStringLiteral("errorAlert"));
    ASSERT_NE(alert, nullptr);
    testing::saveScreenshot(alert, QStringLiteral("error-alert"));
}

} // namespace
} // namespace norvo::app
