// The scrub surface: what it reports for presses, drags and releases on it,
// the slip with T held, which events it leaves to the widgets beneath, and
// how a gesture cut short still ends.

#include "ui/timeline/TimelineScrubSurface.h"
#include "support/ui/Mouse.h"
#include "ui/MonitorWindow.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace norvo::ui::test {
namespace {

// One callback call: value is the x of a scrub or end, or the slip's distance from the press;
// ended is set only on a slip's last report.
struct ScrubReport {
    std::string kind; // "scrub", "end" or "slip"
    double value = 0;
    bool ended = false;

    // Defaulted equality lets EXPECT_EQ compare whole report lists; the printer below shows them
    // when they differ.
    friend bool operator==(const ScrubReport&, const ScrubReport&) = default;
};

std::ostream& operator<<(std::ostream& out, const ScrubReport& report) {
    return out << report.kind << "(" << report.value << (report.ended ? ", ended" : "") << ")";
}

// A 200 × 40 surface at (50, 50) of a `MonitorWindow`, with or without the
// slip callback, keeping every report.
class ScrubSurfaceTest : public ::testing::Test {
protected:
    // Makes the surface with callbacks that append to reports and places it in the window at (50,
    // 50), 200 × 40. With slips false it gets an empty Slip, which the test without a slip
    // callback relies on.
    void place(bool slips = true) {
        surface = window.place(new TimelineScrubSurface(
                                   [this](double x) {
                                       reports.push_back({"scrub", x});
                                   },
                                   [this](double x) {
                                       reports.push_back({"end", x});
                                   },
                                   slips ? TimelineScrubSurface::Slip([this](double dx, bool ended) {
                                       reports.push_back({"slip", dx, ended});
                                   })
                                         : TimelineScrubSurface::Slip()),
                               QRect(50, 50, 200, 40));
    }

    void SetUp() override { place(); }
    // T is released after each test, in case the test ended with T down.
    void TearDown() override { window.releaseT(); }

    // Points are in the surface's own coordinates.
    void press(QPoint at) { testing::pressMouse(surface, at, Qt::LeftButton); }
    void drag(QPoint to) { testing::moveMouse(surface, to, Qt::LeftButton); }
    void release(QPoint at) { testing::releaseMouse(surface, at, Qt::LeftButton); }

    MonitorWindow window;
    TimelineScrubSurface* surface = nullptr;
    std::vector<ScrubReport> reports;
};

// Scrub x is clamped to 0 … 200 and y is ignored; the release reports end with the clamped 200,
// not 350.
TEST_F(ScrubSurfaceTest, ScrubsWithinItsWidthAndEndsWithTheClampedX) {
    press({30, 10});
    drag({260, 12}); // past the right edge
    drag({-40, 30}); // past the left edge, and below
    drag({120, 90}); // far below: x still counts
    drag({350, 5});
    release({350, 5});
    EXPECT_EQ(
        reports,
        (std::vector<ScrubReport>{
            {"scrub", 30}, {"scrub", 200}, {"scrub", 0}, {"scrub", 120}, {"scrub", 200}, {"end", 200}}));
    // None of it reached the widget beneath.
    EXPECT_TRUE(window.beneath()->events.empty());
    EXPECT_FALSE(surface->isTracking());
}

TEST_F(ScrubSurfaceTest, LeavesPressesOutsideItAndStrayEventsToTheWidgetsBeneath) {
    struct Case {
        QPoint at;
        bool taken;
    };
    // Left and top edges belong to the surface, right and bottom do not.
    const Case cases[] = {{{0, 0}, true},    {{199, 39}, true}, {{200, 10}, false},
                          {{10, 40}, false}, {{-1, 10}, false}, {{100, -1}, false}};
    // The surface is 200 × 40, so x = 200 and y = 40 are the first points outside it. A press
    // there, like one at −1, goes to the widget beneath and reports nothing.
    for (const Case& c : cases) {
        reports.clear();
        window.beneath()->events.clear();
        press(c.at);
        release(c.at);
        EXPECT_EQ(reports.empty(), !c.taken) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(window.beneath()->count(QEvent::MouseButtonPress), c.taken ? 0 : 1)
            << c.at.x() << "," << c.at.y();
    }

    // A release or a drag with no press of the surface before it passes too.
    reports.clear();
    window.beneath()->events.clear();
    // The press lands on the widget beneath, so the drag and release that follow over the surface
    // reach that widget as well.
    testing::pressMouse(window.beneath(), {10, 10}, Qt::LeftButton);
    drag({100, 10});
    release({100, 10});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(
        window.beneath()->events,
        (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}));
}

TEST_F(ScrubSurfaceTest, OtherButtonsPassAndADoubleClickFollowsItsPress) {
    // A right press on the surface reports nothing and reaches the widget beneath.
    testing::pressMouse(surface, {20, 10}, Qt::RightButton);
    testing::releaseMouse(surface, {20, 10}, Qt::RightButton);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(window.beneath()->count(QEvent::MouseButtonPress), 1);

    window.beneath()->events.clear();
    // Two presses close together: the second comes with a double click.
    QWindow* handle = window.window()->windowHandle();
    const QPointF at = surface->mapTo(window.window(), QPointF(20, 10));
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(handle, Qt::LeftButton, {}, at.toPoint());
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at.toPoint());
    }
    // The double click is taken like a press: nothing passes beneath, and the pair ends at x = 20.
    EXPECT_TRUE(window.beneath()->events.empty());
    EXPECT_EQ(reports.back(), (ScrubReport{"end", 20}));
}

TEST_F(ScrubSurfaceTest, SlipsWithTHeldUnderAClosedHand) {
    window.pressT();
    press({100, 20});
    EXPECT_TRUE(reports.empty()); // nothing at the press
    EXPECT_EQ(overrideCursor(), Qt::ClosedHandCursor);
    // Each drag reports dx from the press at x = 100, with y ignored: 85 gives −15, 70 gives −30
    // and −150 gives −250. The release repeats the last −30 with ended set.
    drag({85, 20});
    drag({70, 35});
    drag({-150, 35}); // not clamped
    drag({70, 35});
    release({70, 35});
    EXPECT_EQ(reports,
              (std::vector<ScrubReport>{
                  {"slip", -15}, {"slip", -30}, {"slip", -250}, {"slip", -30}, {"slip", -30, true}}));
    // The override cursor is removed once the slip ends.
    EXPECT_EQ(overrideCursor(), std::nullopt);
    EXPECT_FALSE(surface->isSlipping());

    // With T up again, a press scrubs.
    window.releaseT();
    reports.clear();
    press({100, 20});
    release({100, 20});
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"scrub", 100}, {"end", 100}}));
}

TEST_F(ScrubSurfaceTest, WithoutASlipCallbackAPressWithTHeldScrubs) {
    // The fixture's surface is deleted, so the one placed without a slip callback is the only
    // surface in the window.
    delete surface;
    place(false);
    window.pressT();
    press({40, 10});
    drag({50, 10});
    release({50, 10});
    // With T down but no slip callback, the press, drag and release report as an ordinary scrub,
    // and the cursor is left alone.
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"scrub", 40}, {"scrub", 50}, {"end", 50}}));
    EXPECT_EQ(overrideCursor(), std::nullopt);
}

TEST_F(ScrubSurfaceTest, TTypedIntoATextFieldIsStillTypedAndStillSlips) {
    // A focused text field receives the T presses. Two presses with a release between them type
    // "tt", so watching T for slips does not swallow the keys.
    auto* field = new QLineEdit(window.window());
    field->setGeometry(10, 200, 200, 24);
    field->show();
    field->setFocus();
    QCoreApplication::processEvents();
    window.pressT();
    window.releaseT();
    window.pressT();
    EXPECT_EQ(field->text(), QStringLiteral("tt"));
    press({60, 10});
    drag({64, 10});
    release({64, 10});
    // The second press leaves T held, so the press at 60 starts a slip: 64 − 60 = 4.
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"slip", 4}, {"slip", 4, true}}));
    // Auto-repeated presses and releases of a held T change nothing.
    QTest::sendKeyEvent(QTest::Release, window.window()->windowHandle(), Qt::Key_T, QStringLiteral("t"), {});
    reports.clear();
    window.pressT();
    // After a real release, T is pressed again. The auto-repeated release that follows does not
    // count as letting go, so the next press still slips, reporting 0 with ended because it never
    // moved.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"), true);
    QCoreApplication::sendEvent(window.window()->windowHandle(), &repeatUp);
    press({60, 10});
    release({60, 10});
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"slip", 0, true}}));
}

// A gesture cut short ends as a release at the last position would: a scrub
// with `onEnd`, a slip with its last distance and `ended`.
TEST_F(ScrubSurfaceTest, AGestureCutShortStillEnds) {
    struct Case {
        const char* cut;
        bool slip;
    };
    // Each case cuts a scrub or a slip after a drag from 100 to 130, by activating another window,
    // opening a popup menu or hiding the surface. The window and surface are shown again first
    // because the hidden case leaves the surface hidden.
    for (const Case& c : {Case{"deactivated", false}, Case{"deactivated", true}, Case{"popup", false},
                          Case{"popup", true}, Case{"hidden", false}, Case{"hidden", true}}) {
        SCOPED_TRACE(std::string(c.cut) + (c.slip ? " slip" : " scrub"));
        MonitorWindow::show(window.window());
        surface->show();
        reports.clear();
        if (c.slip) window.pressT();
        press({100, 10});
        drag({130, 10});

        QWidget other;
        QMenu popup;
        if (std::string(c.cut) == "deactivated") {
            other.resize(100, 100);
            MonitorWindow::show(&other);
        } else if (std::string(c.cut) == "popup") {
            popup.addAction(QStringLiteral("Somewhere"));
            popup.popup(QPoint(0, 0));
            QCoreApplication::processEvents();
        } else {
            surface->hide();
        }
        const std::vector<ScrubReport> expected =
            c.slip ? std::vector<ScrubReport>{{"slip", 30}, {"slip", 30, true}}
                   : std::vector<ScrubReport>{{"scrub", 100}, {"scrub", 130}, {"end", 130}};
        EXPECT_EQ(reports, expected);
        EXPECT_FALSE(surface->isTracking() || surface->isSlipping());
        EXPECT_EQ(overrideCursor(), std::nullopt);
        // other and popup live only for this iteration; the popup is closed and T released before
        // the next one.
        popup.close();
        window.releaseT();
    }
}

// T goes down in this window, then another window is activated and given a key release of A, not
// T. Back here the press scrubs, so T is no longer treated as held.
TEST_F(ScrubSurfaceTest, TLetGoInAnotherWindowNoLongerSlips) {
    window.pressT();
    QWidget other;
    other.resize(100, 100);
    MonitorWindow::show(&other);
    QTest::keyRelease(other.windowHandle(), Qt::Key_A);
    MonitorWindow::show(window.window());
    press({40, 10});
    release({40, 10});
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"scrub", 40}, {"end", 40}}));
}

TEST_F(ScrubSurfaceTest, EventsOfAnotherWindowPass) {
    MonitorWindow second;
    // A second window has a recorder at the same place as the surface. Its full press, move and
    // release sequence reaches the recorder, and the surface reports nothing.
    auto* button = second.place(new MouseRecorder, QRect(50, 50, 200, 40));
    testing::pressMouse(button, {20, 10}, Qt::LeftButton);
    testing::moveMouse(button, {40, 10}, Qt::LeftButton);
    testing::releaseMouse(button, {40, 10}, Qt::LeftButton);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(button->events, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove,
                                                         QEvent::MouseButtonRelease}));
}

// Where another widget lies above the surface, or the surface is scrolled
// out of sight, presses belong to what shows there.
TEST_F(ScrubSurfaceTest, PressesGoToWhatShowsAboveOrInPlaceOfIt) {
    // The surface sits at (50, 50), so the recorder placed next covers a piece of it and takes the
    // press at (15, 15).
    auto* above = new MouseRecorder(window.window());
    above->setGeometry(60, 60, 20, 20); // over the surface's (10, 10) … (30, 30)
    above->show();
    press({15, 15});
    release({15, 15});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(above->count(QEvent::MouseButtonPress), 1);
    delete above;

    // A surface inside a scroll area, partly scrolled away under a button
    // beside the area.
    auto* scroller = new QScrollArea(window.window());
    // With scroll bars off and no frame, the viewport is 200 wide at window x 0 … 200, and the
    // 600-wide inner surface shows only x 0 … 199.
    scroller->setGeometry(0, 150, 200, 100);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->resize(600, 100);
    auto* inner = new TimelineScrubSurface(
        [this](double x) {
            reports.push_back({"scrub", x});
        },
        [this](double x) {
            reports.push_back({"end", x});
        },
        {}, content);
    inner->setGeometry(0, 0, 600, 100);
    scroller->setWidget(content);
    auto* beside = new MouseRecorder(window.window());
    // beside covers window x 200 … 300, where the inner surface's hidden x 200 … 300 would lie.
    beside->setGeometry(200, 150, 100, 100);
    scroller->show();
    beside->show();
    QCoreApplication::processEvents();
    testing::pressMouse(inner, {250, 50}, Qt::LeftButton); // under `beside`
    testing::releaseMouse(inner, {250, 50}, Qt::LeftButton);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(beside->count(QEvent::MouseButtonPress), 1);
    // x = 150 is inside the viewport, so the press belongs to the surface and scrubs.
    testing::pressMouse(inner, {150, 50}, Qt::LeftButton);
    testing::releaseMouse(inner, {150, 50}, Qt::LeftButton);
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"scrub", 150}, {"end", 150}}));
}

TEST_F(ScrubSurfaceTest, IsASliderForAssistiveTechnology) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(surface);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Timeline ruler"));
}

TEST_F(ScrubSurfaceTest, ReplacedCallbacksServeTheRunningScrub) {
    press({10, 10});
    std::vector<ScrubReport> later;
    // Callbacks swapped mid-scrub take over the running gesture: the report made before the swap
    // stays with the old callbacks, and the drag and release go to the new ones.
    surface->setCallbacks(
        [&](double x) {
            later.push_back({"scrub", x});
        },
        [&](double x) {
            later.push_back({"end", x});
        },
        {});
    drag({20, 10});
    release({20, 10});
    EXPECT_EQ(reports, (std::vector<ScrubReport>{{"scrub", 10}}));
    EXPECT_EQ(later, (std::vector<ScrubReport>{{"scrub", 20}, {"end", 20}}));
}

} // namespace
} // namespace norvo::ui::test
