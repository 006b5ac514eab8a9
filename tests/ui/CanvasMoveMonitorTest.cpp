// The canvas move monitor: which presses move and which resize, the
// translations it reports, its cursors, and a press cut short.

#include "ui/canvas/CanvasMoveMonitor.h"
#include "support/ui/Mouse.h"
#include "ui/MonitorWindow.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace norvo::ui::test {
namespace {

// Drives a CanvasMoveMonitor at (50, 50) in a MonitorWindow with left-button presses, drags and
// releases, and records every move or resize callback as one MoveMonitorReport, so each test
// compares the whole sequence at once. The defaulted equality and the stream operator let
// EXPECT_EQ compare and print these lists. Besides the reports, the tests check four more things:
// which presses fall through to the widget beneath, the override cursor during and after a
// gesture, how a press ends when the monitor hides or its window loses activation, and the
// monitor's accessible role and name.
struct MoveMonitorReport {
    std::string kind; // "move" or "resize"
    QSizeF translation;
    bool ended = false;

    friend bool operator==(const MoveMonitorReport&, const MoveMonitorReport&) = default;
};

// Prints a report as, say, "move(3, 0, ended)", so a failing comparison shows each entry readably.
std::ostream& operator<<(std::ostream& out, const MoveMonitorReport& report) {
    return out << report.kind << "(" << report.translation.width() << ", " << report.translation.height()
               << (report.ended ? ", ended" : "") << ")";
}

// A 200 × 100 monitor at (50, 50) of a `MonitorWindow`: its resize zone is
// centred at (196, 96).
class CanvasMoveMonitorTest : public ::testing::Test {
protected:
    CanvasMoveMonitorTest() {
        // Both callbacks append to reports in call order; the resize callback also fails the test
        // if a resize names any corner but the bottom-right.
        monitor = window.place(new CanvasMoveMonitor(
                                   [this](QSizeF t, bool ended) {
                                       reports.push_back({"move", t, ended});
                                   },
                                   [this](ResizeCorner corner, QSizeF t, bool ended) {
                                       EXPECT_EQ(corner, ResizeCorner::bottomRight);
                                       reports.push_back({"resize", t, ended});
                                   }),
                               QRect(50, 50, 200, 100));
    }

    // All three helpers hold the left button, so a drag here moves with the button down; a hover
    // needs moveMouse with Qt::NoButton instead.
    void press(QPoint at) { testing::pressMouse(monitor, at, Qt::LeftButton); }
    void drag(QPoint to) { testing::moveMouse(monitor, to, Qt::LeftButton); }
    void release(QPoint at) { testing::releaseMouse(monitor, at, Qt::LeftButton); }

    MonitorWindow window;
    CanvasMoveMonitor* monitor = nullptr;
    std::vector<MoveMonitorReport> reports;
};

TEST_F(CanvasMoveMonitorTest, ThePressDecidesBetweenMoveAndResize) {
    struct Case {
        QPoint at;
        const char* kind; // "" when the press passes
    };
    // Points are in the monitor's own coordinates, 0 to 199 across and 0 to 99 down. A press
    // within 32 of (196, 96) resizes even outside the monitor, as (208, 112) at sqrt(144 + 256) =
    // 20 shows. Past that, a press inside moves, as (163, 96) at 33 does, and one outside passes
    // on.
    const Case cases[] = {
        {{196 + 12, 96 + 16}, "resize"}, // 20 from the corner point, outside the monitor
        {{196 - 32, 96}, "resize"},      // exactly 32
        {{196, 96 + 32}, "resize"},      // 32 below, 28 outside
        {{196 - 33, 96}, "move"},        // 33, inside
        {{0, 0}, "move"},
        {{199, 10}, "move"},
        {{200, 10}, ""}, // the right edge is outside
        {{10, 100}, ""}, // and the bottom edge
        {{-5, 50}, ""},
        {{196 + 24, 96 + 24}, ""}, // 33.9 from the corner point, outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        reports.clear();
        window.beneath()->events.clear();
        press(c.at);
        drag(c.at + QPoint(3, 0));
        release(c.at + QPoint(3, 0));
        const std::string kind = c.kind;
        if (kind.empty()) {
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(window.beneath()->count(QEvent::MouseButtonPress), 1);
        } else {
            // A 3-point drag gives one report of (3, 0), and the release repeats that translation
            // marked ended; nothing reaches the widget beneath.
            EXPECT_EQ(reports, (std::vector<MoveMonitorReport>{{kind, {3, 0}}, {kind, {3, 0}, true}}));
            EXPECT_TRUE(window.beneath()->events.empty());
        }
    }
}

TEST_F(CanvasMoveMonitorTest, ReportsTheTranslationSinceThePressWithYDownwards) {
    press({60, 40});
    EXPECT_TRUE(reports.empty()); // nothing at the press
    EXPECT_EQ(overrideCursor(), Qt::ClosedHandCursor);
    // Each report is measured from the press at (60, 40), not from the previous drag: (65, 42)
    // gives (5, 2) and (70, 20) gives (10, -20).
    drag({65, 42});
    drag({70, 45});
    drag({70, 20}); // up
    drag({70, 45});
    release({70, 45});
    EXPECT_EQ(reports, (std::vector<MoveMonitorReport>{{"move", {5, 2}},
                                                       {"move", {10, 5}},
                                                       {"move", {10, -20}},
                                                       {"move", {10, 5}},
                                                       {"move", {10, 5}, true}}));
    // An open hand while the pointer stays over the picture; the usual cursor
    // once it leaves.
    EXPECT_EQ(overrideCursor(), Qt::OpenHandCursor);
    // (80, 50) is still inside the 200 × 100 monitor, so the open hand stays; (300, 50) is past
    // its right edge.
    testing::moveMouse(monitor, {80, 50}, Qt::NoButton);
    EXPECT_EQ(overrideCursor(), Qt::OpenHandCursor);
    testing::moveMouse(monitor, {300, 50}, Qt::NoButton);
    EXPECT_EQ(overrideCursor(), std::nullopt);
}

TEST_F(CanvasMoveMonitorTest, AResizeKeepsTheCursorUntilItsRelease) {
    // (190, 90) is about 8.5 from (196, 96), inside the resize zone; unlike a move press, it sets
    // no override cursor.
    press({190, 90});
    EXPECT_EQ(overrideCursor(), std::nullopt);
    drag({200, 95});
    drag({220, 70});
    release({220, 70});
    EXPECT_EQ(reports, (std::vector<MoveMonitorReport>{
                           {"resize", {10, 5}}, {"resize", {30, -20}}, {"resize", {30, -20}, true}}));
    EXPECT_EQ(overrideCursor(), Qt::OpenHandCursor);
    testing::moveMouse(monitor, {-20, 50}, Qt::NoButton);
    EXPECT_EQ(overrideCursor(), std::nullopt);
}

TEST_F(CanvasMoveMonitorTest, APressCutShortEndsWithoutAReport) {
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "resize" : "move");
        MonitorWindow::show(window.window());
        monitor->show();
        reports.clear();
        window.beneath()->events.clear();
        // (50, 50) is far from the resize zone, so it starts a move; (190, 90) starts a resize.
        const QPoint start = resize ? QPoint(190, 90) : QPoint(50, 50);
        press(start);
        drag(start + QPoint(4, 4));
        // Hiding mid-drag must clear the drag start and the cursor at once. The drag and release
        // after the monitor is shown again add no report, not even an ended one.
        monitor->hide();
        EXPECT_FALSE(monitor->dragStart().has_value());
        EXPECT_EQ(overrideCursor(), std::nullopt);
        monitor->show();
        drag(start + QPoint(8, 8));
        release(start + QPoint(8, 8));
        // The rest of the gesture is no longer the monitor's.
        EXPECT_EQ(reports, (std::vector<MoveMonitorReport>{{resize ? "resize" : "move", {4, 4}}}));
    }
}

TEST_F(CanvasMoveMonitorTest, IsAGripForAssistiveTechnology) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(monitor);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Grip);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Move or resize selected scene"));
}

TEST_F(CanvasMoveMonitorTest, ADeactivatedWindowEndsThePressSilently) {
    press({50, 50});
    drag({60, 50});
    QWidget other;
    other.resize(100, 100);
    // Showing another top-level widget takes activation from the monitor's window; only the (10,
    // 0) drag report may remain, with no ended report.
    MonitorWindow::show(&other);
    EXPECT_FALSE(monitor->dragStart().has_value());
    EXPECT_EQ(overrideCursor(), std::nullopt);
    EXPECT_EQ(reports, (std::vector<MoveMonitorReport>{{"move", {10, 0}}}));
}

} // namespace
} // namespace norvo::ui::test
