#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include "support/ui/Mouse.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace norvo::ui::test {

// A shown, active window holding the controls under test and one more text
// box, `elsewhere`, that focus can move to.
class ControlWindow {
public:
    // As wide as the inspector column.
    static constexpr int width = 370;

    explicit ControlWindow(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : window_(std::make_unique<QWidget>()) {
        window_->setLocale(locale);
        layout_ = new QVBoxLayout(window_.get());
        layout_->setContentsMargins(20, 20, 20, 20);
        layout_->setSpacing(18);
        elsewhere_ = new QLineEdit;
        elsewhere_->setObjectName(QStringLiteral("elsewhere"));
        layout_->addWidget(elsewhere_);
    }

    // Adds `control` above `elsewhere`, shows the window and makes it active.
    template <class Control> Control* place(Control* control) {
        layout_->insertWidget(layout_->count() - 1, control);
        window_->resize(width, window_->sizeHint().height());
        window_->show();
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window_.get());
        QCoreApplication::processEvents();
        return control;
    }

    // For a picture: without `elsewhere`, sized to the controls, none of
    // them focused.
    void showControlsOnly() const {
        elsewhere_->hide();
        window_->setFocus();
        layout_->activate();
        window_->resize(width, window_->sizeHint().height());
        QCoreApplication::processEvents();
    }

    QWidget* window() const { return window_.get(); }
    QLineEdit* elsewhere() const { return elsewhere_; }

    // Focus as a click or a tab would move it.
    static void focus(QWidget* widget) {
        widget->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void focusElsewhere() const { focus(elsewhere_); }

private:
    std::unique_ptr<QWidget> window_;
    QVBoxLayout* layout_ = nullptr;
    QLineEdit* elsewhere_ = nullptr;
};

// Replaces what a text box shows by `text`, typed as a user would.
inline void typeInto(QLineEdit* box, const QString& text) {
    ControlWindow::focus(box);
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

// The centre of a slider's handle, in the slider's coordinates.
inline QPoint handleCentre(const QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_All;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// Presses a slider's handle and moves it `movements` points to the right (a
// negative count moves it left), one point per movement; `each` runs after
// every movement. Returns where the mouse is held; `releaseHandle` lets go.
inline QPoint dragHandle(QSlider* slider, int movements, const std::function<void()>& each = {}) {
    QPoint at = handleCentre(slider);
    testing::pressMouse(slider, at, Qt::LeftButton);
    for (int i = 0; i < std::abs(movements); ++i) {
        at += QPoint(movements > 0 ? 1 : -1, 0);
        testing::moveMouse(slider, at, Qt::LeftButton);
        if (each) each();
    }
    return at;
}
inline void releaseHandle(QSlider* slider, QPoint at) {
    testing::releaseMouse(slider, at, Qt::LeftButton);
}

} // namespace norvo::ui::test
