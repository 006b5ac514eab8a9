#pragma once

#include <QTimer>
#include <QWidget>

namespace norvo::ui {

// An indeterminate progress indicator: a ring of spokes whose brightest spoke
// goes round while the spinner is shown. Drawn in the text colour; it takes
// no clicks.
class ActivitySpinner final : public QWidget {
public:
    enum class Size { small, regular };

    static constexpr int spokes = 12;
    // Milliseconds from one spoke to the next.
    static constexpr int stepInterval = 80;

    explicit ActivitySpinner(Size size, QWidget* parent = nullptr);

    // The edge of the square it draws in.
    static int extent(Size size) { return size == Size::small ? 16 : 32; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int leadingSpoke_ = 0;
};

} // namespace norvo::ui
