/*
 * Gives the width-to-height proportion a crop works in, from probed media size and the scene's
 * quarter-turn rotation. The probing variant turns any exception into no value.
 */
#include "editor/commands/rules/CropProportion.h"

#include "editor/ports/CompositionEngine.h"

#include <QString>

#include <exception>

namespace norvo::editor {

std::optional<double> cropPictureProportion(const engine::MediaInspection& probed, const Scene& scene) {
    if (probed.width <= 0 || probed.height <= 0) return std::nullopt;
    const double proportion = double(probed.width) / probed.height;
    // Example: 1920×1080 gives 1.778; at rotation 90 it gives 1080/1920 = 0.5625.
    return scene.rotation == 90 || scene.rotation == 270 ? 1 / proportion : proportion;
}

std::optional<double> probedCropPictureProportion(CompositionEngine& engine, const Scene& scene,
                                                  std::stop_token stop) {
    try {
        return cropPictureProportion(engine.inspect(QString::fromStdString(scene.path), std::move(stop)),
                                     scene);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace norvo::editor
