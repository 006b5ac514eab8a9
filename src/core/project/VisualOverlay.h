#pragma once

#include "core/project/Scene.h"
#include "core/values/Clamp.h"

#include <optional>

namespace norvo {

// A clip or photo layered above the scenes.
struct VisualOverlay {
    static constexpr double minimumDuration = 0.1;
    // How far the inspector zooms the overlay's picture out or in.
    static constexpr Limits scaleLimits{0.1, 4};
    // An overlay starts at least this long before the timeline ends.
    static constexpr double startMargin = 0.1;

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

    // `value` as a start on a timeline whose scenes end at
    // `timelineDuration`: from 0 up to `startMargin` before that end (0 when
    // the end is nearer); not a number becomes 0.
    static double clampedStart(double value, double timelineDuration);
    // Keeps the start as `clampedStart` does and the duration from
    // `minimumDuration` up to the timeline's end (unless the end is nearer than
    // that); a duration that is not a number becomes `minimumDuration`.
    void clampTiming(double timelineDuration);

    // Cuts the overlay at an offset from its start, slicing its scene; none
    // when either piece would be shorter than 0.1 s (Cuts.cpp).
    // `canSplit` tells whether it would cut, without slicing.
    std::optional<CutPieces<VisualOverlay>> split(double offset) const;
    bool canSplit(double offset) const;
    // Moves the head (`leading`) or the tail by `delta` seconds within the
    // room the media and the project leave, keeping the picture's motion in
    // the kept stretch. Unchanged for non-finite input or an overlay that
    // already ends after the project.
    VisualOverlay trimmed(bool leading, double delta, double projectDuration) const;

    friend bool operator==(const VisualOverlay&, const VisualOverlay&) = default;
};

} // namespace norvo
