/*
 * Assembles the inspector column and keeps it in step with the model. One panel per tab case is
 * made up front into panels_, at the case's position. A PanelSlot hosts the active panel, given
 * panelKey, buildPanel and every change source. Three follow methods mirror the model's inspector,
 * the selection summary and the export state; each runs once at construction and then on every
 * change. A tab click writes the model's inspector, and followInspector writes the tabs back with
 * their signals blocked, so the two never loop.
 */
#include "ui/inspector/InspectorColumn.h"

#include "core/values/Enumeration.h"
#include "editor/AppModel.h"
#include "ui/inspector/InspectorControlInput.h"
#include "ui/inspector/PanelSlot.h"
#include "ui/inspector/SegmentedTabBar.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EdgeToEdge.h"
#include "ui/widgets/SelectionSummaryBox.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

namespace norvo::ui {

namespace {

// This order decides the tab order, each tab's index and each panel's position in panels_.
constexpr auto tabCases = allCases<editor::Inspector>();

int tabIndex(editor::Inspector tab) {
    return static_cast<int>(std::find(tabCases.begin(), tabCases.end(), tab) - tabCases.begin());
}

QString tabName(editor::Inspector tab) {
    // A tab's label is its case's raw value decoded as UTF-8; the same string begins panelKey.
    const std::string_view name = rawValue(tab);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

InspectorColumn::InspectorColumn(editor::AppModel& model, ContentViewState& state, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("inspector"));
    setFixedWidth(columnWidth);
    // Each panel is stored at the same index its tab gets in buildTabs.
    for (const editor::Inspector tab : tabCases)
        panels_[static_cast<std::size_t>(tabIndex(tab))] = inspectorPanel(tab, model, state);

    buildTabs();
    auto* tabsRow = new QWidget;
    auto* tabsLayout = edgeToEdge<QHBoxLayout>(tabsRow);
    tabsLayout->setContentsMargins(tabsPadding, tabsPadding, tabsPadding, tabsPadding);
    tabsLayout->addWidget(tabs_);

    summaryBox_ = new SelectionSummaryBox;
    summaryDivider_ = new Divider(Qt::Horizontal);
    summaryDivider_->setObjectName(QStringLiteral("summaryDivider"));

    const editor::Selection& selection = model_.selection();
    std::vector<const editor::ChangeSignal*> sources = {
        &model_.document().project.signal(),   &selection.inspector.signal(),
        &selection.selectedSceneID.signal(),   &selection.selectedSceneIDs.signal(),
        &selection.selectedOverlayID.signal(), &selection.selectedTextID.signal(),
        &selection.selectedAudioID.signal()};
    // Each panel's own sources are added, so a change that a panel depends on also reaches the
    // slot and the summary.
    for (const InspectorPanel& panel : panels_)
        sources.insert(sources.end(), panel.sources.begin(), panel.sources.end());
    panelSlot_ = new PanelSlot([this] { return panelKey(); }, [this] { return buildPanel(); }, sources);

    panelArea_ = new QScrollArea;
    panelArea_->setObjectName(QStringLiteral("inspectorPanelArea"));
    panelArea_->setFrameShape(QFrame::NoFrame);
    panelArea_->setWidgetResizable(true);
    panelArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panelArea_->setWidget(panelSlot_);

    auto* column = edgeToEdge<QVBoxLayout>(this);
    column->addWidget(tabsRow);
    column->addWidget(new Divider(Qt::Horizontal));
    column->addWidget(summaryBox_);
    column->addWidget(summaryDivider_);
    column->addWidget(panelArea_, 1);

    // The filter is parented to the column, so it lives exactly as long as the column.
    new InspectorControlInput(this, panelArea_);

    // Each follow runs once here so the column matches the model before any change arrives.
    followInspector();
    followSummary();
    followExport();
    selection.inspector.observe(this, [this] { followInspector(); });
    // The summary is recomputed on every source, since a selection or project change can show it,
    // hide it or change its text.
    for (const editor::ChangeSignal* source : sources)
        connect(source, &editor::ChangeSignal::changed, this, &InspectorColumn::followSummary);
    model_.exportState().isExporting.observe(this, [this] { followExport(); });
}

void InspectorColumn::buildTabs() {
    tabs_ = new SegmentedTabBar;
    tabs_->setObjectName(QStringLiteral("inspector.tabs"));
    tabs_->setAccessibleName(QStringLiteral("Inspector"));
    for (const editor::Inspector tab : tabCases)
        tabs_->addTab(tabName(tab));
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // The guard skips indexes outside the tabs, such as the −1 a tab bar reports when no tab
        // is current.
        if (index >= 0 && index < static_cast<int>(tabCases.size()))
            model_.selection().inspector.set(tabCases[static_cast<std::size_t>(index)]);
    });
}

QWidget* InspectorColumn::panel() const {
    return panelSlot_->panel();
}

std::optional<SelectionSummary> InspectorColumn::selectionSummary() const {
    if (summaryBox_->isHidden()) return std::nullopt;
    return summaryBox_->summary();
}

void InspectorColumn::followInspector() {
    const editor::Inspector tab = model_.selection().inspector();
    // Blocking keeps setCurrentIndex from emitting currentChanged and writing the inspector back.
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(tabIndex(tab));
    // The scroll resets only on a real change of tab. shownTab_ starts empty, so the first call
    // also resets it.
    if (shownTab_ != tab) panelArea_->verticalScrollBar()->setValue(0);
    shownTab_ = tab;
}

void InspectorColumn::followSummary() {
    const std::optional<SelectionSummary> summary = ui::selectionSummary(model_);
    // The box keeps its last summary while hidden, which is why selectionSummary checks visibility
    // first.
    if (summary) summaryBox_->setSummary(*summary);
    summaryBox_->setVisible(summary.has_value());
    summaryDivider_->setVisible(summary.has_value());
}

void InspectorColumn::followExport() {
    // Only the scroll area is disabled, so the tabs stay usable during an export.
    panelArea_->setEnabled(!model_.exportState().isExporting());
}

QString InspectorColumn::panelKey() const {
    const editor::Inspector tab = model_.selection().inspector();
    // The key is the tab name, a slash, then the panel's own key, so two tabs whose panels return
    // the same key still give different keys.
    return tabName(tab) + u'/' + panels_[static_cast<std::size_t>(tabIndex(tab))].key();
}

QWidget* InspectorColumn::buildPanel() {
    return panels_[static_cast<std::size_t>(tabIndex(model_.selection().inspector()))].build();
}

} // namespace norvo::ui
