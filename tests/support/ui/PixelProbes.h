#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

class QWidget;

namespace norvo::testing {

// What `widget` shows now, painted afresh, one pixel per point.
QImage grabPicture(QWidget* widget);

// The opaque colour at `point` of `picture`.
QColor pixelAt(const QImage& picture, QPoint point);

// Whether two colours differ by at most `tolerance` in each channel.
bool isNear(const QColor& a, const QColor& b, int tolerance = 12);

} // namespace norvo::testing
