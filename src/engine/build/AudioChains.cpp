#include "engine/build/AudioChains.h"

#include <cmath>

namespace norvo::engine {

namespace {

// Whether a source's trims leave at least the shortest window. A scene
// trimmed closer than that plays the shortest window from its start trim, so
// its sound does not end where its end trim says.
bool playsItsTrims(const SourceWindow& source) {
    return source.span() >= SourceWindow::shortestLength - 1e-6;
}

// Whether scene `next` continues the sound of scene `previous` without a seam.
bool joins(const Scene& previous, const Scene& next, const ScenePlacement& nextPlacement,
           double frameDuration) {
    const SourceWindow p = previous.window();
    const SourceWindow n = next.window();
    return p.path == n.path && playsItsTrims(p) && playsItsTrims(n) &&
           std::abs(p.end() - n.trimStart) <= frameDuration && previous.kind == MediaKind::video &&
           next.kind == MediaKind::video && !previous.muted && !next.muted && previous.volume > 0 &&
           std::abs(previous.volume - next.volume) < 1e-6 &&
           std::abs(p.playbackRate - n.playbackRate) < 1e-6 && previous.audioFadeOut == 0 &&
           next.audioFadeIn == 0 && nextPlacement.overlap > 0 && next.transition != TransitionKind::cut;
}

} // namespace

std::vector<SceneIndexRange> contiguousAudioChains(const std::vector<Scene>& scenes,
                                                   const std::vector<ScenePlacement>& placements,
                                                   media::MediaTime frameDuration) {
    std::vector<SceneIndexRange> chains;
    if (scenes.size() < 2 || placements.size() != scenes.size()) return chains;
    std::size_t i = 0;
    while (i < scenes.size() - 1) {
        std::size_t end = i + 1;
        while (end < scenes.size() &&
               joins(scenes[end - 1], scenes[end], placements[end], frameDuration.seconds()))
            ++end;
        if (end - i >= 2) {
            chains.push_back({i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return chains;
}

} // namespace norvo::engine
