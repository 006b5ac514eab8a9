/*
 * Text block clip built on `ItemTimelineClip`. The label region selects the block and is dragged
 * to move it. All of the grip's reports go through `resized`, which adds the grip travel to the
 * duration held from the drag's first change and passes the result to `onResize`. Layout and
 * painting take both regions from the same `ItemClipRules` functions of the width.
 */
#include "ui/timeline/TextTimelineClip.h"

#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/ItemClipRules.h"
#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/ShownText.h"
#include "ui/widgets/SystemColors.h"

#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

TextClipLabel::TextClipLabel(std::function<void()> select, QWidget* parent)
    : QWidget(parent), select_(std::move(select)) {
    // The accessible action calls `select`, which forwards to the callback given at construction.
    presentAccessibleButton(QStringLiteral("Select text"), &TextClipLabel::select);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TextClipLabel::select() {
    if (select_) select_();
}

TextTimelineClip::TextTimelineClip(QWidget* parent) : ItemTimelineClip(parent) {
    label_ = new TextClipLabel([this] { select(); }, this);
    moveByDragging(label_);
    grip_ = new ClipTrimHandle(this, ClipDrag::Space::timeline);
    grip_->setToolTip(QStringLiteral("Drag to change text duration"));
    grip_->setAccessibleName(QStringLiteral("Change text duration"));
    // A cancelled grip drag reports like an ended one, with its last travel, so every resize
    // closes with one final report.
    grip_->setCallbacks({.changed = [this](double dx) { resized(dx, false); },
                         .ended = [this](double dx) { resized(dx, true); },
                         .cancelled = [this](double dx) { resized(dx, true); }});
}

void TextTimelineClip::inputsChanged() {
    // The label's accessible name is the block's text, shortened the same way the painted line is.
    label_->setAccessibleName(shownText(inputs_.text.text, longestShownWords));
    layOutChildren();
}

void TextTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

void TextTimelineClip::layOutChildren() {
    ItemClipDrawing::place(label_, rules::textLabelRegion(width()));
    ItemClipDrawing::place(grip_, rules::textGrip(width()));
}

// Every report of one resize is a duration from the one the block had at the
// resize's first change; the selection is left alone.
void TextTimelineClip::resized(double dx, bool ended) {
    // Only the first change of a gesture stores the origin; later changes read it back. With a
    // block 4 s long at the first change, each report is 4 s plus the whole travel in seconds, so
    // changes never add up.
    if (!ended) durationOrigin_.take(inputs_.text.duration);
    const double origin = ended ? durationOrigin_.finish(inputs_.text.duration) : *durationOrigin_;
    // The duration is reported only when an `onResize` is set.
    if (const auto call = actions_.onResize) call(origin + secondsFor(dx), ended);
}

void TextTimelineClip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = inputs_.selected;
    ItemClipDrawing::paintBody(
        painter, rect(), selected ? accentColor(palette()) : withOpacity(systemPurple(), rules::hueOpacity));
    const QRectF label = rules::textLabelRegion(width());
    ItemClipDrawing::paintLine(painter, label.adjusted(rules::textLabelInset, 0, 0, 0),
                               shownText(inputs_.text.text, longestShownWords), font());
    ItemClipDrawing::paintGripBar(painter, rules::textGrip(width()), rules::textGripBar,
                                  selected ? rules::selectedGripOpacity : rules::unselectedTextGripOpacity);
}

} // namespace norvo::ui
