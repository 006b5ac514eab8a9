/*
 * Clamps the width first because the position limits are measured from the block as passed, width
 * included; clamping x and y before it would measure a stale box.
 */
#include "editor/commands/rules/TextBlockRules.h"

#include "core/values/Clamp.h"
#include "engine/text/TextRenderer.h"

#include <algorithm>

namespace norvo::editor {

void fitOnCanvas(TextOverlay& block, CanvasPreset canvas) {
    block.width = TextOverlay::widthLimits.clamp(block.width);
    const engine::TextPositionLimits limits =
        engine::TextRenderer::positionLimits(block, QSizeF(width(canvas), height(canvas)));
    block.x = clamped(block.x, limits.minX, limits.maxX);
    block.y = clamped(block.y, limits.minY, limits.maxY);
}

} // namespace norvo::editor
