/*
 * Reads and writes the scene link of the selected text block, audio clip or overlay. One generic
 * helper picks the selected item that matches the inspector's kind and hands it to a reader
 * lambda, so the link, the start and the link's file name all come through the same dispatch.
 * Writing finds the scene under the item's start through `SceneConnections`, then edits the
 * matching project list through a member pointer and the selection's index, and commits without a
 * preview build.
 */
#include "editor/commands/edits/SceneLinks.h"

#include "core/editing/SceneConnections.h"
#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

#include <algorithm>
#include <string_view>

namespace norvo::editor {

namespace {

// The selected item of the inspector's kind, handed to `read`; none without.
template <class Read>
auto readSelectedItem(const Selection& selection, Read read) -> decltype(read(TextOverlay{})) {
    // Every branch must yield one type for all three item kinds, because the return type is taken
    // from reading a `TextOverlay`; readers therefore return an optional, so the empty branches
    // can return `std::nullopt`.
    switch (selection.inspector()) {
    case Inspector::text:
        if (const std::optional<TextOverlay> text = selection.selectedText()) return read(*text);
        return std::nullopt;
    case Inspector::audio:
        if (const std::optional<AudioClip> clip = selection.selectedAudio()) return read(*clip);
        return std::nullopt;
    case Inspector::overlay:
        if (const std::optional<VisualOverlay> overlay = selection.selectedOverlay()) return read(*overlay);
        return std::nullopt;
    case Inspector::scene:
    case Inspector::music:
    case Inspector::output:
        return std::nullopt;
    }
    // Reached only for an inspector value that none of the cases names.
    return std::nullopt;
}

// The last component of a file path: the file's name without its folders.
std::string_view lastPathComponent(std::string_view path) {
    // Trailing slashes are dropped first, so "/clips/intro.mov/" becomes "/clips/intro.mov", its
    // last slash is at 6, and the result is "intro.mov"; a lone "/" is kept by the size guard.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    // A path without a slash, or the single character left from "/", comes back whole.
    if (slash == std::string_view::npos || path.size() == 1) return path;
    return path.substr(slash + 1);
}

template <class Item>
void writeLink(Observed<FramblyProject>& project, std::vector<Item> FramblyProject::*items,
               const std::optional<std::size_t>& index, const std::optional<Uuid>& scene) {
    // An empty index (no selected item of this kind) edits nothing; the member pointer chooses the
    // list among texts, audio clips and overlays.
    if (index) project.edit([&](FramblyProject& value) { (value.*items)[*index].linkedSceneID = scene; });
}

} // namespace

std::optional<Uuid> SceneLinks::selectedSceneLink() const {
    // The generic lambda serves each of the three item types, which all carry `linkedSceneID`.
    return readSelectedItem(model_.selection(), [](const auto& item) { return item.linkedSceneID; });
}

std::optional<double> SceneLinks::selectedConnectionStart() const {
    // The start is wrapped in an optional so that this reader returns the same type as the empty
    // branches.
    return readSelectedItem(model_.selection(),
                            [](const auto& item) { return std::optional<double>(item.start); });
}

std::optional<QString> SceneLinks::sceneLinkName() const {
    const std::optional<Uuid> link = selectedSceneLink();
    if (!link) return std::nullopt;
    // The link is looked up in the current project, so a scene deleted since the link was made
    // gives none.
    const Scene* scene = findByID<Scene>(model_.document().project(), *link);
    if (!scene) return std::nullopt;
    const std::string_view name = lastPathComponent(scene->path);
    // The length is passed explicitly because a `string_view` into the path carries no terminating
    // null.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void SceneLinks::setSelectionLinked(bool linked) {
    if (model_.exportState().isExporting()) return;
    const std::optional<double> start = selectedConnectionStart();
    if (!start) return;
    Observed<FramblyProject>& project = editableDocument(model_).project;
    // Unlinking writes none, and linking where no scene lies under the start writes none as well,
    // so in both cases the item ends up free.
    const std::optional<Uuid> scene = linked ? SceneConnections::sceneID(*start, project()) : std::nullopt;

    const Selection& selection = model_.selection();
    switch (selection.inspector()) {
    case Inspector::overlay:
        writeLink(project, &FramblyProject::overlays, selection.selectedOverlayIndex(), scene);
        break;
    case Inspector::audio:
        writeLink(project, &FramblyProject::audioClips, selection.selectedAudioIndex(), scene);
        break;
    case Inspector::text:
        writeLink(project, &FramblyProject::texts, selection.selectedTextIndex(), scene);
        break;
    case Inspector::scene:
    case Inspector::music:
    case Inspector::output:
        // These inspectors hold no linkable item, so nothing is written or committed.
        return;
    }
    // A link changes no picture and no sound.
    model_.commit(false);
}

} // namespace norvo::editor
