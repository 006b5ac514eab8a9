/*
 * Builds made-up media for widget tests. pngData encodes an image into PNG bytes in memory.
 * seascape paints a simple sky, sun and sea frame at a given size. swellingWaveform computes 320
 * levels that rise and fall a given number of times.
 */
#include "support/ui/TestPictures.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace norvo::testing {

QByteArray pngData(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    // The QBuffer writes the encoded bytes straight into data.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage seascape(QColor sky, QColor sea, double t, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient air(0, 0, 0, size.height());
    // The vertical gradient runs from the sky colour lightened to 130% at the top to the plain sky
    // colour at the bottom.
    air.setColorAt(0, sky.lighter(130));
    air.setColorAt(1, sky);
    painter.fillRect(image.rect(), air);
    // The horizon lies at 62% of the height; for a 76-pixel-high frame that is 47.12.
    const double horizon = size.height() * 0.62;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 220, 120));
    // The sun's x goes from 25% to 75% of the width as t runs from 0 to 1, and it sits from 0.4
    // down to 0.1 heights above the horizon. For 108x76 at t = 0.3 the centre is at (43.2, 23.56)
    // and the radius is 9.12.
    painter.drawEllipse(QPointF(size.width() * (0.25 + 0.5 * t), horizon - size.height() * (0.4 - 0.3 * t)),
                        size.height() * 0.12, size.height() * 0.12);
    // The sea is painted after the sun, so any part of the sun below the horizon is covered.
    painter.fillRect(QRectF(0, horizon, size.width(), size.height() - horizon), sea);
    return image;
}

std::vector<float> swellingWaveform(double beats, double floor) {
    std::vector<float> bins(320);
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double t = static_cast<double>(i) / 320;
        // |sin(pi * beats * t)| makes `beats` humps across the 320 bins; with beats 2 the peaks
        // fall at bins 80 and 240.
        const double swell = std::abs(std::sin(t * beats * std::numbers::pi));
        const double ripple = 0.5 + 0.5 * std::sin(static_cast<double>(i) * 1.7);
        // For floor in [0,1] each bin lies in [floor, 1]. With floor 0.1, swell 1 and ripple 0 the
        // bin is 0.1 + 0.9 * 0.6 = 0.64.
        bins[i] = static_cast<float>(floor + (1 - floor) * swell * (0.6 + 0.4 * ripple));
    }
    return bins;
}

} // namespace norvo::testing
