/*
 * Draws export overlays either on a full ARGB canvas after the effects pass, or on the encoder's
 * 4:2:0 frame. For the latter, text goes on a reused transparent layer whose painted rows are
 * found by scanning, so only those rows plus a margin, widened to even rows, are converted out and
 * back. textRows_ records them so the next frame clears only those rows.
 */
#include "engine/export/ExportFrameDrawer.h"

#include "engine/errors/VideoComposerError.h"
#include "engine/export/VideoEffects.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace norvo::engine {

namespace {

// Rows above and below the drawn text that are converted with it, so that the
// band's edges, where the conversion sees no rows beyond, stay clear of it.
constexpr int bandMargin = 4;

// The first and one past the last row of `layer` with any pixel drawn on it.
std::optional<std::pair<int, int>> paintedRows(const QImage& layer) {
    // A row counts as painted when any pixel is non-zero; premultiplied transparent is all zeros.
    const auto painted = [&](int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y));
        return std::any_of(row, row + layer.width(), [](std::uint32_t pixel) { return pixel != 0; });
    };
    int first = 0;
    while (first < layer.height() && !painted(first))
        ++first;
    if (first == layer.height()) return std::nullopt;
    int end = layer.height();
    while (!painted(end - 1))
        --end;
    return std::pair(first, end);
}

} // namespace

ExportFrameDrawer::ExportFrameDrawer(const BuiltVideo& built, QSizeF nominalCanvas, unsigned threadCount)
    : built_(built), nominalCanvas_(nominalCanvas), context_(threadCount) {}

void ExportFrameDrawer::draw(QImage& frame, double seconds) {
    applyVideoEffects(built_, seconds, frame, context_);
    drawTexts(frame, seconds);
}

ExportFrameDrawer::Drawing ExportFrameDrawer::drawingAt(QSize frame, double seconds) const {
    if (hasVideoEffects(built_, seconds, frame.width(), frame.height())) return Drawing::effects;
    return showsText(seconds) ? Drawing::onlyText : Drawing::nothing;
}

void ExportFrameDrawer::drawText(AVFrame& frame, QSize size, double seconds) {
    if (textLayer_.size() != size) {
        textLayer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (textLayer_.isNull()) throw std::bad_alloc();
        textLayer_.fill(Qt::transparent);
    } else {
        // Only the rows painted last time are cleared; the rest of the layer is already clear.
        for (int y = textRows_.top(); y <= textRows_.bottom(); ++y)
            std::memset(textLayer_.scanLine(y), 0, static_cast<std::size_t>(textLayer_.bytesPerLine()));
    }
    // If drawTexts throws, the whole layer counts as dirty, so the next call clears all of it.
    textRows_ = textLayer_.rect(); // until the painted rows are known
    drawTexts(textLayer_, seconds);
    const auto rows = paintedRows(textLayer_);
    textRows_ = rows ? QRect(0, rows->first, size.width(), rows->second - rows->first) : QRect();
    if (!rows) return;

    // The band runs from the margin above to the margin below, rounded down and up to even rows
    // since 4:2:0 chroma covers row pairs; e.g. painted rows 13 to 20 (end 21) give top 8 and end
    // 26.
    const int top = std::max(0, rows->first - bandMargin) / 2 * 2;
    const int end = std::min(size.height(), (rows->second + bandMargin + 1) / 2 * 2);
    QImage& band = band_.open(frame, top, end - top);
    QPainter painter;
    if (!painter.begin(&band))
        throw VideoComposerError::exportFailed("The text could not be drawn into a frame.");
    // Only the band's rows of the layer are drawn, placed at the band's origin.
    painter.drawImage(QPoint(0, 0), textLayer_, QRect(0, top, size.width(), end - top));
    painter.end();
    band_.writeBack();
}

bool ExportFrameDrawer::showsText(double seconds) const {
    return std::ranges::any_of(built_.texts, [&](const TextOverlay& block) {
        // A block shows from its start up to, but not including, start plus duration.
        return block.start <= seconds && seconds < block.start + block.duration;
    });
}

void ExportFrameDrawer::drawTexts(QImage& frame, double seconds) {
    if (!showsText(seconds)) {
        textCache_.retain({});
        return;
    }
    QPainter painter;
    if (!painter.begin(&frame))
        throw VideoComposerError::exportFailed("The text could not be drawn into a frame.");
    // Maps the nominal canvas in points onto the frame's pixels; e.g. a 1920 px wide frame on a
    // 960 pt canvas gets a factor of 2.
    painter.scale(frame.width() / nominalCanvas_.width(), frame.height() / nominalCanvas_.height());
    TextRenderer::draw(built_.texts, seconds, painter, nominalCanvas_, true, &textCache_);
}

} // namespace norvo::engine
