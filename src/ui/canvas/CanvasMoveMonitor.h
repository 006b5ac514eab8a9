#pragma once

#include "ui/widgets/GestureCursor.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace norvo::ui {

class WindowMouseMonitor;
struct MouseReport;

enum class ResizeCorner { bottomRight };

// An invisible monitor over the canvas's editable picture of the selected
// scene that turns a press and drag of the left button into a move of the
// scene, or, when the press lands near the bottom-right corner, into a
// resize. It reads the mouse of its window before any widget (see
// `WindowMouseMonitor`) and consumes exactly the events of its own gestures.
//
// - A press within `resizeZoneRadius` of the point `resizeZoneInset` left of
//   the right edge and above the bottom edge starts a resize, also where that
//   disc reaches beyond the monitor; any other press inside
//   (0 ≤ x < width, 0 ≤ y < height) starts a move, under a closed hand.
// - Every drag reports the translation since the press (width positive to
//   the right, height positive downwards) with false; the release reports it
//   once more with true and shows an open hand until the pointer leaves.
//   Nothing is reported at the press, nor at the release of a click (a press
//   released where it began without any drag between): it changes nothing.
// - A press cut short (the monitor hides or moves to another window, its
//   window is deactivated, a popup opens) ends without a report; the view
//   that owns the gesture ends it its own way.
class CanvasMoveMonitor final : public QWidget {
public:
    static constexpr double resizeZoneRadius = 32;
    static constexpr double resizeZoneInset = 4;

    using Drag = std::function<void(QSizeF translation, bool ended)>;
    using Resize = std::function<void(ResizeCorner corner, QSizeF translation, bool ended)>;

    explicit CanvasMoveMonitor(Drag onDrag, Resize onResize, QWidget* parent = nullptr);

    // Replaces both callbacks; a running gesture goes on with them.
    void setCallbacks(Drag onDrag, Resize onResize);

    // The press point of the running move or resize.
    const std::optional<QPointF>& dragStart() const { return dragStart_; }
    // Set while the running press is a resize.
    const std::optional<ResizeCorner>& resizeCorner() const { return resizeCorner_; }

    // Whether a press at `position` lies in the resize zone.
    bool isInResizeZone(QPointF position) const;

private:
    bool handle(const MouseReport& report);
    bool press(QPointF position);
    void report(QPointF position, bool ended);
    void interrupt();

    Drag onDrag_;
    Resize onResize_;
    WindowMouseMonitor* monitor_ = nullptr;
    std::optional<QPointF> dragStart_;
    std::optional<ResizeCorner> resizeCorner_;
    bool dragged_ = false; // the running press has reported a drag
    GestureCursor cursor_;
};

} // namespace norvo::ui
