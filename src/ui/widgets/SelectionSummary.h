#pragma once

#include <QString>

#include <optional>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// What the inspector's summary box says about the selected element of the
// active tab: "Selected scene 2 of 7" over the scene's file name, and so on.
// Both are plain text, shown as typed.
struct SelectionSummary {
    QString title;
    QString detail;

    friend bool operator==(const SelectionSummary&, const SelectionSummary&) = default;
};

// The summary of the active tab's selection; none on the Output tab, on the
// Music tab without music, and on any other tab without a selected element.
// With several scenes selected it names the primary scene.
std::optional<SelectionSummary> selectionSummary(const editor::AppModel& model);

} // namespace norvo::ui
