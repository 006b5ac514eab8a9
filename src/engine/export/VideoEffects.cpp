/*
 * Finds the scene on screen at one moment of the built video and the blur region in effect, and
 * turns them into a blur-and-colour pass over a frame. hasVideoEffects asks the same question
 * without touching a frame.
 */
#include "engine/export/VideoEffects.h"

#include <cstddef>
#include <optional>

namespace norvo::engine {

namespace {

// What the effects pass does to a frame: blur around a region, colour stages.
struct Effects {
    const BlurRegion* region = nullptr;
    ColorStageList stages;
};

std::optional<Effects> effectsAt(const BuiltVideo& built, double seconds, int width, int height) {
    const std::vector<SceneLook>& scenes = built.sceneLooks;
    const std::vector<ScenePlacement>& placements = built.placements;
    const std::vector<BlurRegion>& blurRegions = built.blurRegions;
    const SceneLook* scene = nullptr;
    // The search runs from the last placement back, so where placements overlap in a transition
    // the later one wins. The end is inclusive. A placement with no scene look leaves no scene.
    for (std::size_t i = placements.size(); i-- > 0;) {
        const ScenePlacement& p = placements[i];
        if (p.start <= seconds && seconds <= p.start + p.duration) {
            if (i < scenes.size()) scene = &scenes[i];
            break;
        }
    }
    if (!scene || scene->kind != MediaKind::video) return std::nullopt;

    const BlurRegion* region = nullptr;
    for (std::size_t i = blurRegions.size(); i-- > 0;) {
        const BlurRegion& r = blurRegions[i];
        // A region counts over the half-open span [start, end) and only with a foreground more
        // than one pixel wide and tall. Later regions win.
        if (r.start <= seconds && seconds < r.end && r.foreground.width() > 1 && r.foreground.height() > 1) {
            region = &r;
            break;
        }
    }
    ColorStageList stages = colorStages(scene->adjustments, width, height);
    // Returning nothing here is what makes hasVideoEffects report false.
    if (!region && stages.empty()) return std::nullopt;
    return Effects{region, std::move(stages)};
}

} // namespace

bool hasVideoEffects(const BuiltVideo& built, double seconds, int width, int height) {
    return effectsAt(built, seconds, width, height).has_value();
}

void applyVideoEffects(const BuiltVideo& built, double seconds, QImage& frame,
                       VisualRenderer::Context& context) {
    const std::optional<Effects> effects = effectsAt(built, seconds, frame.width(), frame.height());
    if (!effects) return;
    const BlurRegion* region = effects->region;
    const ColorStageList& stages = effects->stages;

    // Converted first so that both passes work on premultiplied ARGB.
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
