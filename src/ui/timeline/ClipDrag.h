#pragma once

#include "ui/widgets/GestureInterruption.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace norvo::ui {

// The object name of the timeline's content, the space the item clips
// measure their drags in: x there is x on the tracks, wherever a clip moves.
inline constexpr const char* timelineSpaceName = "timelineContent";

// The timeline content that holds `widget`, else its window.
QWidget* timelineSpaceOf(QWidget* widget);

// Left-button drags on one widget of a timeline clip, told as the pointer's
// horizontal travel since the press. A drag starts once the pointer has come
// `minimumDistance` points from the press; a release before that is a click.
// Travel is taken from the pointer's position on the screen at every event,
// measured on the screen or in the timeline content holding the widget, so a
// widget that moves under the pointer (as a clip does while its drag moves
// it) changes nothing.
//
// A drag always ends: if it is cut short before the release (the window is
// deactivated or blocked, the application goes inactive, a popup opens, the
// widget hides), `cutShort` hears the last travel reported, once. The click,
// end and cut-short callbacks are called after the drag's state is cleared,
// so they may remove the widget.
class ClipDrag final : public QObject {
public:
    enum class Space { screen, timeline };

    struct Callbacks {
        std::function<void()> clicked;
        std::function<void(double dx)> changed;
        std::function<void(double dx)> ended;
        std::function<void(double dx)> cutShort;
    };

    // Reads the mouse events of `area`, which owns it.
    ClipDrag(QWidget* area, double minimumDistance, Space space, Callbacks callbacks = {});

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
    bool isDragging() const { return dragging_; }
    // The button went down on the widget and is not up yet.
    bool isPressed() const { return pressedAt_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QPointF> measured(QPointF global) const;
    void press(QPointF global);
    void move(QPointF global);
    void release(QPointF global);
    void cutShort();

    QWidget* area_;
    double minimumDistance_;
    Space space_;
    Callbacks callbacks_;
    GestureWatch watch_;
    // The widget the running gesture measures in (none on the screen).
    QPointer<QWidget> measuredIn_;
    // Where the left button went down, in the measuring space.
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
    double lastDx_ = 0;
};

} // namespace norvo::ui
