/*
 * Rebuilds the audio clip's accessible name and waveform whenever its inputs change, and places
 * the two edge grips from the width on every change and resize. Grip drags arrive in trimmed. It
 * holds the clip's trims and start from the drag's first change and reports every step against
 * that origin. Each report is therefore relative to one fixed origin, not to inputs that the trim
 * itself keeps changing.
 */
#include "ui/timeline/AudioTimelineClip.h"

#include "ui/timeline/ItemClipRules.h"
#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SystemColors.h"

#include <QPaintEvent>
#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

// The grips pass in which edge moved, the pointer's travel in points, and whether the drag has
// ended.
AudioTimelineClip::AudioTimelineClip(QWidget* parent)
    : ItemTimelineClip(parent),
      grips_(this, [this](bool leading, double dx, bool ended) { trimmed(leading, dx, ended); }) {
    presentAccessibleRole<AudioTimelineClip, QAccessible::Button>();
    setToolTip(QStringLiteral("Drag to position the audio on the timeline"));
    moveByDragging(this);
    // The grips have no accessible names of their own.
    grips_.setHelp(QStringLiteral("Trim the audio start"), QStringLiteral("Trim the audio end"), false);
}

QString AudioTimelineClip::label() const {
    return mediaBaseName(inputs_.audio.path);
}

void AudioTimelineClip::inputsChanged() {
    setAccessibleName(QStringLiteral("Audio: ") + mediaFileName(inputs_.audio.path));
    // The waveform spans playedLength when the project's end cuts the clip short, and otherwise
    // the audio's whole duration.
    waveform_ = rules::audioWaveform(inputs_.audio, inputs_.samples,
                                     inputs_.playedLength.value_or(inputs_.audio.duration()), inputs_.width,
                                     inputs_.scale);
    layOutChildren();
}

void AudioTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

void AudioTimelineClip::layOutChildren() {
    // Grip placement depends only on the current width, which is why this runs both on resize and
    // after new inputs.
    grips_.place([w = width()](bool leading) { return rules::audioGrip(w, leading); });
}

AudioTrimOrigin AudioTimelineClip::currentTrims() const {
    return {inputs_.audio.trimStart, inputs_.audio.trimEnd, inputs_.audio.start};
}

// Every report of one trim carries the trims and start the clip had at the
// trim's first change.
void AudioTimelineClip::trimmed(bool leading, double dx, bool ended) {
    AudioTrimOrigin origin;
    // The ending report takes its origin from finish. Earlier reports use the held origin; take
    // returns true when the origin is first taken, and that is when an unselected clip gets
    // selected.
    if (ended) {
        origin = trimOrigin_.finish(currentTrims());
    } else {
        if (trimOrigin_.take(currentTrims()) && !inputs_.selected) select();
        origin = *trimOrigin_;
    }
    // The pointer's travel is turned into timeline seconds. If no onTrim is set, the trim reports
    // nothing.
    if (const auto call = actions_.onTrim)
        call(leading, secondsFor(dx), origin.start, origin.end, origin.timelineStart, ended);
}

void AudioTimelineClip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = inputs_.selected;
    const QRectF clip = rect();
    ItemClipDrawing::paintBody(
        painter, clip, selected ? accentColor(palette()) : withOpacity(systemOrange(), rules::hueOpacity));
    ItemClipDrawing::paintSound(painter, clip, event->rect(), waveform_.waveform,
                                waveform_.area(clip.height()), label(), font(), shadowedLabel_,
                                devicePixelRatioF());
    if (selected) grips_.paintBars(painter, rules::audioGripBar, rules::selectedGripOpacity);
}

} // namespace norvo::ui
