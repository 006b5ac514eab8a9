#include "ui/InspectorPanels.h"

#include "core/Enumeration.h"
#include "editor/AppModel.h"
#include "ui/ContentViewState.h"
#include "ui/OutputPanel.h"
#include "ui/RegionPlaceholder.h"
#include "ui/TextEmptyState.h"
#include "ui/TextPanel.h"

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

} // namespace

InspectorPanel inspectorPanel(editor::Inspector tab, editor::AppModel& model, ContentViewState&) {
    switch (tab) {
    case editor::Inspector::scene:
    case editor::Inspector::overlay:
    case editor::Inspector::audio:
    case editor::Inspector::music:
        return pendingPanel(tab);
    case editor::Inspector::text:
        return textPanel(model);
    case editor::Inspector::output:
        return {sameForever, [&model] { return new OutputPanel(model); }, {}};
    }
    return pendingPanel(tab);
}

} // namespace norvo::ui
