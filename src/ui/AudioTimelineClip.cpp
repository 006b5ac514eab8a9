/*
 * The audio clip widget: a body drag and two edge trim handles, whose callbacks report through the
 * handlers in actions_. inputsChanged rebuilds the accessible name and the waveform and lays out
 * the grips each time new inputs arrive. A drag keeps the clip's values from its first change in a
 * GestureOrigin holder. Each report adds the drag's travel, turned into seconds, to those held
 * values, so every report measures from where the drag began.
 */
#include "ui/AudioTimelineClip.h"

#include "ui/AccessibleRole.h"
#include "ui/ClipDrag.h"
#include "ui/ClipTrimHandle.h"
#include "ui/ItemClipRules.h"
#include "ui/MediaNames.h"
#include "ui/SystemColors.h"
#include "ui/TimelineGeometry.h"

#include <QPaintEvent>
#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

AudioTimelineClip::AudioTimelineClip(QWidget* parent) : ItemTimelineClip(parent) {
    // Installs the accessibility factory once per process for this class; the static flag inside
    // presentAccessibleRole turns later calls into no-ops.
    presentAccessibleRole<AudioTimelineClip, QAccessible::Button>();
    setToolTip(QStringLiteral("Drag to position the audio on the timeline"));
    // The drag is parented to this widget, so Qt deletes it with the clip. A cut-short drag is
    // reported like a finished one, with its travel so far as final.
    new ClipDrag(this, rules::bodyDragDistance, ClipDrag::Space::timeline,
                 {.clicked = [this] { select(); },
                  .changed = [this](double dx) { moved(dx); },
                  .ended = [this](double dx) { moveEnded(dx); },
                  .cutShort = [this](double dx) { moveEnded(dx); }});
    // Builds the start grip, then the end grip; both use the same member functions, told apart by
    // the captured leading flag.
    for (const bool leading : {true, false}) {
        auto* grip = new ClipTrimHandle(this, ClipDrag::Space::timeline);
        grip->setToolTip(leading ? QStringLiteral("Trim the audio start")
                                 : QStringLiteral("Trim the audio end"));
        // A cancelled trim is reported through trimEnded as well, so the handler always receives
        // one report with ended true.
        grip->setCallbacks({.changed = [this, leading](double dx) { trimmed(leading, dx); },
                            .ended = [this, leading](double dx) { trimEnded(leading, dx); },
                            .cancelled = [this, leading](double dx) { trimEnded(leading, dx); }});
        (leading ? startGrip_ : endGrip_) = grip;
    }
}

QString AudioTimelineClip::label() const {
    return mediaBaseName(inputs_.audio.path);
}

void AudioTimelineClip::inputsChanged() {
    setAccessibleName(QStringLiteral("Audio: ") + mediaFileName(inputs_.audio.path));
    // The waveform is recomputed only here, from the clip and its samples, and never while
    // painting.
    waveform_ = rules::audioWaveform(inputs_.audio, inputs_.samples);
    layOutChildren();
}

void AudioTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

void AudioTimelineClip::layOutChildren() {
    for (const bool leading : {true, false}) {
        // Each grip gets the area the rules give for the current width and its edge.
        const QRectF area = rules::audioGrip(width(), leading);
        grip(leading)->setGeometry(
            TimelineGeometry::widgetRect(area.x(), area.y(), area.width(), area.height()));
    }
}

// --- Reports -------------------------------------------------------------------------

AudioTrimOrigin AudioTimelineClip::currentTrims() const {
    return {inputs_.audio.trimStart, inputs_.audio.trimEnd, inputs_.audio.start};
}

void AudioTimelineClip::select() {
    if (const auto call = actions_.onSelect) call();
}

void AudioTimelineClip::moved(double dx) {
    // Selects an unselected clip only when take reports the first change of this drag, which is
    // also when the current start is stored.
    if (moveOrigin_.take(inputs_.audio.start) && !inputs_.selected) select();
    // Example: a held origin of 4.0 s and a travel worth 1.5 s report a start of 5.5 s with ended
    // false.
    if (const auto call = actions_.onMove) call(*moveOrigin_ + secondsFor(dx), false);
}

void AudioTimelineClip::moveEnded(double dx) {
    // The final start comes from the origin finish returns, given the current start, plus the same
    // travel conversion.
    const double origin = moveOrigin_.finish(inputs_.audio.start);
    if (const auto call = actions_.onMove) call(origin + secondsFor(dx), true);
}

void AudioTimelineClip::trimmed(bool leading, double dx) {
    // trimStart, trimEnd and the start are stored together at the first change, so every report
    // during the drag carries the same origin.
    if (trimOrigin_.take(currentTrims()) && !inputs_.selected) select();
    const AudioTrimOrigin origin = *trimOrigin_;
    // delta is the travel in seconds, not a new trim; working out the new trims from it and the
    // origin is left to the handler.
    if (const auto call = actions_.onTrim)
        call(leading, secondsFor(dx), origin.start, origin.end, origin.timelineStart, false);
}

void AudioTimelineClip::trimEnded(bool leading, double dx) {
    const AudioTrimOrigin origin = trimOrigin_.finish(currentTrims());
    if (const auto call = actions_.onTrim)
        call(leading, secondsFor(dx), origin.start, origin.end, origin.timelineStart, true);
}

// --- Drawing -------------------------------------------------------------------------

void AudioTimelineClip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = inputs_.selected;
    const QRectF clip = rect();
    // A selected clip takes the palette's accent colour; other clips take orange at the rules' hue
    // opacity.
    ItemClipDrawing::paintBody(
        painter, clip, selected ? accentColor(palette()) : withOpacity(systemOrange(), rules::hueOpacity));
    // Painted after the body, so the waveform and the label lie on top of it.
    ItemClipDrawing::paintSound(painter, clip, event->rect(), waveform_, label(), font(), shadowedLabel_,
                                devicePixelRatioF());
    // Only the grip bars depend on selection; the grips themselves keep their places and can be
    // dragged either way.
    if (!selected) return;
    for (const bool leading : {true, false})
        ItemClipDrawing::paintGripBar(painter, rules::audioGrip(clip.width(), leading), rules::audioGripBar,
                                      rules::selectedGripOpacity);
}

} // namespace norvo::ui
