// How every window but the main one opens: fitted to its screen's free area,
// centred on the window it belongs to, active, closed by Escape, and as wide
// as its whole title needs.

#include "support/ui/WidgetApplication.h"
#include "ui/window/WindowPresentation.h"
#include "ui/window/WindowTitles.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace norvo::ui::test {
namespace {

// The expected sizes follow one rule in each dimension: the smaller of the wanted size and the
// room, then raised to the least size if below it. In the second case the height 820 is cut to
// 696, still above 640. In the last, 900 and 700 fall to 800 and 560 and are raised back to 1040
// and 640, so a least size overflows a smaller room.
TEST(WindowPresentationGeometry, AWindowKeepsItsSizeWithinTheRoomButNeverGoesBelowItsLeast) {
    struct Case {
        const char* what;
        QSize size;
        QSize minimum;
        QSize room;
        QSize fitted;
    };
    const Case cases[] = {
        {"fits as it is", {860, 540}, {860, 540}, {1366, 696}, {860, 540}},
        {"the caption editor's ideal height, on a laptop",
         {1080, 820},
         {1040, 640},
         {1366, 696},
         {1080, 696}},
        {"wider and taller than the room", {2000, 1200}, {0, 0}, {1366, 696}, {1366, 696}},
        {"a least size beyond the room stays", {900, 700}, {1040, 640}, {800, 560}, {1040, 640}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE names the case in any failure, since all cases share one EXPECT.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPresentation::fittedSize(c.size, c.minimum, c.room), c.fitted);
    }
}

TEST(WindowPresentationGeometry, AWindowOpensCentredOnItsOwnerAndInsideTheFreeArea) {
    // A 1366 × 768 screen whose panel takes the top 32 pixels.
    const QRect available(0, 32, 1366, 736);
    struct Case {
        const char* what;
        QSize frame;
        std::optional<QRect> owner;
        QRect placed;
    };
    // The frame is centred on the owner, or on the free area without one, then shifted inside. An
    // owner at 1200,100 sized 400×300 is centred at 1400,250, giving x 1200 and a right edge of
    // 1600; past 1366, it moves left to 966. An owner centred at 500,-50 puts the top at -200,
    // raised to 32. A 1500×900 frame centred at 500,400 would start at -250,-50; its corner is
    // clamped to 0,32 while it overhangs right and bottom.
    const Case cases[] = {
        {"centred on its owner", {400, 200}, QRect(100, 100, 800, 600), QRect(300, 300, 400, 200)},
        {"centred on the free area without an owner", {400, 200}, std::nullopt, QRect(483, 300, 400, 200)},
        {"an owner near the right edge", {400, 200}, QRect(1200, 100, 400, 300), QRect(966, 150, 400, 200)},
        {"an owner partly above the screen",
         {400, 300},
         QRect(300, -200, 400, 300),
         QRect(300, 32, 400, 300)},
        {"larger than the free area: its top-left corner stays inside",
         {1500, 900},
         QRect(100, 100, 800, 600),
         QRect(0, 32, 1500, 900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPresentation::placedFrame(c.frame, c.owner, available), c.placed);
    }
}

TEST(WindowPresentationTitles, TheShownTitleEndsInTheDisplayNameOnce) {
    testing::ensureWidgetApplication();
    // The display name is application-wide, so it is saved here and restored at the end; EXPECT_EQ
    // does not return on failure, so the restore always runs.
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Norvo Video Frambly"));
    QWidget window;
    struct Case {
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {"Save Frambly Project", "Save Frambly Project \u2014 Norvo Video Frambly"},
        {"Norvo Video Frambly", "Norvo Video Frambly"},
        {"", "Norvo Video Frambly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        window.setWindowTitle(QString::fromUtf8(c.title));
        EXPECT_EQ(shownTitle(window), QString::fromUtf8(c.shown));
    }
    QGuiApplication::setApplicationDisplayName(before);
}

// Each test gets a 640×420 main window with a WindowPresentation attached, shown and settled, so
// its frame geometry is final before another window is centred on it.
class WindowPresentationTest : public ::testing::Test {
protected:
    WindowPresentationTest() {
        testing::ensureWidgetApplication();
        main = std::make_unique<QWidget>();
        main->setWindowTitle(QStringLiteral("walk1"));
        main->resize(640, 420);
        new WindowPresentation(*main);
        main->show();
        testing::settle();
    }

    // Shows `window` and lets it settle.
    static void open(QWidget& window) {
        window.show();
        testing::settle();
    }

    // The window's outer rectangle lies in the free area of its screen, with
    // its centre on the main window's.
    void expectPlacedOverMain(const QWidget& window) const {
        const QRect available = window.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        const QPoint offset = window.frameGeometry().center() - main->frameGeometry().center();
        // Centring may round by a pixel in each direction, so a summed offset of up to 2 pixels is
        // accepted.
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    }

    std::unique_ptr<QWidget> main;
};

TEST_F(WindowPresentationTest, DialogsAndWindowsOpenOverTheMainWindowAndTakeTheKeyboard) {
    QDialog dialog(main.get());
    dialog.resize(300, 200);
    open(dialog);
    expectPlacedOverMain(dialog);
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
    dialog.close();

    // A window of its own, as the settings are.
    QWidget settings(nullptr, Qt::Window);
    settings.setWindowTitle(QStringLiteral("Settings"));
    settings.resize(460, 90);
    open(settings);
    expectPlacedOverMain(settings);
    EXPECT_EQ(QApplication::activeWindow(), &settings);

    // Moved away, closed and opened again: centred again.
    settings.move(0, 0);
    settings.close();
    open(settings);
    expectPlacedOverMain(settings);
}

TEST_F(WindowPresentationTest, AWindowTallerThanTheScreenIsFittedToIt) {
    const QRect available = main->screen()->availableGeometry();
    QDialog tall(main.get());
    tall.setMinimumSize(300, 200);
    // The asked height exceeds the free area by 300 pixels; the width, which fits, must stay 500,
    // and the height must not drop below the minimum of 200.
    tall.resize(500, available.height() + 300);
    open(tall);
    EXPECT_TRUE(available.contains(tall.frameGeometry()));
    EXPECT_EQ(tall.width(), 500);
    EXPECT_GE(tall.height(), 200);
}

TEST_F(WindowPresentationTest, EscapeClosesAWindowThatIsNoDialog) {
    QWidget shortcuts(nullptr, Qt::Window);
    shortcuts.resize(400, 300);
    open(shortcuts);
    ASSERT_TRUE(shortcuts.isVisible());
    QTest::keyClick(&shortcuts, Qt::Key_Escape);
    EXPECT_FALSE(shortcuts.isVisible());
    // Once more, with one shortcut only.
    open(shortcuts);
    // The second press checks that showing the window again keeps Escape working; two Escape
    // shortcuts on one window would make Qt treat the key as ambiguous.
    QTest::keyClick(&shortcuts, Qt::Key_Escape);
    EXPECT_FALSE(shortcuts.isVisible());
}

// Qt's own questions, such as a file dialog's "replace it?", take the
// dialog's title, which the desktop follows with the application's name.
TEST_F(WindowPresentationTest, AMessageBoxIsWideEnoughForItsWholeTitle) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save Frambly Project"),
                    QStringLiteral("Trip.norvoframbly already exists.\nDo you want to replace it?"),
                    QMessageBox::Yes | QMessageBox::No, main.get());
    box.setWindowModality(Qt::NonModal);
    open(box);
    // widthForTitle gives the width needed for the whole shown title, display name included.
    EXPECT_GE(box.width(), widthForTitle(box));
    expectPlacedOverMain(box);
    EXPECT_EQ(QApplication::activeWindow(), &box);
    // With Yes and No and no Cancel, QMessageBox makes No its escape button, so Escape both closes
    // the box and records No as the clicked button.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::No));
}

} // namespace
} // namespace norvo::ui::test
