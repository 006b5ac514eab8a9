// The application's main window around the window content.

#include "app/MainWindow.h"
#include "app/DesktopAlerts.h"
#include "app/DesktopFilePanels.h"
#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/LongText.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/window/ContentView.h"
#include "ui/window/WindowPresentation.h"
#include "ui/window/WindowTitles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

// The window is built but not shown, so each test decides whether and when it appears.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        window = std::make_unique<MainWindow>(*model);
    }

    // Posted events are delivered first, then the loop runs, so layout and model updates are
    // handled before sizes or titles are read.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The current project's scenes are replaced by `count` test videos, keeping its other
    // settings.
    void setScenes(int count) {
        FramblyProject project = model->document().project();
        project.scenes.clear();
        for (int i = 0; i < count; ++i)
            project.scenes.push_back(editor::test::video(4 + i));
        editableDocument(*model).project.set(project);
        settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    std::unique_ptr<MainWindow> window;
};

// The smallest window fits a 1366 × 768 screen with a desktop panel and a
// title bar, however many rows the timeline holds.
TEST_F(MainWindowTest, ShowsTheContentAndItsSmallestSizeFitsALaptopScreen) {
    EXPECT_EQ(window->centralWidget(), window->contentView());
    window->show();
    settle();
    struct Case {
        const char* what;
        int scenes;
        int captionRows;
    };
    const Case cases[] = {
        {"empty", 0, 0},
        {"one scene", 1, 0},
        {"six scenes, three caption rows", 6, 3},
        {"six scenes, twelve caption rows", 6, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setScenes(c.scenes);
        FramblyProject project = model->document().project();
        // Captions start 0.1 s apart and last 3 s each, so even the twelfth, starting at 1.1 s,
        // overlaps all the others in time.
        for (int i = 0; i < c.captionRows; ++i) {
            TextOverlay caption;
            caption.isCaption = true;
            caption.start = i * 0.1;
            caption.duration = 3;
            project.texts.push_back(caption);
        }
        editableDocument(*model).project.set(project);
        settle();
        // Asking for 600 × 400, below any possible minimum, leaves the window at its smallest
        // size.
        window->resize(600, 400);
        settle();
        // Together these two checks pin the smallest width at exactly 1220. The height must stay
        // at or under 680 whatever the timeline holds.
        EXPECT_GE(window->width(), 1220);
        EXPECT_LE(window->width(), 1220);
        EXPECT_LE(window->height(), 680);
        // The window settles on the larger of its set minimum size and its layout's minimum hint
        // in each direction.
        EXPECT_EQ(window->size(), window->minimumSize().expandedTo(window->minimumSizeHint()));
        EXPECT_GE(window->contentView()->height(), window->contentView()->minimumHeight());
    }
}

TEST_F(MainWindowTest, TitleIsTheProjectsNameMarkedWhileEdited) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled"));
    FramblyProject project = model->document().project();
    project.name = "Beach day";
    editableDocument(*model).project.set(project);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Beach day"));
    editableDocument(*model).isDirty.set(true);
    // The edited mark is an em dash followed by "Edited", added only while the document is dirty.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Beach day \u2014 Edited"));
}

// A name of any length gives a title of a title's length, its beginning and
// its end: the window system refuses a title of megabytes, which ended the
// editor.
TEST_F(MainWindowTest, ANameOfTwentyMegabytesGivesATitleOfATitlesLength) {
    // The text starts with "Summer trip ", repeats "day by day " and ends with "final cut", so
    // both the kept start and the kept end of the title can be checked.
    const std::string name =
        norvo::testing::longText("Summer trip ", "day by day ", "final cut", norvo::testing::twentyMegabytes);
    FramblyProject project = model->document().project();
    project.name = name;
    editableDocument(*model).project.set(project);
    editableDocument(*model).isDirty.set(true);
    window->show();
    settle();
    const QString title = window->windowTitle();
    // However long the name, the title holds at most 120 characters and keeps its beginning and
    // its end.
    EXPECT_LE(title.size(), 120);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Summer trip day by day"))) << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral("day by day final cut \u2014 Edited"))) << title.toStdString();
    EXPECT_EQ(window->contentView()->findChild<QLabel*>(QStringLiteral("actionBar.title"))->text(), title);
    // Only the title is shortened; the project's name is kept whole.
    EXPECT_EQ(model->document().project().name, name);
}

// Runs `open` while a timer, once the dialog it opens is up, notes that
// dialog's parent and closes it.
QWidget* parentOfDialogOpenedBy(const std::function<void()>& open) {
    QWidget* parent = nullptr;
    // `open` blocks in the dialog's own event loop, and this zero-delay timer fires inside that
    // loop. If no modal dialog is up, the parent stays null and the check fails.
    QTimer::singleShot(0, [&parent] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        parent = dialog->parentWidget();
        dialog->reject();
    });
    open();
    return parent;
}

// Once both services are given the window, the dialogs they open must be parented to it, not to
// nothing.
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

// The file dialogs open in the folder their request names.
TEST_F(MainWindowTest, FileDialogsOpenInTheFolderAskedFor) {
    QTemporaryDir folder;
    DesktopFilePanels panels;
    // The same timer pattern reads the folder a file dialog shows, then rejects it so `open`
    // returns.
    const auto folderShownBy = [](const std::function<void()>& open) {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        open();
        return shown;
    };
    // Comparing absolute paths keeps a relative or uncleaned temporary path from causing a
    // mismatch.
    const QString expected = QDir(folder.path()).absolutePath();
    EXPECT_EQ(folderShownBy([&] {
                  panels.chooseFilesToOpen({.title = QStringLiteral("Open"), .directory = expected});
              }),
              expected);
    EXPECT_EQ(folderShownBy([&] {
                  panels.chooseSaveLocation({.title = QStringLiteral("Export"),
                                             .suggestedName = QStringLiteral("Trip.mp4"),
                                             .directory = expected});
              }),
              expected);
    EXPECT_EQ(folderShownBy(
                  [&] { panels.chooseFolder({.title = QStringLiteral("Collect"), .directory = expected}); }),
              expected);
}

// Every alert carries the one application name, and is wide enough for the
// desktop to show all of it, presented as the application presents windows.
TEST_F(MainWindowTest, AlertsAreTitledWithTheApplicationsNameInFull) {
    // The window is presented the way the application presents its windows before any alert is
    // shown.
    new ui::WindowPresentation(*window);
    window->show();
    DesktopAlerts alerts;
    alerts.setParentWindow(window.get());
    struct Shown {
        QString title;
        int width = 0;
        int needed = 0;
    };
    const auto shownBy = [](const std::function<void()>& open) {
        Shown shown;
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // The needed width comes from `widthForTitle`, and the dialog must be at least that
            // wide.
            shown = {dialog->windowTitle(), dialog->width(), ui::widthForTitle(*dialog)};
            dialog->reject();
        });
        open();
        return shown;
    };
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"a short question", [&] { alerts.run({QStringLiteral("Stop?")}); }},
        {"a question with a line of text",
         [&] {
             editor::AlertRequest request{QStringLiteral("Name")};
             request.textField = QStringLiteral("Style");
             alerts.run(request);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = shownBy(c.open);
        EXPECT_EQ(shown.title, "Norvo Video Frambly");
        EXPECT_GE(shown.width, shown.needed);
        // The needed width must exceed the title's text advance in the window's font, leaving room
        // beyond the bare characters.
        EXPECT_GT(shown.needed, QFontMetrics(window->font()).horizontalAdvance(shown.title));
    }

    // Setting an error message on the status is enough for the window to show its error alert,
    // found here by object name.
    model->status().errorMessage.set(QStringLiteral("No."));
    settle();
    auto* error = window->findChild<QDialog*>(QStringLiteral("errorAlert"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->windowTitle(), "Norvo Video Frambly");
    EXPECT_GE(error->width(), ui::widthForTitle(*error));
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
    // While files are marked as hovering over the window, it draws the drop outline caught in this
    // picture.
    model->status().isDropTargeted.set(true);
    settle();
    const QString path = testing::saveScreenshot(window.get(), QStringLiteral("main-window-drop-outline"));
    EXPECT_TRUE(QFileInfo::exists(path));
    model->status().isDropTargeted.set(false);
    // The drop state is cleared first, so the error alert is pictured without the outline behind
    // it.
    model->status().errorMessage.set(QStringLiteral("No supported clips, photos or audio files were found."));
    settle();
    auto* alert = window->findChild<QDialog*>(QStringLiteral("errorAlert"));
    ASSERT_NE(alert, nullptr);
    testing::saveScreenshot(alert, QStringLiteral("error-alert"));
}

} // namespace
} // namespace norvo::app
