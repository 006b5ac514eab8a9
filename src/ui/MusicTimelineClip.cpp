/*
 * The music clip: its whole body is a drag area. A click selects it, and a drag reports a new
 * start in seconds, relative to the start taken at the drag's first move. Live reports pass false
 * and the final one passes true. A cut-short drag is reported like a finished one, so it commits
 * too. It paints a green body with the precomputed waveform and the file name.
 */
#include "ui/MusicTimelineClip.h"

#include "ui/AccessibleRole.h"
#include "ui/ClipDrag.h"
#include "ui/ItemClipRules.h"
#include "ui/MediaNames.h"
#include "ui/SystemColors.h"

#include <QPaintEvent>
#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

MusicTimelineClip::MusicTimelineClip(QWidget* parent) : ItemTimelineClip(parent) {
    presentAccessibleRole<MusicTimelineClip, QAccessible::Button>();
    setToolTip(QStringLiteral("Drag to position the music on the timeline"));
    // The ClipDrag is parented to the clip, so Qt deletes it with the clip.
    new ClipDrag(this, rules::bodyDragDistance, ClipDrag::Space::timeline,
                 {.clicked = [this] { select(); },
                  .changed = [this](double dx) { moved(dx); },
                  .ended = [this](double dx) { moveEnded(dx); },
                  .cutShort = [this](double dx) { moveEnded(dx); }});
}

QString MusicTimelineClip::label() const {
    return mediaFileName(inputs_.music.path);
}

void MusicTimelineClip::inputsChanged() {
    setAccessibleName(QStringLiteral("Music: ") + mediaFileName(inputs_.music.path));
    // The waveform is rebuilt only when the inputs change, not on every paint.
    waveform_ = rules::musicWaveform(inputs_.music, inputs_.samples, inputs_.width, inputs_.scale);
}

// --- Reports -------------------------------------------------------------------------

void MusicTimelineClip::select() {
    if (const auto call = actions_.onSelect) call();
}

void MusicTimelineClip::moved(double dx) {
    // take succeeds only on a gesture's first move, so each drag selects once.
    if (moveOrigin_.take(inputs_.music.start)) select();
    // For example, with a start of 4 s, a scale of 20 points per second and dx 30, the report is
    // 5.5 s. secondsFor gives 0 when the scale is 0 or below.
    if (const auto call = actions_.onMove) call(*moveOrigin_ + secondsFor(dx), false);
}

void MusicTimelineClip::moveEnded(double dx) {
    // If the gesture ends without any earlier move, the current start serves as the origin.
    const double origin = moveOrigin_.finish(inputs_.music.start);
    if (const auto call = actions_.onMove) call(origin + secondsFor(dx), true);
}

// --- Drawing -------------------------------------------------------------------------

void MusicTimelineClip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = rect();
    ItemClipDrawing::paintBody(painter, clip, withOpacity(systemGreen(), rules::musicOpacity));
    // The exposed rectangle of the paint event is passed on so paintSound can limit the waveform
    // to it.
    ItemClipDrawing::paintSound(painter, clip, event->rect(), waveform_, label(), font(), shadowedLabel_,
                                devicePixelRatioF());
}

} // namespace norvo::ui
