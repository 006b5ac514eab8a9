/*
 * Lays scenes end to end on one track, overlapping neighbours by their transitions. From those
 * placements it derives the timeline's length, the snapping boundaries and the validity checks.
 * The private `place` walk is the single source. `placements` collects every step and
 * `placementAt` stops at the wanted index. `duration`, `boundaries` and `validate` all build on
 * `placements`.
 */
#include "core/project/Timeline.h"

#include "core/project/ProjectError.h"
#include "core/values/Clamp.h"
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace norvo::Timeline {

namespace {

// Places the scenes one after the other, handing each placement to `take`
// until it returns false.
template <class Take> void place(const std::vector<Scene>& scenes, Take&& take) {
    double end = 0;
    double previousDuration = 0;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const Scene& scene = scenes[i];
        const double length = scene.duration();
        double overlap = 0;
        if (i > 0) {
            const double transition =
                scene.transition == TransitionKind::cut ? 0 : atLeast(scene.transitionDuration, 0);
            // Example: a 4 s scene followed by a 6 s scene with a 1 s transition overlaps by
            // min(2, 1, 3) = 1, so the second scene starts at 3 and ends at 9.
            overlap = std::min({previousDuration / 2, transition, length / 2});
        }
        // The floor at 0 keeps a start from falling before the timeline's beginning.
        const double start = std::max(end - overlap, 0.0);
        if (!take(ScenePlacement{scene.id, start, length, overlap})) return;
        end = start + length;
        previousDuration = length;
    }
}

} // namespace

std::vector<ScenePlacement> placements(const std::vector<Scene>& scenes) {
    std::vector<ScenePlacement> result;
    result.reserve(scenes.size());
    place(scenes, [&](const ScenePlacement& placement) {
        result.push_back(placement);
        return true;
    });
    return result;
}

std::optional<ScenePlacement> placementAt(const std::vector<Scene>& scenes, std::size_t index) {
    if (index >= scenes.size()) return std::nullopt;
    std::optional<ScenePlacement> found;
    std::size_t next = 0;
    place(scenes, [&](const ScenePlacement& placement) {
        // Placements before `index` are skipped. The walk stops right after taking the wanted one,
        // so later scenes are never placed.
        if (next++ < index) return true;
        found = placement;
        return false;
    });
    return found;
}

double duration(const FramblyProject& project) {
    const auto all = placements(project.scenes);
    // For non-negative lengths the last placement ends latest, because each overlap is at most
    // half the following scene's length.
    return all.empty() ? 0 : all.back().end();
}

std::vector<double> boundaries(const FramblyProject& project) {
    const auto all = placements(project.scenes);
    std::vector<double> times{0, all.empty() ? 0 : all.back().end()};
    for (const auto& placement : all) {
        times.push_back(placement.start);
        times.push_back(placement.end());
    }
    std::sort(times.begin(), times.end());
    // Exact duplicates collapse, such as 0 when the first scene starts at 0, or a shared end and
    // start where no transition overlaps.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

double snap(double time, const std::vector<double>& candidates, double tolerance) {
    // The negated comparison also turns a not-a-number tolerance into no snapping.
    if (!(tolerance > 0) || candidates.empty()) return time;
    double best = candidates.front();
    for (double candidate : candidates)
        if (std::abs(candidate - time) < std::abs(best - time)) best = candidate;
    return std::abs(best - time) <= tolerance ? best : time;
}

namespace {

bool sceneDurationIsValid(const Scene& scene) {
    const double length = scene.duration();
    // A photo's duration is max(imageDuration, 0.25), so only a value that is
    // not finite can fail.
    if (scene.kind == MediaKind::image) return std::isfinite(length);
    return std::isfinite(length) && length >= SourceWindow::shortestLength;
}

bool textIsValid(const TextOverlay& text) {
    // Text made only of whitespace fails. A not-a-number start or duration also fails, because
    // every comparison with it is false.
    return !trimmedWhitespaceAndNewlines(text.text).empty() && text.start >= 0 &&
           text.duration >= TextOverlay::minimumDuration;
}

bool audioClipIsValid(const AudioClip& clip) {
    const double length = clip.duration();
    return std::isfinite(clip.start) && clip.start >= 0 && std::isfinite(length) &&
           length >= SourceWindow::shortestLength;
}

bool overlayIsValid(const VisualOverlay& overlay, double timelineEnd) {
    return std::isfinite(overlay.start) && overlay.start >= 0 && std::isfinite(overlay.duration) &&
           overlay.duration >= VisualOverlay::minimumDuration && overlay.end() <= timelineEnd;
}

} // namespace

void validate(const FramblyProject& project) {
    if (project.formatVersion < 1 || project.formatVersion > FramblyProject::currentFormatVersion)
        throw ProjectException(ProjectError::unsupportedVersion);
    if (project.scenes.empty()) throw ProjectException(ProjectError::empty);
    if (!std::all_of(project.scenes.begin(), project.scenes.end(), sceneDurationIsValid))
        throw ProjectException(ProjectError::invalidDuration);
    if (!std::all_of(project.texts.begin(), project.texts.end(), textIsValid))
        throw ProjectException(ProjectError::invalidText);
    if (!std::all_of(project.audioClips.begin(), project.audioClips.end(), audioClipIsValid))
        throw ProjectException(ProjectError::invalidDuration);
    // The extra millisecond lets an overlay ending at the track's end pass despite floating-point
    // rounding.
    const double timelineEnd = duration(project) + 0.001;
    for (const auto& overlay : project.overlays)
        if (!overlayIsValid(overlay, timelineEnd)) throw ProjectException(ProjectError::invalidDuration);
}

} // namespace norvo::Timeline
