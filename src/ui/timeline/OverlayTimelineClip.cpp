/*
 * Builds the overlay clip: a body that moves by dragging and two edge grips whose drags arrive at
 * trimmed. trimmed attaches the overlay as it stood when the trim began and converts the pointer
 * travel to seconds before reporting. Each inputs change and each resize re-places the grips from
 * the current width. Painting draws the body, the thumbnail, the name starting at nameLeft and,
 * only when selected, the grip bars.
 */
#include "ui/timeline/OverlayTimelineClip.h"

#include "ui/timeline/ItemClipRules.h"
#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/PictureDrawing.h"
#include "ui/widgets/SystemColors.h"

#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

OverlayTimelineClip::OverlayTimelineClip(QWidget* parent)
    : ItemTimelineClip(parent),
      grips_(this, [this](bool leading, double dx, bool ended) { trimmed(leading, dx, ended); }) {
    presentAccessibleRole<OverlayTimelineClip, QAccessible::Button>();
    moveByDragging(this);
    grips_.setHelp(QStringLiteral("Trim overlay start"), QStringLiteral("Trim overlay end"), true);
}

QString OverlayTimelineClip::label() const {
    return mediaBaseName(inputs_.overlay.scene.path);
}

void OverlayTimelineClip::inputsChanged() {
    setAccessibleName(QStringLiteral("Visual overlay: ") + mediaFileName(inputs_.overlay.scene.path));
    layOutChildren();
}

const QImage& OverlayTimelineClip::thumbnail() const {
    // The static empty image lets the method return a reference when there is no thumbnail data;
    // callers test the result with isNull.
    static const QImage none;
    return inputs_.thumbnailData ? inputs_.thumbnailData->image() : none;
}

double OverlayTimelineClip::nameLeft() {
    // A null image means no thumbnail is drawn, so the name's start does not have to make room for
    // one.
    return rules::overlayNameLeft(!thumbnail().isNull());
}

void OverlayTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

void OverlayTimelineClip::layOutChildren() {
    // The width is captured by value, so each grip is placed for the width at the time of this
    // layout.
    grips_.place([w = width()](bool leading) { return rules::overlayGrip(w, leading); });
}

// Every report of one trim carries the overlay as it was at the trim's first
// change.
void OverlayTimelineClip::trimmed(bool leading, double dx, bool ended) {
    VisualOverlay origin;
    if (ended) {
        origin = trimOrigin_.finish(inputs_.overlay);
    } else {
        // take answers true at the trim's first change, and only then is the overlay selected.
        // Later changes reuse the held origin.
        if (trimOrigin_.take(inputs_.overlay)) select();
        origin = *trimOrigin_;
    }
    // dx is pointer travel in points; secondsFor turns it into seconds before the report.
    if (const auto call = actions_.onTrim) call(leading, secondsFor(dx), origin, ended);
}

void OverlayTimelineClip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool selected = inputs_.selected;
    const QRectF clip = rect();
    ItemClipDrawing::paintBody(
        painter, clip, selected ? accentColor(palette()) : withOpacity(systemTeal(), rules::hueOpacity));
    drawCovering(painter, rules::overlayThumbnailRect(), thumbnail());
    const double left = nameLeft();
    ItemClipDrawing::paintLine(
        painter, QRectF(left, 0, clip.width() - rules::overlayInset - left, clip.height()), label(), font());
    if (selected) grips_.paintBars(painter, rules::overlayGripBar, rules::selectedGripOpacity);
}

} // namespace norvo::ui
