#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace norvo::ui {

// One edge grip of a timeline clip: a transparent strip whose whole area
// takes drags of the left button. A drag starts once the pointer has moved 1
// point from the press; from then on it reports the pointer's horizontal
// travel since the press at every move, and once more when the button comes
// up. A drag cut short (the grip hides, its window is deactivated) reports
// that instead. The grip draws nothing itself: its clip draws it.
class ClipTrimHandle final : public QWidget {
public:
    struct Callbacks {
        std::function<void(double dx)> changed;
        std::function<void(double dx)> ended;
        std::function<void()> cancelled;
    };

    static constexpr double minimumDistance = 1;

    explicit ClipTrimHandle(QWidget* parent = nullptr);

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
    bool isDragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void cancel();

    Callbacks callbacks_;
    // Where the left button went down, on the screen.
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

} // namespace norvo::ui
