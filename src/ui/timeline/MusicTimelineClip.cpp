/*
 * Builds the music clip on the shared item-clip base. The constructor sets the accessible role,
 * the tooltip and drag-to-move once. Each new set of inputs recomputes the accessible name and the
 * placed waveform, and painting draws the green body, then the waveform and label from that cached
 * result.
 */
#include "ui/timeline/MusicTimelineClip.h"

#include "ui/timeline/ItemClipRules.h"
#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SystemColors.h"

#include <QPaintEvent>
#include <QPainter>

namespace norvo::ui {

namespace rules = ItemClipRules;

MusicTimelineClip::MusicTimelineClip(QWidget* parent) : ItemTimelineClip(parent) {
    presentAccessibleRole<MusicTimelineClip, QAccessible::Button>();
    setToolTip(QStringLiteral("Drag to position the music on the timeline"));
    moveByDragging(this);
}

QString MusicTimelineClip::label() const {
    return mediaFileName(inputs_.music.path);
}

void MusicTimelineClip::inputsChanged() {
    setAccessibleName(QStringLiteral("Music: ") + mediaFileName(inputs_.music.path));
    // The waveform is computed here rather than in paintEvent, so repaints reuse it. It depends on
    // the track, the samples, the width and the scale, all of which are part of the inputs.
    waveform_ = rules::musicWaveform(inputs_.music, inputs_.samples, inputs_.width, inputs_.scale);
}

void MusicTimelineClip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = rect();
    ItemClipDrawing::paintBody(painter, clip, withOpacity(systemGreen(), rules::musicOpacity));
    // Both the clip rectangle and the event's exposed rectangle are passed on. The waveform's area
    // comes from the clip's current height.
    ItemClipDrawing::paintSound(painter, clip, event->rect(), waveform_.waveform,
                                waveform_.area(clip.height()), label(), font(), shadowedLabel_,
                                devicePixelRatioF());
}

} // namespace norvo::ui
