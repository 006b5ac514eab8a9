#include "ui/inspector/InspectorPanels.h"

#include "core/values/Enumeration.h"
#include "editor/AppModel.h"
#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/MediaImport.h"
#include "ui/inspector/AudioPanel.h"
#include "ui/inspector/MultiScenePanel.h"
#include "ui/inspector/MusicPanel.h"
#include "ui/inspector/OutputPanel.h"
#include "ui/inspector/OverlayPanel.h"
#include "ui/inspector/PanelEmptyState.h"
#include "ui/inspector/RegionPlaceholder.h"
#include "ui/inspector/ScenePanel.h"
#include "ui/inspector/TextEmptyState.h"
#include "ui/inspector/TextPanel.h"
#include "ui/widgets/ContentViewState.h"

namespace norvo::ui {

namespace {

// The key of a panel built once for its tab.
QString sameForever() {
    return {};
}

// Holds the place of a tab whose panel is not built yet.
InspectorPanel pendingPanel(editor::Inspector tab) {
    const std::string_view name = rawValue(tab);
    const QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return {sameForever,
            [title] {
                auto* placeholder =
                    new RegionPlaceholder(QStringLiteral("pendingPanel"), title, QPalette::Window);
                placeholder->setMinimumHeight(120);
                return placeholder;
            },
            {}};
}

// The Text tab: the panel of the selected block, made again for each block,
// or the empty state.
InspectorPanel textPanel(editor::AppModel& model) {
    return {[&model] {
                const std::optional<Uuid> id = model.selection().selectedTextID();
                return model.selection().selectedTextIndex() && id ? QString::fromStdString(id->toString())
                                                                   : QString();
            },
            [&model]() -> QWidget* {
                if (const std::optional<std::size_t> index = model.selection().selectedTextIndex())
                    return new TextPanel(model, *index);
                return new TextEmptyState(model);
            },
            {}};
}

// The key of a tab that shows the selected element: its identifier while it
// is in the project, else nothing (the empty state).
QString elementKey(std::optional<std::size_t> index, const std::optional<Uuid>& id) {
    return index && id ? QString::fromStdString(id->toString()) : QString();
}

// The Overlay tab: the panel of the selected overlay, made again for each
// overlay, or the empty state.
InspectorPanel overlayPanel(editor::AppModel& model) {
    return {[&model] {
                return elementKey(model.selection().selectedOverlayIndex(),
                                  model.selection().selectedOverlayID());
            },
            [&model]() -> QWidget* {
                if (const std::optional<std::size_t> index = model.selection().selectedOverlayIndex())
                    return new OverlayPanel(model, *index);
                auto* empty = new PanelEmptyState(
                    {QStringLiteral("square.on.square"), QStringLiteral("No overlay selected"),
                     QStringLiteral("Layer B-roll, a logo or picture-in-picture above the main scene."),
                     QStringLiteral("Add Visual Overlay…")},
                    [&model] { editor::MediaImport(model).chooseOverlay(); });
                empty->setObjectName(QStringLiteral("overlayEmptyState"));
                return empty;
            },
            {}};
}

// The Audio tab: the panel of the selected clip, made again for each clip, or
// the empty state.
InspectorPanel audioPanel(editor::AppModel& model) {
    return {[&model] {
                return elementKey(model.selection().selectedAudioIndex(),
                                  model.selection().selectedAudioID());
            },
            [&model]() -> QWidget* {
                if (const std::optional<std::size_t> index = model.selection().selectedAudioIndex())
                    return new AudioPanel(model, *index);
                auto* empty =
                    new PanelEmptyState({QStringLiteral("waveform"), QStringLiteral("No audio selected"),
                                         QString(), QStringLiteral("Add Audio…")},
                                        [&model] { editor::AudioImport(model).chooseAudio(); });
                empty->setObjectName(QStringLiteral("audioEmptyState"));
                return empty;
            },
            {}};
}

// The Music tab: the music track's panel, or the prompt to choose one.
InspectorPanel musicPanel(editor::AppModel& model) {
    return {[&model] { return model.document().project().music ? QStringLiteral("music") : QString(); },
            [&model]() -> QWidget* {
                if (model.document().project().music) return new MusicPanel(model);
                return new MusicPrompt(model);
            },
            {}};
}

// The Scene tab: the multi-scene panel while two or more scenes are
// selected, else the panel of the selected scene, made again for each scene,
// or the empty state.
InspectorPanel scenePanel(editor::AppModel& model, ContentViewState& state) {
    return {[&model] {
                const editor::Selection& selection = model.selection();
                if (selection.selectedSceneIDs().size() >= 2) return QStringLiteral("scenes");
                return elementKey(selection.selectedSceneIndex(), selection.selectedSceneID());
            },
            [&model, &state]() -> QWidget* {
                if (model.selection().selectedSceneIDs().size() >= 2) return new MultiScenePanel(model);
                if (const std::optional<std::size_t> index = model.selection().selectedSceneIndex())
                    return new ScenePanel(model, state, *index);
                auto* empty =
                    new PanelEmptyState({QStringLiteral("film"), QStringLiteral("Select a scene"), {}, {}});
                empty->setObjectName(QStringLiteral("sceneEmptyState"));
                return empty;
            },
            {}};
}

} // namespace

InspectorPanel inspectorPanel(editor::Inspector tab, editor::AppModel& model, ContentViewState& state) {
    switch (tab) {
    case editor::Inspector::scene:
        return scenePanel(model, state);
    case editor::Inspector::overlay:
        return overlayPanel(model);
    case editor::Inspector::audio:
        return audioPanel(model);
    case editor::Inspector::music:
        return musicPanel(model);
    case editor::Inspector::text:
        return textPanel(model);
    case editor::Inspector::output:
        return {sameForever, [&model] { return new OutputPanel(model); }, {}};
    }
    return pendingPanel(tab);
}

} // namespace norvo::ui
