/*
 * The overlay clip: its body drag moves the overlay and two child grips trim its start or end.
 * Each gesture keeps an origin taken at its first change: the start for moves and the whole
 * overlay for trims. Every report is relative to that origin. Cut-short drags and cancelled trims
 * report like ends, so they commit. Grip geometry follows the rules on every input change and
 * resize. Paint draws the body, the thumbnail and the name, plus the grip bars only when the clip
 * is selected.
 */
#include "ui/OverlayTimelineClip.h"

#include "ui/AccessibleRole.h"
#include "ui/ClipDrag.h"
#include "ui/ClipTrimHandle.h"
#include "ui/ItemClipRules.h"
#include "ui/MediaNames.h"
#include "ui/SystemColors.h"
#include "ui/TimelineGeometry.h"

#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

OverlayTimelineClip::OverlayTimelineClip(QWidget* parent) : ItemTimelineClip(parent) {
    presentAccessibleRole<OverlayTimelineClip, QAccessible::Button>();
    new ClipDrag(this, rules::bodyDragDistance, ClipDrag::Space::timeline,
                 {.clicked = [this] { select(); },
                  .changed = [this](double dx) { moved(dx); },
                  .ended = [this](double dx) { moveEnded(dx); },
                  .cutShort = [this](double dx) { moveEnded(dx); }});
    // Builds the start and the end grip in turn and stores each in startGrip_ or endGrip_ by its
    // side.
    for (const bool leading : {true, false}) {
        auto* grip = new ClipTrimHandle(this, ClipDrag::Space::timeline);
        const QString help =
            leading ? QStringLiteral("Trim overlay start") : QStringLiteral("Trim overlay end");
        grip->setToolTip(help);
        grip->setAccessibleName(help);
        // A cancelled trim goes through trimEnded, so it commits like a finished one.
        grip->setCallbacks({.changed = [this, leading](double dx) { trimmed(leading, dx); },
                            .ended = [this, leading](double dx) { trimEnded(leading, dx); },
                            .cancelled = [this, leading](double dx) { trimEnded(leading, dx); }});
        (leading ? startGrip_ : endGrip_) = grip;
    }
}

QString OverlayTimelineClip::label() const {
    return mediaBaseName(inputs_.overlay.scene.path);
}

void OverlayTimelineClip::inputsChanged() {
    setAccessibleName(QStringLiteral("Visual overlay: ") + mediaFileName(inputs_.overlay.scene.path));
    // Grips are placed on input changes as well as in resizeEvent.
    layOutChildren();
}

const QImage& OverlayTimelineClip::thumbnail() {
    // The thumbnail is decoded again only when thumbnailData changes.
    return thumbnail_.from(inputs_.thumbnailData);
}

double OverlayTimelineClip::nameLeft() {
    // The name's left edge depends on whether a thumbnail actually decoded.
    return rules::overlayNameLeft(!thumbnail().isNull());
}

void OverlayTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

void OverlayTimelineClip::layOutChildren() {
    for (const bool leading : {true, false}) {
        const QRectF area = rules::overlayGrip(width(), leading);
        // Each grip area from the rules is converted through TimelineGeometry::widgetRect before
        // it is set as child geometry.
        grip(leading)->setGeometry(
            TimelineGeometry::widgetRect(area.x(), area.y(), area.width(), area.height()));
    }
}

// --- Reports -------------------------------------------------------------------------

void OverlayTimelineClip::select() {
    if (const auto call = actions_.onSelect) call();
}

void OverlayTimelineClip::moved(double dx) {
    if (moveOrigin_.take(inputs_.overlay.start)) select();
    if (const auto call = actions_.onMove) call(*moveOrigin_ + secondsFor(dx), false);
}

void OverlayTimelineClip::moveEnded(double dx) {
    const double origin = moveOrigin_.finish(inputs_.overlay.start);
    if (const auto call = actions_.onMove) call(origin + secondsFor(dx), true);
}

void OverlayTimelineClip::trimmed(bool leading, double dx) {
    // The whole overlay becomes the origin on the first trim report, which also selects the clip
    // once per gesture.
    if (trimOrigin_.take(inputs_.overlay)) select();
    // A copy: the call may change what the origin would refer to.
    const VisualOverlay origin = *trimOrigin_;
    // The delta in seconds, the origin and the committed flag match the parameters that
    // trimOverlay in ItemTrackCommands takes to rebuild from the origin.
    if (const auto call = actions_.onTrim) call(leading, secondsFor(dx), origin, false);
}

void OverlayTimelineClip::trimEnded(bool leading, double dx) {
    // If no trim report came earlier, the current overlay serves as the origin.
    const VisualOverlay origin = trimOrigin_.finish(inputs_.overlay);
    if (const auto call = actions_.onTrim) call(leading, secondsFor(dx), origin, true);
}

// --- Drawing -------------------------------------------------------------------------

void OverlayTimelineClip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool selected = inputs_.selected;
    const QRectF clip = rect();
    // The accent colour replaces the teal hue while the clip is selected.
    ItemClipDrawing::paintBody(
        painter, clip, selected ? accentColor(palette()) : withOpacity(systemTeal(), rules::hueOpacity));
    drawCovering(painter, rules::overlayThumbnailRect(), thumbnail());
    const double left = nameLeft();
    // The name runs from nameLeft to overlayInset short of the right edge.
    ItemClipDrawing::paintLine(
        painter, QRectF(left, 0, clip.width() - rules::overlayInset - left, clip.height()), label(), font());
    // Grip bars are drawn only on a selected clip; the grips themselves paint nothing.
    if (!selected) return;
    for (const bool leading : {true, false})
        ItemClipDrawing::paintGripBar(painter, rules::overlayGrip(clip.width(), leading),
                                      rules::overlayGripBar, rules::selectedGripOpacity);
}

} // namespace norvo::ui
