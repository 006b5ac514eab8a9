// Every window and alert of the editor on a laptop: this program's one screen
// is the free area of a 1366 × 768 screen whose desktop panel takes 32
// pixels. Each window is opened as the editor opens it and must lie within
// the screen with every button of it inside, open centred on the main
// window, hold the keyboard, and answer Escape.

#include "app/ApplicationShell.h"
#include "app/DesktopAlerts.h"
#include "app/DesktopFilePanels.h"
#include "app/DesktopFontPanel.h"
#include "app/MainWindow.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/TestScenes.h"
#include "editor/commands/edits/TextStyles.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/session/UpdateChecks.h"
#include "editor/commands/work/AutomaticCaptions.h"
#include "editor/files/ProjectFile.h"
#include "editor/model/MediaFailure.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/inspector/ColorWell.h"
#include "ui/window/WindowPresentation.h"
#include "ui/window/WindowTitles.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace norvo::app {
namespace {

using editor::AlertRequest;

// Whether `button` lies inside a scrolling area, where it may scroll out of
// sight by design.
bool scrolls(const QWidget& button, const QWidget& window) {
    for (const QWidget* parent = button.parentWidget(); parent != nullptr && parent != &window;
         parent = parent->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(parent) != nullptr) return true;
    return false;
}

// The window lies within the screen's free area with each of its buttons
// inside it, shows its whole title, and its middle is the main window's
// where the screen leaves room for that.
void expectFitsAndCentred(const QWidget& window, const QWidget& main) {
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    QRect centred(QPoint(0, 0), frame.size());
    centred.moveCenter(main.frameGeometry().center());
    if (available.contains(centred)) {
        const QPoint offset = frame.center() - centred.center();
        EXPECT_LE(offset.manhattanLength(), 3) << "off the middle by " << offset.x() << "," << offset.y();
    }
    EXPECT_GE(window.width(), std::min(ui::widthForTitle(window), available.width())) << "a cut title";
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || scrolls(*button, window)) continue;
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << "button \"" << button->text().toStdString() << "\"";
    }
}

QWidget* newlyShownWindow(const std::set<QWidget*>& before) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && ui::WindowPresentation::presents(*widget) && before.count(widget) == 0)
            return widget;
    return nullptr;
}

std::set<QWidget*> shownWindows() {
    std::set<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) shown.insert(widget);
    return shown;
}

// The key goes where the keyboard is: to the focused control, else to the
// active window.
void pressEscape() {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window holds the keyboard";
    QTest::keyClick(target, Qt::Key_Escape);
}

class EveryWindowOnALaptopTest : public ::testing::Test {
protected:
    EveryWindowOnALaptopTest() {
        testing::ensureWidgetApplication();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Norvo Video Frambly"));
        editor::test::runJobs(environment);
        FramblyProject project;
        project.name = "Trip";
        project.scenes = {editor::test::video(4), editor::test::video(3)};
        TextOverlay caption;
        caption.text = "Hello there";
        caption.isCaption = true;
        caption.duration = 2;
        TextOverlay title;
        title.text = "Trip";
        title.duration = 2;
        project.texts = {caption, title};
        editableDocument(*model).project.set(project);
        // An interrupted session left its work: the main window's first
        // showing asks about it.
        const QString recovery = model->recovery().recoveryFile();
        QDir().mkpath(QFileInfo(recovery).path());
        FramblyProject lost;
        lost.name = "Lost";
        editor::writeRecoveryFile(lost, recovery);
        environment.alerts->answers.push_back({1, {}});
        shell = std::make_unique<ApplicationShell>(*model, [] {});
        shell->showMainWindow();
        testing::settle();
    }
    ~EveryWindowOnALaptopTest() override {
        shell.reset();
        QApplication::processEvents();
    }

    MainWindow& main() { return shell->mainWindow(); }

    // Runs `open`, which shows a window, modal or not; once the window is up,
    // checks it, lets `inspect` look at it, presses Escape and expects the
    // window gone. Returns the window's object name.
    QString openAndEscape(
        const std::function<void()>& open, const std::function<void(QWidget&)>& inspect = [](QWidget&) {}) {
        const std::set<QWidget*> before = shownWindows();
        QString name;
        bool done = false;
        int waits = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* window = newlyShownWindow(before);
            if (window == nullptr) {
                if (++waits > 300) {
                    ADD_FAILURE() << "no window opened";
                    poll.stop();
                    done = true;
                }
                return;
            }
            poll.stop();
            testing::settle();
            name = window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
            SCOPED_TRACE(name.toStdString());
            expectFitsAndCentred(*window, main());
            EXPECT_EQ(QApplication::activeWindow(), window) << "the keyboard stayed elsewhere";
            inspect(*window);
            QPointer<QWidget> watched(window);
            pressEscape();
            testing::settle();
            EXPECT_TRUE(!watched || !watched->isVisible()) << "Escape left it open";
            done = true;
        });
        poll.start();
        open();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return name;
    }

    // The question the editor asked while `ask` ran.
    AlertRequest askedBy(int answer, const std::function<void()>& ask) {
        const std::size_t before = environment.alerts->requests.size();
        environment.alerts->answers.push_back({answer, {}});
        ask();
        editor::test::runJobs(environment);
        EXPECT_EQ(environment.alerts->requests.size(), before + 1);
        return environment.alerts->requests.back();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    std::unique_ptr<ApplicationShell> shell;
};

TEST_F(EveryWindowOnALaptopTest, TheMainWindowFitsTheScreen) {
    EXPECT_TRUE(main().screen()->availableGeometry().contains(main().frameGeometry()));
}

// Each question the editor asks, as it asks it, on the desktop's alerts:
// Escape gives the answer that loses nothing.
TEST_F(EveryWindowOnALaptopTest, EveryQuestionAndAlert) {
    struct Question {
        const char* what;
        AlertRequest request;
        const char* escapeAnswer;
    };
    std::vector<Question> questions;
    const auto add = [&](const char* what, const AlertRequest& request, const char* escapeAnswer) {
        questions.push_back({what, request, escapeAnswer});
    };

    ASSERT_FALSE(environment.alerts->requests.empty());
    add("recovery at the first showing", environment.alerts->requests.front(), "Recover");
    editableDocument(*model).isDirty.set(true);
    add("new project, unsaved changes", askedBy(1, [&] { editor::ProjectFiles(*model).newProject(); }),
        "Cancel");
    add("quit, unsaved changes", askedBy(1, [&] { shell->quit().requestQuit(); }), "Cancel");
    model->exportState().isExporting.set(true);
    add("quit during an export", askedBy(0, [&] { shell->quit().requestQuit(); }), "Continue Exporting");
    model->exportState().isExporting.set(false);
    editableDocument(*model).isDirty.set(false);

    add("replace captions", askedBy(1, [&] { editor::AutomaticCaptions(*model).transcribeProject(); }),
        "Cancel");
    model->selection().selectText(model->document().project().texts.back().id);
    add("save a text style", askedBy(1, [&] { editor::TextStyles(*model).saveCurrentTextStyle(); }),
        "Cancel");
    model->updates().availableUpdate.set(UpdateInfo{"2.0", "https://example.com/2.0.zip", {}, {}});
    add("an update", askedBy(1, [&] { editor::UpdateChecks(*model).promptForUpdate(); }), "Later");
    environment.updates->answer = std::nullopt;
    model->updates().availableUpdate.set(std::nullopt);
    add("up to date", askedBy(0, [&] { editor::UpdateChecks(*model).checkForUpdatesManually(); }), "OK");

    DesktopAlerts alerts(&main());
    for (const Question& question : questions) {
        SCOPED_TRACE(question.what);
        std::optional<int> answer;
        openAndEscape([&] { answer = alerts.run(question.request).button; });
        ASSERT_TRUE(answer.has_value());
        const QStringList titles =
            question.request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : question.request.buttons;
        ASSERT_GE(*answer, 0);
        ASSERT_LT(*answer, titles.size());
        EXPECT_EQ(titles[*answer], QString::fromUtf8(question.escapeAnswer));
    }
}

TEST_F(EveryWindowOnALaptopTest, TheErrorAlert) {
    openAndEscape(
        [&] { model->status().errorMessage.set(QStringLiteral("The project could not be opened: ")); });
    EXPECT_EQ(model->status().errorMessage(), std::nullopt);
}

// Alerts that quote what files hold fit the screen with every button in
// reach however much they quote: the missing-media alert of a project of
// 200,000 scenes on one missing file, an alert quoting a name of 20 MB, one
// of ten thousand lines, and the unsaved-changes question of a project whose
// name is 20 MB long.
TEST_F(EveryWindowOnALaptopTest, AlertsWhateverTheyQuote) {
    FramblyProject many;
    Scene gone = editor::test::video(2);
    gone.path = "/gone/clip.mp4";
    many.scenes.assign(200'000, gone);
    const QString longName = QStringLiteral("Summer trip ") + QString(20 << 20, u'x');
    QStringList lines;
    for (int i = 0; i < 10'000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    struct Case {
        const char* what;
        QString message;
        const char* screenshot;
    };
    const Case cases[] = {
        {"200,000 scenes on one missing file",
         editor::ProjectFiles::missingMediaMessage(200'000) + QLatin1Char('\n') +
             editor::namedFiles({"/gone/clip.mp4"}, many),
         "laptop-missing-media-alert"},
        {"a name of 20 MB", QStringLiteral("The project could not be collected: ") + longName,
         "laptop-long-name-alert"},
        {"ten thousand lines", lines.join(QLatin1Char('\n')), "laptop-many-lines-alert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openAndEscape(
            [&] { model->status().errorMessage.set(c.message); },
            [&](QWidget& alert) { testing::saveScreenshot(&alert, QString::fromLatin1(c.screenshot)); });
        EXPECT_EQ(model->status().errorMessage(), std::nullopt);
    }

    FramblyProject named = model->document().project();
    named.name = longName.toStdString();
    editableDocument(*model).project.set(named);
    editableDocument(*model).isDirty.set(true);
    const AlertRequest question = askedBy(1, [&] { editor::ProjectFiles(*model).newProject(); });
    DesktopAlerts alerts(&main());
    openAndEscape([&] { alerts.run(question); });
    editableDocument(*model).isDirty.set(false);
}

// The caption editor's ideal height is more than the screen has: it shrinks
// to the screen, and its footer with Apply stays in sight.
TEST_F(EveryWindowOnALaptopTest, TheCaptionEditor) {
    openAndEscape([&] { model->captions().showsCaptionEditor.set(true); },
                  [](QWidget& window) {
                      auto* apply = window.findChild<QAbstractButton*>(QStringLiteral("captions.apply"));
                      ASSERT_NE(apply, nullptr);
                      EXPECT_TRUE(apply->isVisibleTo(&window));
                      testing::saveScreenshot(&window, QStringLiteral("laptop-caption-editor"));
                  });
    EXPECT_FALSE(model->captions().showsCaptionEditor()) << "Escape is Cancel";
}

TEST_F(EveryWindowOnALaptopTest, TheSettingsAndTheShortcutHelp) {
    EXPECT_EQ(openAndEscape([&] { shell->showSettings(); }), "settings");
    EXPECT_EQ(openAndEscape([&] { shell->showKeyboardShortcuts(); }), "keyboard-shortcuts");
}

TEST_F(EveryWindowOnALaptopTest, TheFontAndColourPanels) {
    DesktopFontPanel fonts(&main());
    openAndEscape([&] { fonts.show(QFont(QStringLiteral("DejaVu Sans"))); });

    model->selection().selectText(model->document().project().texts.back().id);
    testing::settle();
    auto* well = main().findChild<ui::ColorWell*>();
    ASSERT_NE(well, nullptr);
    openAndEscape([&] { QTest::mouseClick(well, Qt::LeftButton); });
}

TEST_F(EveryWindowOnALaptopTest, TheFileDialogsAndTheirReplaceQuestion) {
    QTemporaryDir folder;
    QFile existing(folder.filePath(QStringLiteral("Trip.norvoframbly")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    DesktopFilePanels panels(&main());
    openAndEscape([&] {
        panels.chooseFilesToOpen(
            {.title = QStringLiteral("Open Frambly Project"), .directory = folder.path()});
    });
    openAndEscape([&] {
        panels.chooseFolder({.title = QStringLiteral("Collect Project Media"), .directory = folder.path()});
    });
    // Saving over the existing file asks whether to replace it, over the
    // dialog; Escape answers No, and the dialog stays.
    openAndEscape(
        [&] {
            panels.chooseSaveLocation({.title = QStringLiteral("Save Frambly Project"),
                                       .suggestedName = QStringLiteral("Trip.norvoframbly"),
                                       .fileTypes = {QStringLiteral("norvoframbly")},
                                       .directory = folder.path()});
        },
        [this](QWidget& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            QPointer<QFileDialog> saving(files);
            const QString title = openAndEscape([&] { QMetaObject::invokeMethod(saving, "accept"); });
            EXPECT_EQ(title, QStringLiteral("Save Frambly Project"));
            ASSERT_TRUE(saving && saving->isVisible());
            // The desktop gives the keyboard back to the dialog under a closed
            // question; the offscreen platform leaves that to the program.
            saving->activateWindow();
            testing::settle();
        });
}

} // namespace
} // namespace norvo::app
