#include "engine/export/VideoEffects.h"

#include <cstddef>

namespace norvo::engine {

void applyVideoEffects(const BuiltVideo& built, double seconds, QImage& frame,
                       VisualRenderer::Context& context) {
    const std::vector<SceneLook>& scenes = built.sceneLooks;
    const std::vector<ScenePlacement>& placements = built.placements;
    const std::vector<BlurRegion>& blurRegions = built.blurRegions;
    const SceneLook* scene = nullptr;
    for (std::size_t i = placements.size(); i-- > 0;) {
        const ScenePlacement& p = placements[i];
        if (p.start <= seconds && seconds <= p.start + p.duration) {
            if (i < scenes.size()) scene = &scenes[i];
            break;
        }
    }
    if (!scene || scene->kind != MediaKind::video) return;

    const BlurRegion* region = nullptr;
    for (std::size_t i = blurRegions.size(); i-- > 0;) {
        const BlurRegion& r = blurRegions[i];
        if (r.start <= seconds && seconds < r.end && r.foreground.width() > 1 && r.foreground.height() > 1) {
            region = &r;
            break;
        }
    }
    const ColorStageList stages = colorStages(scene->adjustments, frame.width(), frame.height());
    if (!region && stages.empty()) return;

    if (frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (region) {
        const double radius =
            VisualRenderer::backgroundBlurRadius(region->amount, frame.width(), frame.height());
        context.applyOverBlurredBackground(frame, region->foreground, radius, region->dim, stages);
    } else {
        context.applyStages(frame, frame, stages);
    }
}

} // namespace norvo::engine
