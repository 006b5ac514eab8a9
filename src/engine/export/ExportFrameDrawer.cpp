#include "engine/export/ExportFrameDrawer.h"

#include "engine/VideoComposerError.h"
#include "engine/export/VideoEffects.h"

#include <QPainter>

#include <algorithm>

namespace norvo::engine {

ExportFrameDrawer::ExportFrameDrawer(const BuiltVideo& built, QSizeF nominalCanvas, unsigned threadCount)
    : built_(built), nominalCanvas_(nominalCanvas), context_(threadCount) {}

void ExportFrameDrawer::draw(QImage& frame, double seconds) {
    applyVideoEffects(built_, seconds, frame, context_);
    drawTexts(frame, seconds);
}

bool ExportFrameDrawer::drawsOn(QSize frame, double seconds) const {
    return showsText(seconds) || hasVideoEffects(built_, seconds, frame.width(), frame.height());
}

bool ExportFrameDrawer::showsText(double seconds) const {
    return std::ranges::any_of(built_.texts, [&](const TextOverlay& block) {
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
    painter.scale(frame.width() / nominalCanvas_.width(), frame.height() / nominalCanvas_.height());
    TextRenderer::draw(built_.texts, seconds, painter, nominalCanvas_, true, &textCache_);
}

} // namespace norvo::engine
