/*
 * Builds the plan that draws every scene and overlay from its own window with nothing baked. The
 * render preset comes from the project, and no movies are pending.
 */
#include "engine/build/RenderPlan.h"

#include <utility>

namespace norvo::engine {

RenderPlan RenderPlan::asIs(FramblyProject project, double renderScale) {
    RenderPlan plan;
    plan.renderPreset = project.exportPreset;
    plan.renderScale = renderScale;
    plan.scenes.reserve(project.scenes.size());
    for (const Scene& scene : project.scenes)
        plan.scenes.push_back({scene.window()});
    plan.overlays.reserve(project.overlays.size());
    for (const VisualOverlay& overlay : project.overlays)
        plan.overlays.push_back({{overlay.scene.window()}, overlay.duration});
    // The project is moved in last, because the loops above read its scenes and overlays.
    plan.project = std::move(project);
    return plan;
}

} // namespace norvo::engine
