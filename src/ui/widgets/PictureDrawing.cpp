#include "ui/widgets/PictureDrawing.h"

#include "ui/widgets/CanvasRect.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace norvo::ui {

namespace {

// The part of a picture that fills `target` when scaled to cover it, centred.
QRectF coveringSource(const QSizeF& picture, const QSizeF& target) {
    const double scale = std::max(target.width() / picture.width(), target.height() / picture.height());
    const QSizeF shown(std::min(target.width() / scale, picture.width()),
                       std::min(target.height() / scale, picture.height()));
    return {(picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown.width(),
            shown.height()};
}

} // namespace

void drawCovering(QPainter& painter, const QRectF& target, const QImage& picture) {
    if (picture.isNull() || target.isEmpty()) return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.drawImage(target, picture, coveringSource(picture.size(), target.size()));
    painter.restore();
}

void drawFitted(QPainter& painter, const QRectF& target, const QImage& picture) {
    if (picture.isNull() || target.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aspectFitted(QSizeF(picture.size()), target), picture);
    painter.restore();
}

} // namespace norvo::ui
