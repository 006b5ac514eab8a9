#include "ui/widgets/PictureDrawing.h"

#include "ui/widgets/CanvasRect.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRectF>

#include <algorithm>
#include <cmath>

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

// The part `whole` of `picture` scaled smoothly to `pixels`, kept for the
// next paint: views draw the same pictures at the same sizes over and over.
QPixmap scaledPart(const QImage& picture, const QRect& whole, QSize pixels) {
    const QString key = QStringLiteral("norvo.covering/%1/%2,%3,%4,%5/%6x%7")
                            .arg(picture.cacheKey())
                            .arg(whole.x())
                            .arg(whole.y())
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(pixels.width())
                            .arg(pixels.height());
    QPixmap kept;
    if (QPixmapCache::find(key, &kept)) return kept;
    kept = QPixmap::fromImage(
        picture.copy(whole).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPixmapCache::insert(key, kept);
    return kept;
}

} // namespace

// Unless the painter turns or scales what it draws, the part shown is scaled
// here, smoothly, to the very pixels it covers (once for a picture and size)
// and drawn unscaled: a picture drawn scaled costs many times as much (a
// filmstrip frame about ten times), and Qt splits such a drawing into pieces
// that it runs on its shared thread pool, where the background jobs' picture
// conversions run too, and waits for them.
void drawCovering(QPainter& painter, const QRectF& target, const QImage& picture) {
    if (picture.isNull() || target.isEmpty()) return;
    const QRectF source = coveringSource(picture.size(), target.size());
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    if (painter.worldTransform().type() > QTransform::TxTranslate || !(ratio > 0)) {
        painter.drawImage(target, picture, source);
        painter.restore();
        return;
    }
    // Device pixels per source pixel, the same across and down.
    const double scale = target.width() * ratio / source.width();
    const QRect whole = source.toAlignedRect() & picture.rect();
    const QSize pixels(std::max(1, static_cast<int>(std::lround(whole.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(whole.height() * scale))));
    const QRectF shown((source.x() - whole.x()) * scale, (source.y() - whole.y()) * scale,
                       target.width() * ratio, target.height() * ratio);
    painter.drawPixmap(target, scaledPart(picture, whole, pixels), shown);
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
