#pragma once

#include "ui/widgets/Binding.h"

#include <QSize>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class EditableSecondsField;

// The pieces every inspector panel is built from.
namespace InspectorLayout {

// Room between the children of most panels, and of the scene panels.
constexpr int panelSpacing = 18;
constexpr int scenePanelSpacing = 20;
// Room between a panel's children and its edges.
constexpr int panelPadding = 20;
// Size of a section header's icon, in points.
constexpr int headerIconSize = 16;
// An empty tab's symbol, in points, and the room between its pieces.
constexpr QSize emptyStateSymbolSize(30, 30);
constexpr int emptyStateSpacing = 10;

// The stack of a panel's children on `panel`: top to bottom from the top,
// `spacing` apart, `panelPadding` from every edge.
QVBoxLayout* panelStack(QWidget* panel, int spacing = panelSpacing);

// The title that opens a section: `iconName` of the bundled icon set beside
// `title`, in the headline font.
QWidget* sectionHeader(const QString& title, const QString& iconName);

// A note in the secondary style, wrapped to the panel's width: small
// (caption) or a little larger (callout).
enum class NoteSize { caption, callout };
QLabel* note(const QString& text, NoteSize size = NoteSize::caption);

// A push button that opens a menu, filled afresh by `fill` each time it
// opens.
QPushButton* menuButton(const QString& title, const std::function<void(QMenu*)>& fill);

// A button whose action destroys something: its title in red.
QPushButton* destructiveButton(const QString& title);

// The seconds field of a panel for `seconds`, within `lower`…`upper`.
EditableSecondsField* durationField(Binding<double> seconds, double lower, double upper);

// The seconds field of an item's timeline start: from 0 up to the project's
// timeline duration (0 while that is negative), following the duration as the
// project changes.
EditableSecondsField* startField(const editor::AppModel& model, Binding<double> start);
// The upper end of a start field in `model`'s project.
double latestStart(const editor::AppModel& model);

} // namespace InspectorLayout

} // namespace norvo::ui
