/*
 * Builds the project a new document starts with and the window title. It also runs the
 * reconciliation of scene-following items that opens each commit, as three passes over the live
 * project. Each pass compares the live project against the committed state from the history.
 */
#include "editor/model/Document.h"

#include "core/editing/SceneConnections.h"
#include "core/values/ShownLengths.h"
#include "core/values/UnicodeText.h"

namespace norvo::editor {

FramblyProject Document::emptyProject() {
    return FramblyProject{
        .formatVersion = FramblyProject::currentFormatVersion,
        .name = "Untitled",
        .canvas = CanvasPreset::portrait,
        .background = RGBAColor::black(),
        .exportPreset = ExportPreset::social1080,
        .frameRate = FrameRate::fps30,
        .captionLanguageIdentifier = "",
        .beatMarkers = {},
        .scenes = {},
        .overlays = {},
        .texts = {},
        .audioClips = {},
        .music = std::nullopt,
    };
}

QString Document::title() const {
    // The name is elided first and the edited mark appended after, so the mark is never cut off.
    QString title = QString::fromStdString(elidedInMiddle(project().name, longestShownTitle));
    if (isDirty()) title += QStringLiteral(" \u2014 Edited");
    return title;
}

void Document::reconcileConnectedItems(const std::unordered_map<Uuid, double>& photoHeadTrims) {
    const FramblyProject& committed = history_.lastProjectState();
    project.edit([&](FramblyProject& value) { SceneConnections::relinkMovedItems(value, committed); });
    // Taken after relinking and before synchronising. Replaced scenes carry their replacement's ID
    // here, so items of an old scene follow the new one. The noted replacements are cleared by
    // this call.
    const FramblyProject previous = history_.takeStateWithReplacements();
    project.edit(
        [&](FramblyProject& value) { SceneConnections::synchronize(value, previous, photoHeadTrims); });
    project.edit([&](FramblyProject& value) { SceneConnections::linkNewItems(value, committed); });
}

} // namespace norvo::editor
