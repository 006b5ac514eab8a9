/*
 * Asks the engine to inspect the file, then draws a thumbnail for the kind that inspection found;
 * the thumbnail starts empty and is filled only after the inspection.
 */
#include "editor/commands/rules/MediaProbe.h"

#include "editor/analysis/Thumbnails.h"
#include "editor/ports/CompositionEngine.h"

namespace norvo::editor {

ProbedMedia probe(CompositionEngine& engine, const QString& path) {
    ProbedMedia probed{engine.inspect(path, {}), std::nullopt};
    probed.thumbnail = thumbnail(path.toStdString(), probed.inspection.kind);
    return probed;
}

} // namespace norvo::editor
