/*
 * Builds the inspector's summary of the selected element from the model. It switches on the active
 * inspector tab, reads that tab's selected index from the selection, and hands the matching
 * project list to one generic helper. The helper checks the index and pairs a numbered title with
 * a detail taken from the element. Music has no index and is summarised directly, and the Output
 * tab yields none.
 */
#include "ui/widgets/SelectionSummary.h"

#include "core/values/UnicodeText.h"
#include "editor/AppModel.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/ShownText.h"

#include <vector>

namespace norvo::ui {

namespace {

// Shown numbers count from one, so index 1 in a list of 7 reads "Selected scene 2 of 7".
QString numbered(const char* kind, std::size_t index, std::size_t count) {
    return QStringLiteral("Selected %1 %2 of %3")
        .arg(QString::fromLatin1(kind))
        .arg(static_cast<qulonglong>(index + 1))
        .arg(static_cast<qulonglong>(count));
}

template <class Element, class Name>
std::optional<SelectionSummary> summaryOf(const char* kind, std::optional<std::size_t> index,
                                          const std::vector<Element>& elements, Name name) {
    // A missing index, or one past the end of the list (index 7 in 7 elements), gives no summary
    // rather than reading out of range.
    if (!index || *index >= elements.size()) return std::nullopt;
    return SelectionSummary{numbered(kind, *index, elements.size()), name(elements[*index])};
}

QString textDetail(const TextOverlay& text) {
    // A text block is named by its own text, trimmed of surrounding whitespace and newlines and
    // elided to `longestShownWords`.
    const QString trimmed = shownText(trimmedWhitespaceAndNewlines(text.text), longestShownWords);
    // Text that is blank once trimmed gets a fixed name instead of an empty detail line.
    return trimmed.isEmpty() ? QStringLiteral("Empty text block") : trimmed;
}

} // namespace

std::optional<SelectionSummary> selectionSummary(const editor::AppModel& model) {
    const editor::Selection& selection = model.selection();
    const FramblyProject& project = model.document().project();
    switch (selection.inspector()) {
    case editor::Inspector::scene:
        return summaryOf("scene", selection.selectedSceneIndex(), project.scenes,
                         [](const Scene& scene) { return mediaFileName(scene.path); });
    case editor::Inspector::overlay:
        return summaryOf("overlay", selection.selectedOverlayIndex(), project.overlays,
                         [](const VisualOverlay& overlay) { return mediaFileName(overlay.scene.path); });
    case editor::Inspector::text:
        return summaryOf("text", selection.selectedTextIndex(), project.texts, textDetail);
    case editor::Inspector::audio:
        return summaryOf("audio", selection.selectedAudioIndex(), project.audioClips,
                         [](const AudioClip& clip) { return mediaFileName(clip.path); });
    case editor::Inspector::music:
        if (!project.music) return std::nullopt;
        return SelectionSummary{QStringLiteral("Selected music"), mediaFileName(project.music->path)};
    case editor::Inspector::output:
        return std::nullopt;
    }
    // Covers an inspector value that matches none of the cases, so every path returns a value.
    return std::nullopt;
}

} // namespace norvo::ui
