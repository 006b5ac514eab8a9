#pragma once

#include "editor/model/Inspector.h"
#include "ui/inspector/InspectorPanels.h"
#include "ui/widgets/SelectionSummary.h"

#include <QWidget>

#include <array>
#include <optional>

class QScrollArea;
class QTabBar;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

struct ContentViewState;
class PanelSlot;
class SelectionSummaryBox;

// The inspector: the right-hand column of the main window, 370 points wide.
// From the top: the tabs, one per kind of inspector, bound to the model's
// `inspector`; a divider; while the active tab has a selection summary, the
// summary box and a divider under it; and the scrolling area with the active
// tab's panel, which is disabled while an export runs (the tabs stay usable).
// Over the panel the wheel scrolls; a control takes it only with focus, and
// only a text entry takes the focus from a click (InspectorControlInput).
// The column keeps no state of its own: choosing a tab sets the model's
// inspector and nothing else, and the tabs follow the model when a selection
// elsewhere changes it.
class InspectorColumn final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 370;
    static constexpr int tabsPadding = 16;

    InspectorColumn(editor::AppModel& model, ContentViewState& state, QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabs_; }
    SelectionSummaryBox* summaryBox() const { return summaryBox_; }
    QWidget* summaryDivider() const { return summaryDivider_; }
    QScrollArea* panelArea() const { return panelArea_; }
    // The active tab's panel.
    QWidget* panel() const;

    // What the summary box says now; none while it is hidden.
    std::optional<SelectionSummary> selectionSummary() const;

private:
    void buildTabs();
    void followInspector();
    void followSummary();
    void followExport();
    QString panelKey() const;
    QWidget* buildPanel();

    editor::AppModel& model_;
    std::array<InspectorPanel, 6> panels_;
    QTabBar* tabs_ = nullptr;
    SelectionSummaryBox* summaryBox_ = nullptr;
    QWidget* summaryDivider_ = nullptr;
    QScrollArea* panelArea_ = nullptr;
    PanelSlot* panelSlot_ = nullptr;
    // The tab shown; another tab's panel starts at its top.
    std::optional<editor::Inspector> shownTab_;
};

} // namespace norvo::ui
