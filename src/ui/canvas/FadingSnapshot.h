#pragma once

#include <QPixmap>
#include <QWidget>

namespace norvo::ui {

// A picture of a view that has just gone, laid where the view stood and faded
// out, after which it deletes itself. It takes no input, so what lies beneath
// works at once.
class FadingSnapshot final : public QWidget {
public:
    // Takes the picture of `view` (which must have a parent) as it shows now
    // and fades it out over `milliseconds`.
    static FadingSnapshot* fadeOut(QWidget* view, int milliseconds);

    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FadingSnapshot(QPixmap picture, QWidget* parent);

    QPixmap picture_;
    double opacity_ = 1;
};

} // namespace norvo::ui
