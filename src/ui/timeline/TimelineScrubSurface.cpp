/*
 * Turns the mouse reports that a WindowMouseMonitor gathers for the whole window into scrub or
 * slip callbacks for this one surface. handle sorts each report by kind. A press inside the bounds
 * that the monitor lets through starts a gesture. Drags and releases count only while one runs,
 * and the returned bool tells the monitor whether the event was consumed. isTracking_ and
 * isSlipping_ are set by startGesture and cleared by endScrub or endSlip. interrupt closes a
 * running gesture with lastValue_, so its end is heard whether it ends by release or by
 * interruption.
 */
#include "ui/timeline/TimelineScrubSurface.h"

#include "ui/timeline/SlipKey.h"
#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/WindowMouseMonitor.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

TimelineScrubSurface::TimelineScrubSurface(Scrub onScrub, Scrub onEnd, Slip onSlip, QWidget* parent)
    : QWidget(parent), onScrub_(std::move(onScrub)), onEnd_(std::move(onEnd)), onSlip_(std::move(onSlip)) {
    setObjectName(QStringLiteral("timelineScrubSurface"));
    // Every press reaches it through its monitor; it takes none itself, so
    // the view under it keeps its hover, help and menu.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    presentAccessibleRole<TimelineScrubSurface, QAccessible::Slider>();
    setAccessibleName(QStringLiteral("Timeline ruler"));
    SlipKey::watch();
    monitor_ =
        new WindowMouseMonitor(this, {.mouse = [this](const MouseReport& report) { return handle(report); },
                                      .interrupted = [this] { interrupt(); }});
}

void TimelineScrubSurface::setCallbacks(Scrub onScrub, Scrub onEnd, Slip onSlip) {
    onScrub_ = std::move(onScrub);
    onEnd_ = std::move(onEnd);
    onSlip_ = std::move(onSlip);
}

// An undefined x becomes 0; otherwise x is held to 0…width. With width 400: −12 gives 0, 450 gives
// 400, 130 stays 130.
double TimelineScrubSurface::clamped(double x) const {
    if (std::isnan(x)) return 0;
    return std::min(static_cast<double>(width()), std::max(x, 0.0));
}

bool TimelineScrubSurface::handle(const MouseReport& report) {
    const double x = report.position.x();
    switch (report.kind) {
    case MouseReport::Kind::drag:
        if (isSlipping_) {
            // A slip reports the signed distance from the press, unclamped: pressed at 100 and
            // dragged to 40, it reports −60.
            lastValue_ = x - slipStartX_;
            if (const Slip call = onSlip_) call(lastValue_, false);
            return true;
        }
        if (isTracking_) {
            lastValue_ = clamped(x);
            if (const Scrub call = onScrub_) call(lastValue_);
            return true;
        }
        // Returning false lets a drag that belongs to no gesture of this surface reach the widgets
        // beneath.
        return false;
    case MouseReport::Kind::release:
        if (isSlipping_) {
            endSlip(x - slipStartX_);
            return true;
        }
        if (isTracking_) {
            endScrub(clamped(x));
            return true;
        }
        return false;
    case MouseReport::Kind::press: {
        const QRectF bounds = rect();
        const QPointF& p = report.position;
        // The right and bottom edges are excluded, so a press exactly at x = width is outside.
        const bool inside = p.x() >= bounds.left() && p.x() < bounds.right() && p.y() >= bounds.top() &&
                            p.y() < bounds.bottom();
        if (!inside || !monitor_->pressReaches(p)) return false;
        return startGesture(x);
    }
    case MouseReport::Kind::hover:
        return false;
    }
    return false;
}

bool TimelineScrubSurface::startGesture(double x) {
    // A slip needs both the slip key held in this window and a slip callback; failing either, the
    // press scrubs.
    if (SlipKey::isHeldIn(window()->windowHandle()) && onSlip_) {
        isSlipping_ = true;
        slipStartX_ = x;
        // The slip starts at distance 0, so an interruption before any drag ends it with 0.
        lastValue_ = 0;
        cursor_.show(Qt::ClosedHandCursor);
        return true;
    }
    isTracking_ = true;
    lastValue_ = clamped(x);
    // A scrub reports at the press itself, so the playhead jumps to the pressed point before any
    // drag.
    if (const Scrub call = onScrub_) call(lastValue_);
    return true;
}

void TimelineScrubSurface::endSlip(double dx) {
    isSlipping_ = false;
    cursor_.clear();
    lastValue_ = dx;
    // The callback may remove this surface: nothing is touched after it.
    if (const Slip call = onSlip_) call(dx, true);
}

void TimelineScrubSurface::endScrub(double x) {
    // The flag is cleared before the callback, which therefore sees no scrub running.
    isTracking_ = false;
    lastValue_ = x;
    if (const Scrub call = onEnd_) call(x);
}

// No position comes with an interruption, so the last reported value closes the gesture.
void TimelineScrubSurface::interrupt() {
    if (isSlipping_)
        endSlip(lastValue_);
    else if (isTracking_)
        endScrub(lastValue_);
}

} // namespace norvo::ui
