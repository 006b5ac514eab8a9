/*
 * Computes where a canvas preset appears in a view: the preset's pixel size, scaled to fit inside
 * the view minus `canvasPadding` on each side and centred.
 */
#include "ui/widgets/CanvasRect.h"

#include <algorithm>

namespace norvo::ui {

QSizeF canvasPixelSize(CanvasPreset canvas) {
    return {double(width(canvas)), double(height(canvas))};
}

QRectF aspectFitted(QSizeF content, const QRectF& bounds) {
    // A zero, negative or NaN content size yields an empty rectangle at the centre of the bounds.
    if (!(content.width() > 0) || !(content.height() > 0)) return {bounds.center(), QSizeF(0, 0)};
    // For example, 1080×1920 in a 400×400 box scales by 0.2083 to 225×400, centred at x 87.5.
    const double scale = std::min(bounds.width() / content.width(), bounds.height() / content.height());
    const QSizeF fitted = content * scale;
    return {bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2,
            fitted.width(), fitted.height()};
}

QRectF canvasRect(QSizeF viewSize, CanvasPreset canvas) {
    // The inset is at least 1 wide and 1 high, so a tiny view still yields a positive scale.
    const QRectF inset(canvasPadding, canvasPadding, std::max(viewSize.width() - 2 * canvasPadding, 1.0),
                       std::max(viewSize.height() - 2 * canvasPadding, 1.0));
    return aspectFitted(canvasPixelSize(canvas), inset);
}

} // namespace norvo::ui
