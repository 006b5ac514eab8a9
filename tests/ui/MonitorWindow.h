#pragma once

#include "support/ui/WidgetApplication.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace norvo::ui::test {

// A widget that keeps the mouse events that reach it.
class MouseRecorder final : public QWidget {
public:
    using QWidget::QWidget;

    std::vector<QEvent::Type> events;
    int count(QEvent::Type type) const {
        return static_cast<int>(std::count(events.begin(), events.end(), type));
    }

protected:
    void mousePressEvent(QMouseEvent*) override { events.push_back(QEvent::MouseButtonPress); }
    void mouseMoveEvent(QMouseEvent*) override { events.push_back(QEvent::MouseMove); }
    void mouseReleaseEvent(QMouseEvent*) override { events.push_back(QEvent::MouseButtonRelease); }
};

// A shown, active 400 × 300 window filled by a `MouseRecorder`, `beneath`,
// over which the view under test is placed.
class MonitorWindow {
public:
    MonitorWindow() {
        testing::ensureWidgetApplication();
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
        beneath_ = new MouseRecorder(window_.get());
        beneath_->setGeometry(0, 0, 400, 300);
    }

    // Adds `view` at `frame` over `beneath`, then shows the window and makes
    // it active.
    template <class View> View* place(View* view, const QRect& frame) {
        view->setParent(window_.get());
        view->setGeometry(frame);
        view->show();
        show(window_.get());
        return view;
    }

    static void show(QWidget* window) {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
        QCoreApplication::processEvents();
    }

    QWidget* window() const { return window_.get(); }
    MouseRecorder* beneath() const { return beneath_; }

    // T pressed or released at the window, as the keyboard sends it.
    void pressT() const { QTest::keyPress(window_->windowHandle(), Qt::Key_T); }
    void releaseT() const { QTest::keyRelease(window_->windowHandle(), Qt::Key_T); }

private:
    std::unique_ptr<QWidget> window_;
    MouseRecorder* beneath_ = nullptr;
};

// The shape of the cursor shown over the whole application, if any.
inline std::optional<Qt::CursorShape> overrideCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr) return std::nullopt;
    return cursor->shape();
}

} // namespace norvo::ui::test
