#pragma once

#include "core/project/FramblyProject.h"
#include "media/composition/MediaTime.h"

#include <cstddef>
#include <vector>

namespace norvo::engine {

// A half-open range of scene indices [lower, upper).
struct SceneIndexRange {
    std::size_t lower = 0;
    std::size_t upper = 0;

    friend bool operator==(const SceneIndexRange&, const SceneIndexRange&) = default;
};

// Runs of at least two adjacent scenes whose sound is one uninterrupted
// stretch of the same source file, joined across overlapping transitions, so
// that each run can be laid as one piece of sound. A scene whose trims leave
// less than the shortest window (0.05 s) plays that window from its start
// trim, not up to its end trim, and joins nothing. In ascending order, never
// overlapping; empty when the placements do not match the scenes one to one.
// Sources join where one ends within a frame (`frameDuration`) of where the
// next starts.
std::vector<SceneIndexRange> contiguousAudioChains(const std::vector<Scene>& scenes,
                                                   const std::vector<ScenePlacement>& placements,
                                                   media::MediaTime frameDuration);

} // namespace norvo::engine
