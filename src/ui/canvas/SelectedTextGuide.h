#pragma once

#include "core/project/Presets.h"
#include "core/project/TextOverlay.h"
#include "core/values/Uuid.h"
#include "ui/widgets/GestureInterruption.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace norvo::ui {

// The outline of the selected text block over the canvas, by which the user
// drags the block to a new place: a dashed rounded rectangle in the accent
// colour around the block's box at rest, turned with the block. The whole
// turned box takes the press; elsewhere the guide lets presses through to the
// views beneath. A drag starts once the pointer is a point away from the
// press and reports each step as the box's top-left corner in fractions of
// the canvas: where it was when the drag began plus the pointer's travel over
// the canvas rectangle's size, neither snapped nor clamped (the model fits
// the block onto the canvas). Steps are reported uncommitted and the end
// committed. A drag cut short (playback starts, the guide goes, the window
// loses the pointer to a dialog or popup) commits its last step, later, once
// the event loop is back.
class SelectedTextGuide final : public QWidget {
public:
    static constexpr double cornerRadius = 7;
    static constexpr double lineWidth = 2;
    static constexpr double dashLength = 6;
    static constexpr double gapLength = 4;
    static constexpr double minimumDragDistance = 1;

    using MoveHandler = std::function<void(const Uuid& id, double x, double y, bool commit)>;

    explicit SelectedTextGuide(QWidget* parent = nullptr);
    ~SelectedTextGuide() override;

    void setMoveHandler(MoveHandler onMove) { onMove_ = std::move(onMove); }
    // The block as the project holds it now, and the canvas. Another block
    // cuts a running drag short first.
    void setText(const TextOverlay& text, CanvasPreset canvas);
    const std::optional<TextOverlay>& text() const { return text_; }

    // The block's box at rest in this view, before its turn, and its turned
    // shape.
    QRectF outlineRect() const;
    QPolygonF outlineShape() const;

    bool isDragging() const { return origin_.has_value(); }
    // Ends a running drag as if released where the pointer was last seen.
    void cutDragShort();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    // Where the running drag puts the block with the pointer at `position`.
    QPointF placeFor(QPointF position) const;
    void step(QPointF position, bool commit);
    void clearGesture();

    MoveHandler onMove_;
    std::optional<TextOverlay> text_;
    CanvasPreset canvas_ = CanvasPreset::portrait;
    // The box at rest in canvas pixels, measured when the block or the canvas
    // changes.
    QRectF box_;
    GestureWatch watch_;
    // Where the left button went down in the guide, while it is held.
    std::optional<QPointF> pressedAt_;
    // The block's place when the drag began; set by its first step.
    std::optional<QPointF> origin_;
    QPointF lastPosition_;
};

} // namespace norvo::ui
