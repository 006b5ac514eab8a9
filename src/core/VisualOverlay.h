#pragma once

#include "core/Scene.h"

#include <optional>

namespace norvo {

// A clip or photo layered above the scenes.
struct VisualOverlay {
    static constexpr double minimumDuration = 0.1;

    Uuid id = Uuid::random();
    std::optional<Uuid> linkedSceneID; // the scene it follows; absent = free
    Scene scene;
    double start = 0;
    double duration = minimumDuration;

    // As the initialiser: start raised to 0, the duration taken from the scene
    // when not given, then raised to at least 0.1 s. No linked scene.
    static VisualOverlay make(Uuid id, Scene scene, double start,
                              std::optional<double> duration = std::nullopt);

    double end() const { return start + duration; }

    // Cuts the overlay at an offset from its start, slicing its scene; none
    // when either piece would be shorter than 0.1 s (Cuts.cpp).
    std::optional<CutPieces<VisualOverlay>> split(double offset) const;
    // Moves the head (`leading`) or the tail by `delta` seconds within the
    // room the media and the project leave, keeping the picture's motion in
    // the kept stretch. Unchanged for non-finite input or an overlay that
    // already ends after the project.
    VisualOverlay trimmed(bool leading, double delta, double projectDuration) const;

    friend bool operator==(const VisualOverlay&, const VisualOverlay&) = default;
};

} // namespace norvo
