/*
 * Computes a scene's transform at a progress through it and slips a video's trims. visualTransform
 * interpolates the keyframes when there are any, else runs a photo's motion, else returns the
 * scene's fixed fields; framing keeps just scale, x and y. slip moves the trims against each other
 * so the played span, and thus the scene's length, stays.
 */
#include "core/project/Scene.h"
#include "core/values/Clamp.h"

#include <algorithm>
#include <cmath>

namespace norvo {

namespace {

VisualTransform transformOf(const TransformKeyframe& k) {
    return {k.scale, k.x, k.y, k.rotation, k.opacity};
}

double mix(double from, double to, double t) {
    return from + (to - from) * t;
}

// Takes a copy and sorts it because member assignment never sorts. The caller passes a non-empty
// list, which front() needs. Keyframes at 0.2 and 0.6 with p = 0.5 give t = 0.75.
VisualTransform interpolated(std::vector<TransformKeyframe> keyframes, double p) {
    std::stable_sort(
        keyframes.begin(), keyframes.end(),
        [](const TransformKeyframe& a, const TransformKeyframe& b) { return a.progress < b.progress; });
    if (p <= keyframes.front().progress) return transformOf(keyframes.front());
    if (p >= keyframes.back().progress) return transformOf(keyframes.back());
    const auto after = std::find_if(keyframes.begin(), keyframes.end(),
                                    [p](const TransformKeyframe& k) { return k.progress >= p; });
    if (after == keyframes.end()) return transformOf(keyframes.back()); // only with not-a-number progresses
    const TransformKeyframe& b = *after;
    const TransformKeyframe& a = *std::prev(after);
    // The 0.0001 floor avoids dividing by zero when neighbouring keyframes share a progress.
    const double t = (p - a.progress) / std::max(b.progress - a.progress, 0.0001);
    return {mix(a.scale, b.scale, t), mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.rotation, b.rotation, t),
            mix(a.opacity, b.opacity, t)};
}

// zoomIn with a = 0.15 at p = 0.5 scales s by 1.075. Pans hold scale at 1 + a/2 and move x by a on
// each side of offsetX, capped at the ±1 edge.
VisualTransform photoMotionAt(const Scene& scene, double p) {
    const double a = scene.motionAmount;
    const double s = scene.scale;
    double scale = s;
    double x = scene.offsetX;
    switch (scene.photoMotion) {
    case PhotoMotion::none:
        break;
    case PhotoMotion::zoomIn:
        scale = s * (1 + a * p);
        break;
    case PhotoMotion::zoomOut:
        scale = s * (1 + a * (1 - p));
        break;
    case PhotoMotion::panLeft:
        scale = s * (1 + a * 0.5);
        // At p = 0 x is offsetX + a, and at p = 1 it is offsetX − a; min caps only the right edge.
        x = std::min(scene.offsetX + (1 - 2 * p) * a, 1.0);
        break;
    case PhotoMotion::panRight:
        scale = s * (1 + a * 0.5);
        x = std::max(scene.offsetX - (1 - 2 * p) * a, -1.0);
        break;
    }
    return {scale, x, scene.offsetY, static_cast<double>(scene.rotation), scene.opacity};
}

} // namespace

// Clamping makes progress below 0 or above 1 hold the first or last state.
VisualTransform Scene::visualTransform(double progress) const {
    const double p = clamped(progress, 0, 1);
    if (!transformKeyframes.empty()) return interpolated(transformKeyframes, p);
    if (kind == MediaKind::image) return photoMotionAt(*this, p);
    return {scale, offsetX, offsetY, static_cast<double>(rotation), opacity};
}

OverlayFraming Scene::framing(double progress) const {
    const VisualTransform t = visualTransform(progress);
    return {t.scale, t.x, t.y};
}

void Scene::slip(double delta, double from, double originalEnd) {
    if (kind == MediaKind::image || !std::isfinite(delta)) return;
    // Works from the trims at gesture start, so repeated calls during a drag don't accumulate. The
    // span is floored to shortestLength, then the two trims together always equal total.
    const double visible = sourceDuration - from - originalEnd;
    const double kept = visible >= SourceWindow::shortestLength ? visible : SourceWindow::shortestLength;
    const double total = sourceDuration - kept;
    // delta times rate converts timeline seconds to source seconds. With source 10, from 2 and
    // originalEnd 3, total is 5; delta 1 at rate 2 gives trimStart 4 and trimEnd 1.
    trimStart = std::min(std::max(from + delta * playbackRate, 0.0), std::max(total, 0.0));
    trimEnd = std::max(total - trimStart, 0.0);
    clampAudioFades();
}

} // namespace norvo
