/*
 * Rules for text blocks: finding one by identifier and keeping its box width and position within
 * what the text renderer allows on a canvas.
 */
#include "editor/commands/TextBlockRules.h"

#include "core/Clamp.h"
#include "engine/text/TextRenderer.h"

#include <algorithm>

namespace norvo::editor {

// Linear search giving the first block with the identifier, or none.
std::optional<std::size_t> textBlockIndex(const FramblyProject& project, const Uuid& id) {
    const auto found = std::find_if(project.texts.begin(), project.texts.end(),
                                    [&](const TextOverlay& block) { return block.id == id; });
    if (found == project.texts.end()) return std::nullopt;
    return static_cast<std::size_t>(found - project.texts.begin());
}

// The width is clamped before the limits are computed, because `positionLimits` reads the block as
// it then stands, including its width.
void fitOnCanvas(TextOverlay& block, CanvasPreset canvas) {
    block.width = clamped(block.width, engine::TextRenderer::minimumBoxWidthFraction, 1);
    const engine::TextPositionLimits limits =
        engine::TextRenderer::positionLimits(block, QSizeF(width(canvas), height(canvas)));
    block.x = clamped(block.x, limits.minX, limits.maxX);
    block.y = clamped(block.y, limits.minY, limits.maxY);
}

} // namespace norvo::editor
