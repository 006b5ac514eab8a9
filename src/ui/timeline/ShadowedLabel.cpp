/*
 * Draws a one-line label as a cached premultiplied image. `paint` redraws the image only when the
 * text, font or pixel ratio differ from the cached ones, or no image exists yet. `render` draws
 * the text black, blurs its alpha with a separable box blur run twice, and draws the text white on
 * top. The image has a margin of twice the shadow radius on every side, so the blur has room to
 * spread. `paint` shifts the image back by that same margin, so the text still lands at `left`,
 * `top`.
 */
#include "ui/timeline/ShadowedLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::ui {

namespace {

// One pass of a box blur of `radius` pixels over the alpha of black
// premultiplied pixels, along rows (`horizontal`) or columns.
void blurAlpha(QImage& image, int radius, bool horizontal) {
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    // The running sum covers `window` samples, and samples past either end count as zero, so the
    // shadow fades at the edges; with radius 2 the window is 5, and at i = 0 the sum holds
    // alpha[0..2] divided by 5.
    const int window = 2 * radius + 1;
    // The alphas are copied first because the loop below overwrites the pixels it still has to
    // average.
    std::vector<int> alpha(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            alpha[static_cast<std::size_t>(i)] = qAlpha(pixel(i));
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length) sum += alpha[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            // Only black is written, with the averaged alpha; this is enough because the shadow
            // pass drew nothing but black.
            pixel(i) = qRgba(0, 0, 0, sum / window);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0) sum -= alpha[static_cast<std::size_t>(leaving)];
            if (entering < length) sum += alpha[static_cast<std::size_t>(entering)];
        }
    }
}

} // namespace

void ShadowedLabel::paint(QPainter& painter, double left, double top, const QString& text, const QFont& font,
                          qreal devicePixelRatio) {
    // Empty text draws nothing and leaves the cached image as it was.
    if (text.isEmpty()) return;
    if (text != text_ || font != font_ || devicePixelRatio != devicePixelRatio_ || picture_.isNull()) {
        text_ = text;
        font_ = font;
        // A ratio of zero or below is stored as 1.
        devicePixelRatio_ = devicePixelRatio > 0 ? devicePixelRatio : 1;
        render();
    }
    const double margin = 2 * shadowRadius;
    // The image carries its device pixel ratio, so it is placed in points, `margin` up and left of
    // the text's own corner.
    painter.drawImage(QPointF(left - margin, top - margin), picture_);
}

// The text drawn black, blurred twice by half the radius (close to a
// gaussian of the radius), faded to the shadow's opacity, then the text in
// white over it.
void ShadowedLabel::render() {
    const QFontMetricsF metrics(font_);
    const double margin = 2 * shadowRadius;
    // With `shadowRadius` 2 the margin is 4 points, so the image is the text's advance plus 8
    // points wide and its line height plus 8 points high.
    const QSizeF size(metrics.horizontalAdvance(text_) + 2 * margin, metrics.height() + 2 * margin);
    picture_ = QImage(static_cast<int>(std::ceil(size.width() * devicePixelRatio_)),
                      static_cast<int>(std::ceil(size.height() * devicePixelRatio_)),
                      QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(devicePixelRatio_);
    picture_.fill(Qt::transparent);
    const QPointF baseline(margin, margin + metrics.ascent());
    {
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font_);
        // The shadow's opacity goes into the pen: lround(255 × 0.9) = 230.
        painter.setPen(QColor(0, 0, 0, static_cast<int>(std::lround(255 * shadowOpacity))));
        painter.drawText(baseline, text_);
    }
    // Two passes of half the radius approximate one blur of the radius, measured in device pixels:
    // 1 pixel at ratio 1, 2 pixels at ratio 2, and never below 1.
    const int radius = std::max(1, static_cast<int>(std::lround(shadowRadius * devicePixelRatio_ / 2)));
    for (int pass = 0; pass < 2; ++pass) {
        blurAlpha(picture_, radius, true);
        blurAlpha(picture_, radius, false);
    }
    // The white text is drawn after the blur, so it stays sharp over its soft shadow.
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(Qt::white);
    painter.drawText(baseline, text_);
}

} // namespace norvo::ui
