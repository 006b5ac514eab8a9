// The window mouse monitors of many views: the order in which they hear a
// press, what interrupts their gestures, and that a hidden view hears nothing.

#include "ui/widgets/WindowMouseMonitor.h"

#include "MonitorWindow.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace norvo::ui::test {
namespace {

// A window of `count` monitored views; each notes what it heard under its
// number, and consumes presses when `consumes` says so.
struct MonitoredWindow {
    explicit MonitoredWindow(int count) {
        for (int i = 0; i < count; ++i) {
            auto* view = new QWidget;
            new WindowMouseMonitor(
                view, {.mouse =
                           [this, i](const MouseReport& report) {
                               if (report.kind != MouseReport::Kind::press) return false;
                               heard.push_back("press " + std::to_string(i));
                               return consumes && consumes(i);
                           },
                       .interrupted = [this, i] { heard.push_back("interrupted " + std::to_string(i)); }});
            views.push_back(shown.place(view, QRect(0, 0, 400, 300)));
        }
        heard.clear();
    }

    // A left press in the middle of the window, as the window gets it.
    void press() {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(200, 150), QPointF(200, 150), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown.window()->windowHandle(), &event);
    }

    // Declared before the window, which tells the views' monitors as it goes.
    std::vector<std::string> heard;
    std::function<bool(int)> consumes;
    std::vector<QWidget*> views;
    MonitorWindow shown;
};

TEST(WindowMouseMonitor, TheViewShownLastHearsAPressFirstAndMayKeepItFromTheOthers) {
    struct Case {
        const char* name;
        std::function<bool(int)> consumes;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"none consumes", [](int) { return false; }, {"press 2", "press 1", "press 0"}},
        {"the middle one consumes", [](int i) { return i == 1; }, {"press 2", "press 1"}},
        {"the last one consumes", [](int i) { return i == 2; }, {"press 2"}},
    };
    for (const Case& c : cases) {
        MonitoredWindow shown(3);
        shown.consumes = c.consumes;
        shown.press();
        EXPECT_EQ(shown.heard, c.heard) << c.name;
    }
}

TEST(WindowMouseMonitor, AHiddenViewHearsNothingUntilItShowsAgain) {
    MonitoredWindow shown(2);
    shown.views[1]->hide();
    shown.heard.clear(); // hiding interrupts its gesture
    shown.press();
    EXPECT_EQ(shown.heard, (std::vector<std::string>{"press 0"}));
    shown.views[1]->show();
    shown.heard.clear();
    shown.press();
    EXPECT_EQ(shown.heard, (std::vector<std::string>{"press 1", "press 0"}));
}

// Only what ends a gesture in the window interrupts it: its own window
// turning inactive, a popup opening, the application turning inactive; not
// another window, nor a widget inside the window being told.
TEST(WindowMouseMonitor, OnlyWhatEndsAGestureInTheWindowInterruptsItsViews) {
    MonitoredWindow shown(2);
    QWidget other;
    other.show();
    MonitorWindow::show(shown.shown.window());
    QWidget* inside = shown.views[0];
    struct Case {
        const char* name;
        std::function<void()> send;
        bool interrupts;
    };
    const Case cases[] = {
        {"its window deactivated",
         [&] {
             QEvent event(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(shown.shown.window(), &event);
         },
         true},
        {"its window blocked",
         [&] {
             QEvent event(QEvent::WindowBlocked);
             QCoreApplication::sendEvent(shown.shown.window(), &event);
         },
         true},
        {"another window deactivated",
         [&] {
             QEvent event(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(&other, &event);
         },
         false},
        {"a widget of the window told of the deactivation",
         [&] {
             QEvent event(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(inside, &event);
         },
         false},
        {"a popup opening",
         [&] {
             QMenu menu;
             menu.addAction(QStringLiteral("entry"));
             menu.popup(QPoint(10, 10));
             menu.hide();
         },
         true},
        {"a widget of the window showing", [&] { (new QWidget(shown.shown.window()))->show(); }, false},
    };
    for (const Case& c : cases) {
        shown.heard.clear();
        c.send();
        const std::set<std::string> heard(shown.heard.begin(), shown.heard.end());
        const std::set<std::string> expected =
            c.interrupts ? std::set<std::string>{"interrupted 0", "interrupted 1"} : std::set<std::string>{};
        EXPECT_EQ(heard, expected) << c.name;
    }
}

} // namespace
} // namespace norvo::ui::test
