#pragma once

#include <QString>

#include <string>

class QMenu;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui::TextStyleMenus {

// A name the user typed, as a menu item's title: shown exactly as typed, its
// "&" not taken for a shortcut mark.
QString itemTitle(const std::string& name);

// Fills `menu` anew with the text panel's styles: the five presets for the
// selected block, then (when there are any) the saved styles after a divider,
// a divider, "Save Current Style…", and (when there are any) the "Delete
// Saved Style" submenu.
void fillApplyStyle(QMenu* menu, editor::AppModel& model);

// Fills `menu` with the five presets, each restyling every caption.
void fillApplyToCaptions(QMenu* menu, editor::AppModel& model);

// Fills `menu` with the empty text panel's choices: a new block in each of the
// five presets, a divider, and the caption commands. "Export Captions as
// SRT…" is enabled while some block is a caption, and follows the project.
void fillAddText(QMenu* menu, editor::AppModel& model);

} // namespace norvo::ui::TextStyleMenus
