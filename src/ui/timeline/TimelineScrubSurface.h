#pragma once

#include "ui/widgets/GestureCursor.h"

#include <QWidget>

#include <functional>

namespace norvo::ui {

class WindowMouseMonitor;
struct MouseReport;

// An invisible surface that turns presses and drags of the left button on it
// into scrub positions, or, while T is held, into a slip: the distance
// dragged. It lies over the timeline's ruler and over the scrub area of each
// scene clip, and reads the mouse of its window before any widget (see
// `WindowMouseMonitor`): it consumes exactly the events of its own gestures,
// so presses elsewhere, and releases or drags without a press of its own,
// reach the widgets beneath.
//
// - A press inside (0 ≤ x < width, 0 ≤ y < height) starts a scrub:
//   `onScrub` hears the x clamped to 0…width (an undefined x counts as 0) at
//   the press and at every drag, `onEnd` once at the release.
// - With T held and `onSlip` given, a press starts a slip instead, under a
//   closed hand: `onSlip` hears x − x at the press, unclamped, at every drag
//   with false and once at the release with true; the arrow comes back.
//   Without `onSlip` a press with T held scrubs.
// - A gesture always ends: when the window is deactivated, a popup opens or
//   the surface hides before the release, a scrub ends with `onEnd` at its
//   last x and a slip with its last distance and true.
class TimelineScrubSurface final : public QWidget {
public:
    using Scrub = std::function<void(double x)>;
    using Slip = std::function<void(double dx, bool ended)>;

    explicit TimelineScrubSurface(Scrub onScrub, Scrub onEnd, Slip onSlip = {}, QWidget* parent = nullptr);

    // Replaces the three callbacks; a running gesture goes on with them.
    void setCallbacks(Scrub onScrub, Scrub onEnd, Slip onSlip);

    bool isTracking() const { return isTracking_; }
    bool isSlipping() const { return isSlipping_; }

private:
    bool handle(const MouseReport& report);
    bool startGesture(double x);
    void interrupt();
    double clamped(double x) const;
    void endSlip(double dx);
    void endScrub(double x);

    Scrub onScrub_;
    Scrub onEnd_;
    Slip onSlip_;
    WindowMouseMonitor* monitor_ = nullptr;
    bool isTracking_ = false;
    bool isSlipping_ = false;
    double slipStartX_ = 0;
    // The last value reported: the clamped x of a scrub, the distance of a
    // slip.
    double lastValue_ = 0;
    GestureCursor cursor_;
};

} // namespace norvo::ui
