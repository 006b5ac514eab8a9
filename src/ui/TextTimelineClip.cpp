/*
 * Draws a text block's clip and turns drags on it into move and resize reports. A label widget
 * over the text region carries an accessible select action and a ClipDrag that moves the block. A
 * trim handle at the grip changes the block's duration. Each drag keeps the start or duration it
 * began from in an origin holder, taken on live reports and finished on the last. Every report
 * carries that origin plus the drag in seconds: false while live, true when the drag ends.
 */
#include "ui/TextTimelineClip.h"

#include "ui/AccessibleRole.h"
#include "ui/ClipDrag.h"
#include "ui/ClipTrimHandle.h"
#include "ui/ItemClipRules.h"
#include "ui/SystemColors.h"
#include "ui/TimelineGeometry.h"

#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

TextClipLabel::TextClipLabel(std::function<void()> select, QWidget* parent)
    : QWidget(parent), select_(std::move(select)) {
    // Assistive tools see the label as a button named Select text whose action runs the same
    // callback a click does.
    presentAccessibleButton(QStringLiteral("Select text"), &TextClipLabel::select);
    // The label paints no background, so the body the clip draws shows through it.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TextClipLabel::select() {
    if (select_) select_();
}

TextTimelineClip::TextTimelineClip(QWidget* parent) : ItemTimelineClip(parent) {
    label_ = new TextClipLabel([this] { select(); }, this);
    // The drag is parented to the label and kept in no member. A cut-short drag is finished like
    // an ended one, so the position reached is committed.
    new ClipDrag(label_, rules::bodyDragDistance, ClipDrag::Space::timeline,
                 {.clicked = [this] { select(); },
                  .changed = [this](double dx) { moved(dx); },
                  .ended = [this](double dx) { moveEnded(dx); },
                  .cutShort = [this](double dx) { moveEnded(dx); }});
    grip_ = new ClipTrimHandle(this, ClipDrag::Space::timeline);
    grip_->setToolTip(QStringLiteral("Drag to change text duration"));
    grip_->setAccessibleName(QStringLiteral("Change text duration"));
    // A cancelled resize is also reported as ended, with the distance reached, not rolled back.
    grip_->setCallbacks({.changed = [this](double dx) { resized(dx); },
                         .ended = [this](double dx) { resizeEnded(dx); },
                         .cancelled = [this](double dx) { resizeEnded(dx); }});
}

void TextTimelineClip::inputsChanged() {
    label_->setAccessibleName(QString::fromStdString(inputs_.text.text));
    // The accessible name follows the block's text; children are placed again from the current
    // width.
    layOutChildren();
}

void TextTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

// Laid out from the width the pane gives, which is also the clip's frame.
void TextTimelineClip::layOutChildren() {
    const auto place = [](QWidget* child, const QRectF& area) {
        // TimelineGeometry turns the fractional region into the widget rectangle.
        child->setGeometry(TimelineGeometry::widgetRect(area.x(), area.y(), area.width(), area.height()));
    };
    place(label_, rules::textLabelRegion(width()));
    place(grip_, rules::textGrip(width()));
}

// --- Reports -------------------------------------------------------------------------

void TextTimelineClip::select() {
    if (const auto call = actions_.onSelect) call();
}

void TextTimelineClip::moved(double dx) {
    // A drag on an unselected block selects it when the origin is taken, before the move is
    // reported.
    if (moveOrigin_.take(inputs_.text.start) && !inputs_.selected) select();
    // The new start is the origin plus the drag in seconds; false marks a live change.
    if (const auto call = actions_.onMove) call(*moveOrigin_ + secondsFor(dx), false);
}

void TextTimelineClip::moveEnded(double dx) {
    // The final start comes from the origin this drag used and is reported with true.
    const double origin = moveOrigin_.finish(inputs_.text.start);
    if (const auto call = actions_.onMove) call(origin + secondsFor(dx), true);
}

void TextTimelineClip::resized(double dx) {
    // Unlike moved, resizing never selects the block.
    durationOrigin_.take(inputs_.text.duration);
    if (const auto call = actions_.onResize) call(*durationOrigin_ + secondsFor(dx), false);
}

void TextTimelineClip::resizeEnded(double dx) {
    const double origin = durationOrigin_.finish(inputs_.text.duration);
    if (const auto call = actions_.onResize) call(origin + secondsFor(dx), true);
}

// --- Drawing -------------------------------------------------------------------------

void TextTimelineClip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = inputs_.selected;
    // Selected blocks fill with the accent colour; others use system purple at the rules' hue
    // opacity.
    ItemClipDrawing::paintBody(
        painter, rect(), selected ? accentColor(palette()) : withOpacity(systemPurple(), rules::hueOpacity));
    const QRectF label = rules::textLabelRegion(width());
    // The text starts textLabelInset in from the label region's left edge.
    ItemClipDrawing::paintLine(painter, label.adjusted(rules::textLabelInset, 0, 0, 0),
                               QString::fromStdString(inputs_.text.text), font());
    // The grip bar is drawn in the same region the trim handle covers, at the selected or
    // unselected grip opacity.
    ItemClipDrawing::paintGripBar(painter, rules::textGrip(width()), rules::textGripBar,
                                  selected ? rules::selectedGripOpacity : rules::unselectedTextGripOpacity);
}

} // namespace norvo::ui
