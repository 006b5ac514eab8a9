#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "core/project/SourceWindow.h"

#include <memory>
#include <vector>

namespace norvo::engine {

class PendingMovies;

// Where a layer's picture is read from. Its sound, if it has any, always
// comes from the element's own window.
struct PlannedPicture {
    // What a movie made ahead has already drawn into its picture, which the
    // build then draws no more.
    enum class Baked {
        nothing,        // the element's own media, drawn as the element says
        look,           // its colour adjustments
        lookAndFraming, // its colour adjustments, background and framing: a plain full-canvas clip
    };

    SourceWindow source; // the element's own window, or a movie made ahead, read whole at rate 1
    Baked baked = Baked::nothing;

    friend bool operator==(const PlannedPicture&, const PlannedPicture&) = default;
};

struct PlannedOverlay {
    PlannedPicture picture;
    double duration = 0; // how long the overlay shows

    friend bool operator==(const PlannedOverlay&, const PlannedOverlay&) = default;
};

// How a project is drawn: the user's project as it is, with where each
// layer's picture is read from. Made once for each preview build or export;
// the project itself is never rewritten.
struct RenderPlan {
    FramblyProject project;
    // Stands for the project's export preset in everything the build and its
    // stills decide: the render size, the bit rate and the still movies.
    ExportPreset renderPreset = ExportPreset::social1080;
    double renderScale = 1;
    std::vector<PlannedPicture> scenes;   // one per scene, in scene order
    std::vector<PlannedOverlay> overlays; // one per overlay, in overlay order
    // The movies made ahead that are still being rendered when an export
    // starts (none when every one was ready).
    std::shared_ptr<const PendingMovies> pending;

    // The project drawn from its own media at its own export preset.
    static RenderPlan asIs(FramblyProject project, double renderScale = 1);

    friend bool operator==(const RenderPlan&, const RenderPlan&) = default;
};

} // namespace norvo::engine
