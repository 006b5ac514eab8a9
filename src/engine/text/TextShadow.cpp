/*
 * Builds a soft shadow from an image's alpha. The mask's alpha is copied into a zero-padded float
 * plane and blurred by a separable Gaussian, one pass along rows and one along columns. The result
 * is then scaled, clamped and written out as black pixels whose alpha carries the shadow.
 */
#include "engine/text/TextShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::engine {

namespace {

std::vector<float> gaussianKernel(double sigma) {
    // The kernel reaches three sigmas each way, with at least one tap: sigma 2 gives radius 6 and
    // 13 taps.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[i + radius] = static_cast<float>(w);
        sum += w;
    }
    // Dividing by the sum makes the weights add to one, so a flat area of alpha keeps its value.
    for (float& w : kernel)
        w = static_cast<float>(w / sum);
    return kernel;
}

// One pass of a separable blur over a plane, along rows (step 1) or columns.
void blurPass(const std::vector<float>& in, std::vector<float>& out, int width, int height, bool alongRows,
              const std::vector<float>& kernel) {
    const int radius = static_cast<int>(kernel.size() / 2);
    const int length = alongRows ? width : height;
    const int lines = alongRows ? height : width;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int j = i + k;
                // Taps past the plane's ends are skipped without renormalising, so values near the
                // border fall off; the zero margin leaves the blur room to spread.
                if (j < 0 || j >= length) continue;
                const int index = alongRows ? line * width + j : j * width + line;
                sum += in[index] * kernel[k + radius];
            }
            out[alongRows ? line * width + i : i * width + line] = sum;
        }
    }
}

} // namespace

QImage blurredShadow(const QImage& mask, double sigma, int margin, double strength) {
    const int width = mask.width() + 2 * margin;
    const int height = mask.height() + 2 * margin;
    std::vector<float> alpha(static_cast<std::size_t>(width) * height, 0.0f);
    // Converting first lets qAlpha read alpha the same way whatever format the mask has.
    const QImage source = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            alpha[static_cast<std::size_t>(y + margin) * width + x + margin] = qAlpha(row[x]) / 255.0f;
    }
    const std::vector<float> kernel = gaussianKernel(std::max(sigma, 0.1));
    std::vector<float> scratch(alpha.size());
    // Two one-dimensional passes, rows into scratch and then columns back into alpha, give a
    // two-dimensional Gaussian.
    blurPass(alpha, scratch, width, height, true, kernel);
    blurPass(scratch, alpha, width, height, false, kernel);

    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Strength scales before clamping: a blurred 0.8 at strength 1.5 gives 1.2, clamped to
            // 1, written as 255.
            const float a = std::clamp(
                alpha[static_cast<std::size_t>(y) * width + x] * static_cast<float>(strength), 0.0f, 1.0f);
            row[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(a * 255)));
        }
    }
    return shadow;
}

} // namespace norvo::engine
