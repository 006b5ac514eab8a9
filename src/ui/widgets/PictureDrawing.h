#pragma once

#include <QImage>

class QPainter;
class QRectF;

namespace norvo::ui {

// Draws `picture` scaled to cover `target`, centred and clipped to it.
void drawCovering(QPainter& painter, const QRectF& target, const QImage& picture);

// Draws `picture` smoothly as large as it fits in `target`, centred.
void drawFitted(QPainter& painter, const QRectF& target, const QImage& picture);

} // namespace norvo::ui
