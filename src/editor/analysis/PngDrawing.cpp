/*
 * Scales an image to cover a fixed-size transparent canvas, centred, and returns the canvas
 * together with its PNG encoding as a Picture. Returns nothing if the input is empty, the canvas
 * cannot be allocated, or encoding fails.
 */
#include "editor/analysis/PngDrawing.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

namespace norvo::editor {

std::optional<Picture> coveringPicture(const QImage& image, int width, int height) {
    if (image.isNull() || width <= 0 || height <= 0) return std::nullopt;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::transparent);

    // The larger of the two ratios makes the image cover the canvas. For example, 320×240 onto
    // 160×100 gives ratios 0.5 and 0.417, so the scale is 0.5. The image is drawn at 160×120 from
    // y = −10, which cuts 10 rows off the top and 10 off the bottom.
    const double scale =
        std::max(static_cast<double>(width) / image.width(), static_cast<double>(height) / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QRectF target(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn);
    {
        // The painter's scope closes before saving, so all drawing is finished before the canvas
        // is encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }

    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, "PNG")) return std::nullopt;
    buffer.close();
    return Picture(std::move(png), std::move(canvas));
}

} // namespace norvo::editor
