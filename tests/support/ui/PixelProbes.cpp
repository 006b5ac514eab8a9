/*
 * Captures what a widget paints and compares colours for pixel checks. The grab is converted to
 * opaque RGB32 before pixelAt reads single points from it. isNear compares red, green and blue
 * separately and ignores alpha.
 */
#include "support/ui/PixelProbes.h"

#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace norvo::testing {

QImage grabPicture(QWidget* widget) {
    QPixmap pixmap = widget->grab();
    pixmap.setDevicePixelRatio(1);
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QColor pixelAt(const QImage& picture, QPoint point) {
    return QColor(picture.pixel(point));
}

// Each channel is checked on its own. With tolerance 12, (100,100,100) and (112,90,100) are near,
// while (113,100,100) is not.
bool isNear(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace norvo::testing
