#include "support/ui/TestPictures.h"

#include <QBuffer>

#include <cmath>
#include <numbers>

namespace norvo::testing {

QByteArray pngData(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

std::vector<float> swellingWaveform(double beats, double floor) {
    std::vector<float> bins(320);
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double t = static_cast<double>(i) / 320;
        const double swell = std::abs(std::sin(t * beats * std::numbers::pi));
        const double ripple = 0.5 + 0.5 * std::sin(static_cast<double>(i) * 1.7);
        bins[i] = static_cast<float>(floor + (1 - floor) * swell * (0.6 + 0.4 * ripple));
    }
    return bins;
}

} // namespace norvo::testing
