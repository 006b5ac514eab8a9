// The clipboard side of the timeline clipboard: what Copy and Cut hand the
// clipboard and how Paste reads it back.
#include "editor/commands/edits/Clipboard.h"

#include "core/files/JsonCodingError.h"
#include "core/files/TimelineClipboardItemJson.h"
#include "editor/AppModel.h"
#include "editor/TimelineItemMimeType.h"
#include "editor/commands/edits/Removal.h"
#include "editor/commands/queries/Predicates.h"

#include <QByteArray>
#include <QMimeData>

#include <algorithm>
#include <string_view>

namespace norvo::editor {

namespace {

QString itemType() {
    return QString::fromLatin1(timelineItemMimeType);
}

} // namespace

std::optional<TimelineClipboardItem> Clipboard::selectedItem() const {
    const Selection& selection = model_.selection();
    switch (selection.inspector()) {
    case Inspector::scene:
        if (selection.selectedSceneIDs().empty()) return std::nullopt;
        return SceneClipboardGroup(model_.document().project(), selection.selectedSceneIDs());
    case Inspector::text:
        if (auto text = selection.selectedText()) return std::move(*text);
        return std::nullopt;
    case Inspector::audio:
        if (auto clip = selection.selectedAudio()) return std::move(*clip);
        return std::nullopt;
    case Inspector::overlay:
        if (auto overlay = selection.selectedOverlay()) return std::move(*overlay);
        return std::nullopt;
    case Inspector::music:
    case Inspector::output:
        return std::nullopt;
    }
    return std::nullopt;
}

std::unique_ptr<QMimeData> Clipboard::timelineItemProvider(bool cut) {
    if (!Predicates(model_).canDeleteSelection() || model_.status().isLoading() ||
        model_.voiceOver().isRecordingVoice())
        return nullptr;
    const std::optional<TimelineClipboardItem> item = selectedItem();
    if (!item) return nullptr;
    std::string text;
    try {
        text = timelineItemText(*item);
    } catch (const JsonCodingError&) {
        return nullptr; // a value that is not finite cannot be copied
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(itemType(), QByteArray::fromStdString(text));
    if (cut) Removal(model_).deleteSelection();
    return data;
}

// Clipboard data may come from any program: the decoding runs off the GUI
// thread on a copy of the bytes, and the item is inserted only into the
// project that was open when Paste was chosen.
void Clipboard::pasteTimelineItems(const std::vector<const QMimeData*>& items) {
    if (isBusy()) return;
    const Uuid generation = model_.document().projectGeneration();
    const QString type = itemType();
    const auto carrier = std::find_if(items.begin(), items.end(),
                                      [&](const QMimeData* data) { return data && data->hasFormat(type); });
    if (carrier == items.end()) return;
    QByteArray bytes = (*carrier)->data(type);
    if (bytes.size() > maximumPastedBytes) return;

    model_.jobs().inBackground(
        [bytes = std::move(bytes)] {
            return readTimelineClipboardItem(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        },
        [&model = model_, generation](JobOutcome<TimelineClipboardItem> outcome) {
            if (!outcome.succeeded() || model.document().projectGeneration() != generation) return;
            Clipboard(model).insertClipboardItem(outcome.value());
        });
}

} // namespace norvo::editor
