#pragma once

#include "InspectorFixture.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/PanelEmptyState.h"
#include "ui/widgets/ContentViewState.h"

#include <memory>

namespace norvo::ui::test {

// The inspector column shown on `tab` over `threeOfEach`, whose panel is a
// `Panel` while an element is selected and the empty state otherwise.
template <editor::Inspector tab, class Panel> class InspectorTabTest : public InspectorTest {
protected:
    InspectorTabTest() {
        model->selection().inspector.set(tab);
        column = std::make_unique<InspectorColumn>(*model, state);
        column->show();
    }
    PanelEmptyState* emptyState() const { return qobject_cast<PanelEmptyState*>(column->panel()); }
    Panel* panel() const { return qobject_cast<Panel*>(column->panel()); }

    ContentViewState state;
    std::unique_ptr<InspectorColumn> column;
};

} // namespace norvo::ui::test
