#pragma once

#include <QString>

class QPushButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// A button titled `title` opening a menu of every colour look, in order under
// its name; choosing one gives its adjustments to every selected scene.
QPushButton* colorPresetButton(const QString& title, editor::AppModel& model);

} // namespace norvo::ui
