#include "engine/color/VisualRenderer.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace norvo::engine::VisualRenderer {

namespace {

constexpr QImage::Format workingFormat = QImage::Format_ARGB32_Premultiplied;

QImage inWorkingFormat(const QImage& image) {
    return image.format() == workingFormat ? image : image.convertToFormat(workingFormat);
}

// Pixel edges [first, last) of a crop along one side of `size` pixels: the
// fractions' span, made positive, cut back to the picture and rounded to
// whole pixels. A fraction that is not a number leaves that edge where an
// uncropped picture has it. An empty result means nothing of the picture
// is left.
std::pair<int, int> cropSpan(double origin, double length, int size) {
    if (std::isnan(origin)) origin = 0;
    if (std::isnan(length)) length = 1 - origin;
    double from = origin * size, to = (origin + length) * size;
    if (from > to) std::swap(from, to);
    from = std::clamp(from, 0.0, static_cast<double>(size));
    to = std::clamp(to, 0.0, static_cast<double>(size));
    if (!(to > from)) return {0, 0};
    int first = static_cast<int>(std::lround(from)), last = static_cast<int>(std::lround(to));
    if (last <= first) { // less than a pixel: keep the one it lies in
        first = std::min(static_cast<int>(from), size - 1);
        last = first + 1;
    }
    return {first, last};
}

} // namespace

Context::Context(unsigned threadCount) : rows_(threadCount) {}

void Context::applyStages(const QImage& source, QImage& target, const ColorStageList& stages) {
    if (stages.empty()) {
        if (&source != &target) target = source;
        return;
    }
    std::lock_guard lock(mutex_);
    program_.update(stages, source.width(), source.height());
    pass_.run(program_, source, target, nullptr, QRect(), rows_);
}

void Context::applyOverBlurredBackground(QImage& frame, const QRectF& foreground, double radius, double dim,
                                         const ColorStageList& stages) {
    // Only the part of the foreground on the frame counts.
    const QRectF part = foreground.intersected(QRectF(0, 0, frame.width(), frame.height()));
    if (!(part.width() > 1 && part.height() > 1)) {
        applyStages(frame, frame, stages);
        return;
    }
    std::lock_guard lock(mutex_);
    background_.prepare(frame, part, frame.width(), frame.height(), radius, dim, rows_);
    // Pixels whose centres lie inside the foreground keep the frame's own.
    const int left = static_cast<int>(std::ceil(part.left() - 0.5));
    const int top = static_cast<int>(std::ceil(part.top() - 0.5));
    const int right = static_cast<int>(std::ceil(part.right() - 0.5));
    const int bottom = static_cast<int>(std::ceil(part.bottom() - 0.5));
    const QRect kept(QPoint(left, top), QPoint(right - 1, bottom - 1));
    ColorProgram& program = stages.empty() ? noStages_ : program_;
    program.update(stages, frame.width(), frame.height());
    pass_.run(program, frame, frame, &background_, kept, rows_);
}

void Context::drawBlurredCover(const QImage& source, QImage& canvas, double radius, double dim) {
    std::lock_guard lock(mutex_);
    background_.prepare(source, QRectF(0, 0, source.width(), source.height()), canvas.width(),
                        canvas.height(), radius, dim, rows_);
    noStages_.update({}, canvas.width(), canvas.height());
    pass_.run(noStages_, canvas, canvas, &background_, QRect(), rows_);
}

Context& context() {
    static Context shared;
    return shared;
}

QImage adjusted(const QImage& image, const VisualAdjustments& adjustments, Context& context) {
    const ColorStageList stages = colorStages(adjustments, image.width(), image.height());
    if (stages.empty() || image.isNull()) return image;
    const QImage source = inWorkingFormat(image);
    QImage result(source.size(), workingFormat);
    context.applyStages(source, result, stages);
    return result;
}

QImage preparedSource(const QImage& image, const Scene& scene, Context& context) {
    if (image.isNull()) return image;
    QImage picture = inWorkingFormat(image);
    const int quarterTurns = scene.rotation % 90 == 0 ? ((scene.rotation / 90) % 4 + 4) % 4 : -1;
    if (quarterTurns != 0) {
        // Exact for quarter turns; smooth, with transparent corners, for
        // other angles.
        QTransform turn;
        turn.rotate(quarterTurns > 0 ? quarterTurns * 90.0 : static_cast<double>(scene.rotation));
        picture = picture.transformed(turn, Qt::SmoothTransformation);
    }
    if (scene.flippedHorizontally || scene.flippedVertically)
        picture = picture.mirrored(scene.flippedHorizontally, scene.flippedVertically);

    const auto [left, right] = cropSpan(scene.cropX, scene.cropWidth, picture.width());
    const auto [top, bottom] = cropSpan(scene.cropY, scene.cropHeight, picture.height());
    if (right <= left || bottom <= top) return QImage();
    if (left != 0 || top != 0 || right != picture.width() || bottom != picture.height())
        picture = picture.copy(left, top, right - left, bottom - top);
    return adjusted(picture, scene.adjustments, context);
}

double backgroundBlurRadius(double amount, int width, int height) {
    return std::max(4.0, (amount * 0.05 + 0.006) * std::min(width, height));
}

QImage blurredCover(const QImage& source, QSize size, double radius, double dim, Context& context) {
    if (source.isNull() || size.isEmpty()) return QImage();
    QImage canvas(size, workingFormat);
    context.drawBlurredCover(inWorkingFormat(source), canvas, radius, dim);
    return canvas;
}

} // namespace norvo::engine::VisualRenderer
