#pragma once

#include "editor/model/Inspector.h"
#include "editor/model/Observed.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

struct ContentViewState;

// What the inspector column shows on one tab.
//
// `key` names what the panel is built for beyond its tab (the element's
// identifier and whatever decides which rows exist); the column builds the
// panel again only when the key changes, and otherwise leaves it to refresh
// itself in place. `sources` are change signals the key depends on besides
// the project, the selection and the tab, which the column always follows.
struct InspectorPanel {
    std::function<QString()> key;
    std::function<QWidget*()> build;
    std::vector<const editor::ChangeSignal*> sources;
};

// The panel of `tab`. Each tab's panel is made here and nowhere else.
InspectorPanel inspectorPanel(editor::Inspector tab, editor::AppModel& model, ContentViewState& state);

} // namespace norvo::ui
