#pragma once

#include "editor/analysis/Picture.h"
#include "engine/VideoComposer.h"

#include <QString>

#include <optional>

namespace norvo::editor {

class CompositionEngine;

// What the engine made of a file, and its thumbnail.
struct ProbedMedia {
    engine::MediaInspection inspection;
    std::optional<Picture> thumbnail; // none when it could not be drawn
};

// Probes `path` and draws its thumbnail for the kind found. Throws what the
// engine throws for a file that is no readable media; a missing thumbnail is
// no failure. Off the GUI thread.
ProbedMedia probe(CompositionEngine& engine, const QString& path);

} // namespace norvo::editor
