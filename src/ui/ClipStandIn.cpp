/*
 * Paints a ClipLook in layers, each over the last: the rounded body fill, the picture clipped to
 * the body, the white waveform, the shadowed label, and finally the selection ring. The widget
 * lets mouse events through and paints no system background, so the clip widgets beneath it handle
 * input.
 */
#include "ui/ClipStandIn.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace norvo::ui {

namespace {

constexpr double ringWidth = 3;
constexpr double waveformInset = 8;

} // namespace

ClipStandIn::ClipStandIn(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClipStandIn::setLook(ClipLook look) {
    look_ = std::move(look);
    update();
}

void ClipStandIn::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = rect();
    QPainterPath body;
    body.addRoundedRect(clip, look_.cornerRadius, look_.cornerRadius);
    painter.fillPath(body, look_.fill);

    // A null picture or an opacity of 0 skips the whole picture layer.
    if (!look_.picture.isNull() && look_.pictureOpacity > 0) {
        painter.save();
        painter.setClipPath(body);
        painter.setOpacity(look_.pictureOpacity);
        // Scaling by expanding covers the clip and crops the overflow. For example, a 200×100
        // picture in a 60×40 clip scales to 80×40, is centred, and loses 10 points on each side to
        // the clip path.
        const QSize filled = look_.picture.size().scaled(rect().size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), filled);
        target.moveCenter(rect().center());
        painter.drawImage(target, look_.picture);
        painter.restore();
    }

    // The exposed rectangle goes along with the waveform's area, which is inset 8 points at each
    // end.
    WaveformDrawing::paint(painter, clip.adjusted(waveformInset, 0, -waveformInset, 0), look_.waveform,
                           Qt::white, event->rect());

    if (!look_.label.isEmpty()) {
        const QRectF text = clip.adjusted(look_.labelInset, 0, -look_.labelInset, 0);
        // If the insets eat the whole width, for example a clip of 20 points or less at the
        // default inset of 10, no label is drawn.
        if (text.width() > 0) {
            const QString shown =
                fontMetrics().elidedText(look_.label, Qt::ElideRight, static_cast<int>(text.width()));
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            // A faint shadow keeps white text legible over the white waveform.
            painter.setPen(QColor(0, 0, 0, 110));
            painter.drawText(text.translated(0, 1), flags, shown);
            painter.setPen(Qt::white);
            painter.drawText(text, flags, shown);
        }
    }

    if (look_.ring) {
        // A pen strokes centred on its path, so insetting by half the width keeps the whole
        // 3-point ring inside the widget. Shrinking the radius by the same amount keeps the ring
        // concentric with the body.
        const double half = ringWidth / 2;
        QPainterPath ring;
        ring.addRoundedRect(clip.adjusted(half, half, -half, -half), look_.cornerRadius - half,
                            look_.cornerRadius - half);
        painter.setPen(QPen(*look_.ring, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
}

} // namespace norvo::ui
