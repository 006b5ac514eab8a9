#pragma once

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace norvo::ui {

// A part of the crop editor that the user drags: the inside of the crop
// rectangle or one of its corner handles. A drag begins once the pointer has
// moved `threshold` points from the press (a fixed distance, whatever the
// desktop's own drag distance); from then on every move reports the total
// translation since the press, and the release ends the drag. A press that
// never travels that far reports nothing. Handles draw a white disc; the move
// area draws nothing.
class CropDragSurface final : public QWidget {
public:
    static constexpr double threshold = 10;
    // The handle's disc, in points.
    static constexpr double discDiameter = 24;

    enum class Look { clear, handle };

    using Changed = std::function<void(QSizeF translation)>;
    using Ended = std::function<void()>;

    CropDragSurface(Look look, Changed onChange, Ended onEnd, QWidget* parent = nullptr);

    bool isDragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void end();

    Look look_;
    Changed onChange_;
    Ended onEnd_;
    // Global positions: the surface moves under the pointer as it drags.
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

} // namespace norvo::ui
