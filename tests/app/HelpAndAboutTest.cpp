// The Help menu's own items, the shortcut help window and the About section:
// one shortcut window opened by Ctrl+/ and raised again, its table of groups
// with the menus' own keys, and the web pages handed to the opener.

#include "app/AboutSection.h"
#include "app/ApplicationShell.h"
#include "app/KeyboardShortcutsView.h"
#include "app/MainWindow.h"
#include "editor/MakerPages.h"
#include "editor/PreviewBuilds.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace norvo::app {
namespace {

// The version defaults to "1.0", and a subclass passes none. The shell's first callback does
// nothing, while the page opener records every URL in `opened` instead of opening it.
class HelpAndAboutTest : public ::testing::Test {
protected:
    explicit HelpAndAboutTest(std::optional<QString> version = QStringLiteral("1.0")) {
        testing::ensureWidgetApplication();
        model = environment.makeModel({}, std::move(version));
        editor::test::runJobs(environment);
        shell = std::make_unique<ApplicationShell>(
            *model, [] {}, [this](const QUrl& page) { opened.push_back(page); });
    }
    // The shell goes first, and the event loop then runs once more so work posted while it is torn
    // down is handled while the application object still exists.
    ~HelpAndAboutTest() override {
        shell.reset();
        QApplication::processEvents();
    }

    // Key clicks below are sent to the main window, so it must be shown and active before they can
    // reach its shortcuts.
    void showActive() {
        shell->showMainWindow();
        shell->mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shell->mainWindow()));
    }
    static std::vector<QWidget*> shownWindows() {
        std::vector<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) shown.push_back(window);
        return shown;
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    std::vector<QUrl> opened;
    std::unique_ptr<ApplicationShell> shell;
};

// The first Ctrl+/ creates the window. After the main window is reactivated, the second one must
// hand back the same object. Counting top-level widgets by object name shows no second copy was
// made.
TEST_F(HelpAndAboutTest, CtrlSlashOpensOneShortcutWindowAndRaisesItAgain) {
    showActive();
    QTest::keyClick(&shell->mainWindow(), Qt::Key_Slash, Qt::ControlModifier);
    KeyboardShortcutsWindow* shortcuts = shell->keyboardShortcutsWindow();
    ASSERT_TRUE(shortcuts);
    EXPECT_TRUE(shortcuts->isVisible());
    EXPECT_EQ(shortcuts->objectName(), "keyboard-shortcuts");

    shell->mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell->mainWindow()));
    QTest::keyClick(&shell->mainWindow(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(shell->keyboardShortcutsWindow(), shortcuts) << "the same window, brought forward";
    int windows = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        windows += window->objectName() == "keyboard-shortcuts" ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

// Minimum and maximum sizes are both 860 × 540, which is what keeps the window from being resized.
TEST_F(HelpAndAboutTest, TheShortcutWindowCannotBeResizedAndShowsEveryGroupWhole) {
    shell->showKeyboardShortcuts();
    KeyboardShortcutsWindow* window = shell->keyboardShortcutsWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->minimumSize(), QSize(860, 540));
    EXPECT_EQ(window->maximumSize(), QSize(860, 540));

    const std::vector<QWidget*>& sections = window->view()->sections();
    ASSERT_EQ(sections.size(), 4u);
    for (const QWidget* section : sections) {
        SCOPED_TRACE(section->accessibleName().toStdString());
        EXPECT_EQ(section->width(), KeyboardShortcutsView::sectionWidth);
        // The section's rectangle is mapped into window coordinates, so it can be checked against
        // the window's own rect.
        const QRect inWindow(section->mapTo(window, QPoint(0, 0)), section->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "nothing to scroll to";
        for (const QLabel* action : section->findChildren<QLabel*>("action")) {
            EXPECT_EQ(action->width(), KeyboardShortcutsView::actionWidth);
            // A 1000-pixel-high box leaves room for the text to wrap at the label's width. The
            // height it actually needs must fit the label.
            const QRect needed = action->fontMetrics().boundingRect(QRect(0, 0, action->width(), 1000),
                                                                    Qt::TextWordWrap, action->text());
            EXPECT_LE(needed.height(), action->height()) << "all of " << action->text().toStdString();
        }
        for (const QLabel* keys : section->findChildren<QLabel*>("keys"))
            EXPECT_TRUE(inWindow.contains(
                QRect(keys->mapTo(section, QPoint(0, 0)) + inWindow.topLeft(), keys->size())))
                << keys->text().toStdString();
    }
    // Two columns: the first two groups on the left, the others on the right.
    const auto left = [&](std::size_t i) { return sections[i]->mapTo(window, QPoint(0, 0)).x(); };
    // Equal left edges put sections 0 and 1 in one column and 2 and 3 in another. The right column
    // must start past the left one's full width.
    EXPECT_EQ(left(0), left(1));
    EXPECT_EQ(left(2), left(3));
    EXPECT_GT(left(2), left(0) + KeyboardShortcutsView::sectionWidth);
    testing::saveScreenshot(window, "keyboard-shortcuts");
}

// Wherever the main window stands, the shortcut window opens over its
// middle; Escape closes it, and it opens there again.
TEST_F(HelpAndAboutTest, TheShortcutWindowOpensCentredOnTheMainWindowAndEscapeClosesIt) {
    showActive();
    MainWindow& main = shell->mainWindow();
    // Two window positions show the shortcut window follows the main window rather than a fixed
    // spot on screen.
    for (const QPoint origin : {QPoint(0, 0), QPoint(300, 120)}) {
        SCOPED_TRACE(origin.x());
        main.move(origin);
        QCoreApplication::processEvents();
        shell->showKeyboardShortcuts();
        KeyboardShortcutsWindow* window = shell->keyboardShortcutsWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Frame centres are compared, so title bars and borders count on both sides.
        const QPoint offset = window->frameGeometry().center() - main.frameGeometry().center();
        // Within the rounding of two odd sizes.
        EXPECT_LE(std::abs(offset.x()), 3) << "centred on the main window";
        EXPECT_LE(std::abs(offset.y()), 3) << "centred on the main window";

        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << "closed by Escape";
        // Escape hides the window without destroying it; the shell still holds the same pointer.
        EXPECT_EQ(shell->keyboardShortcutsWindow(), window) << "kept for the next opening";
    }
}

TEST_F(HelpAndAboutTest, TheShortcutTableShowsTheMenusOwnKeys) {
    // The zoom-out key is written with a typographic minus sign, U+2212, not an ASCII hyphen.
    const std::vector<ShortcutGroup> expected = {
        {"Playback",
         {{"Play or pause", "Space"},
          {"Shuttle backward / pause / forward", "J  K  L"},
          {"Previous / next frame", "←  →"},
          {"Previous / next scene", "↑  ↓"},
          {"Split at playhead", "Ctrl+B"}}},
        {"Timeline",
         {{"Zoom in / out", "Ctrl++  Ctrl+\u2212"},
          {"Duplicate selection", "Ctrl+D"},
          {"Delete selection", "Backspace"},
          {"Trim start / end to playhead", "Alt+[  Alt+]"},
          {"Extend scene selection", "Shift+Click"},
          {"Toggle scene selection", "Ctrl+Click"},
          {"Slip video source", "T + Drag"},
          {"Add beat marker", "M"}}},
        {"Project",
         {{"Add media", "Ctrl+I"},
          {"Save", "Ctrl+S"},
          {"Export", "Ctrl+E"},
          {"Undo / redo", "Ctrl+Z  Ctrl+Shift+Z"},
          {"Cut / copy / paste", "Ctrl+X  Ctrl+C  Ctrl+V"},
          {"Add audio", "Ctrl+Alt+A"},
          {"Record voice-over", "Ctrl+Alt+R"}}},
        {"Text & layout",
         {{"Add text", "Ctrl+Shift+T"}, {"Show Fonts", "Ctrl+T"}, {"Nudge selection", "Alt+Arrow"}}},
    };
    shell->showKeyboardShortcuts();
    const KeyboardShortcutsView* view = shell->keyboardShortcutsWindow()->view();
    EXPECT_EQ(view->groups(), expected);

    // What the window shows is the table, in order.
    QStringList shown;
    for (const QWidget* section : view->sections()) {
        shown << section->findChild<QLabel*>("groupTitle")->text();
        const QList<QLabel*> actions = section->findChildren<QLabel*>("action");
        const QList<QLabel*> keys = section->findChildren<QLabel*>("keys");
        // Action and key labels are paired by index, and pairing stops at the shorter list, so a
        // missing label shows up as a difference from the table.
        for (qsizetype i = 0; i < actions.size() && i < keys.size(); ++i)
            shown << actions[i]->text() + " = " + keys[i]->text();
    }
    QStringList table;
    for (const ShortcutGroup& group : expected) {
        table << group.title;
        for (const ShortcutRow& row : group.rows)
            table << row.action + " = " + row.keys;
    }
    EXPECT_EQ(shown, table);
}

// `shortcutGroups` asks the lookup for each menu-backed action by name. A name the map lacks
// returns an empty sequence, which shows as no keys at all.
TEST(KeyboardShortcutsTest, MenuBackedKeysFollowTheActionsWhateverTheyAre) {
    // A menu whose keys moved: the help moves with it, and an action without
    // a shortcut shows none.
    const std::map<QString, QKeySequence> keys = {
        {"action.clip.split", QKeySequence("Ctrl+K")},
        {"action.timeline.zoom-in", QKeySequence("Ctrl+=")},
        {"action.timeline.zoom-out", QKeySequence("Alt+-")},
        {"cutAction", QKeySequence("Shift+Del")},
        {"copyAction", QKeySequence("Ctrl+Ins")},
        {"pasteAction", QKeySequence("Shift+Ins")},
    };
    const std::vector<ShortcutGroup> groups = shortcutGroups([&](const QString& name) {
        const auto found = keys.find(name);
        return found == keys.end() ? QKeySequence() : found->second;
    });
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].rows[4], (ShortcutRow{"Split at playhead", "Ctrl+K"}));
    // "Alt+-" from the lookup appears as Alt followed by the typographic minus, the same rendering
    // as the default zoom-out key.
    EXPECT_EQ(groups[1].rows[0], (ShortcutRow{"Zoom in / out", "Ctrl+=  Alt+\u2212"}));
    EXPECT_EQ(groups[1].rows[2], (ShortcutRow{"Delete selection", "Backspace"})) << "fixed keys stay";
    EXPECT_EQ(groups[2].rows[4], (ShortcutRow{"Cut / copy / paste", "Shift+Del  Ctrl+Ins  Shift+Ins"}));
    EXPECT_EQ(groups[3].rows[1], (ShortcutRow{"Show Fonts", ""}));
}

// Triggering the menu action hands the feedback page to the recording opener. The list of visible
// windows must be unchanged afterwards.
TEST_F(HelpAndAboutTest, FeedbackOpensTheFeedbackPageAndNoWindow) {
    showActive();
    const std::vector<QWidget*> before = shownWindows();
    QAction* feedback = shell->mainWindow().findChild<QAction*>("action.help.feedback");
    ASSERT_TRUE(feedback);
    EXPECT_TRUE(feedback->isEnabled());
    feedback->trigger();
    QApplication::processEvents();
    EXPECT_EQ(opened, std::vector<QUrl>({editor::MakerPages::feedbackPage()}));
    EXPECT_EQ(opened.front(), model->feedbackURL());
    EXPECT_EQ(shownWindows(), before);
}

TEST_F(HelpAndAboutTest, AboutNamesTheVersionAndItsLinksOpenTheFixedPages) {
    shell->showSettings();
    SettingsWindow* settings = shell->settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    const AboutSection* about = settings->about();
    EXPECT_EQ(about->nameLabel()->text(), "Norvo Video Frambly 1.0");
    // The year is read from today's date, so the expected text follows the clock the test runs on.
    EXPECT_EQ(about->rightsLink()->text(),
              "© " + QString::number(QDate::currentDate().year()) + " Norvo Digital");
    EXPECT_EQ(about->feedbackLink()->text(), "Send feedback");
    EXPECT_EQ(about->websiteLink()->text(), "Website");
    EXPECT_EQ(settings->width(), 460);
    // Equal minimum and maximum heights fix the height, and it must equal the size hint, so the
    // content decides it.
    EXPECT_EQ(settings->minimumHeight(), settings->maximumHeight());
    EXPECT_EQ(settings->height(), settings->sizeHint().height()) << "as high as its content";
    EXPECT_GT(about->websiteLink()->mapTo(settings, QPoint(0, 0)).x(),
              about->nameLabel()->mapTo(settings, QPoint(0, 0)).x() + about->nameLabel()->width())
        << "the links sit at the trailing edge";

    // Clicks go rights, feedback, website. The opener receives home, feedback and product pages in
    // that same order.
    for (PageLink* link : {about->rightsLink(), about->feedbackLink(), about->websiteLink()})
        QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>({editor::MakerPages::homePage(), editor::MakerPages::feedbackPage(),
                                         editor::MakerPages::productPage()}));
    EXPECT_EQ(opened[1], model->feedbackURL()) << "the Help menu's page";
    EXPECT_EQ(opened[2], model->websiteURL());
    testing::saveScreenshot(settings, "about");
}

// Passing no version makes the fixture build a model for a development build.
class DevelopmentBuildTest : public HelpAndAboutTest {
protected:
    DevelopmentBuildTest() : HelpAndAboutTest(std::nullopt) {}
};

TEST_F(DevelopmentBuildTest, AboutSaysDevelopmentWithoutAVersion) {
    shell->showSettings();
    EXPECT_EQ(shell->settingsWindow()->about()->nameLabel()->text(), "Norvo Video Frambly Development");
    EXPECT_EQ(shell->settingsWindow()->width(), 460);
}

} // namespace
} // namespace norvo::app
