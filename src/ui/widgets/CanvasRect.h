#pragma once

#include "core/project/Presets.h"

#include <QRectF>
#include <QSizeF>

namespace norvo::ui {

// Space left free around the picture on every side of the canvas.
inline constexpr double canvasPadding = 28;

// The canvas's size in pixels, in which text is measured and placed.
QSizeF canvasPixelSize(CanvasPreset canvas);

// The largest rectangle of `content`'s proportions centred in `bounds`; an
// empty one when `content` is empty.
QRectF aspectFitted(QSizeF content, const QRectF& bounds);

// Where the picture of `canvas` lies in a view of `viewSize`: the largest
// rectangle of the preset's width-to-height ratio, centred inside the view
// inset by the padding on every side (at least one point each way). Every
// layer of the canvas finds the picture by it.
QRectF canvasRect(QSizeF viewSize, CanvasPreset canvas);

} // namespace norvo::ui
