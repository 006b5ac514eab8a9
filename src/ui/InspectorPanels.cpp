#include "ui/InspectorPanels.h"

#include "core/Enumeration.h"
#include "editor/AppModel.h"
#include "ui/ContentViewState.h"
#include "ui/OutputPanel.h"
#include "ui/RegionPlaceholder.h"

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

} // namespace

InspectorPanel inspectorPanel(editor::Inspector tab, editor::AppModel& model, ContentViewState&) {
    switch (tab) {
    case editor::Inspector::scene:
    case editor::Inspector::overlay:
    case editor::Inspector::text:
    case editor::Inspector::audio:
    case editor::Inspector::music:
        return pendingPanel(tab);
    case editor::Inspector::output:
        return {sameForever, [&model] { return new OutputPanel(model); }, {}};
    }
    return pendingPanel(tab);
}

} // namespace norvo::ui
