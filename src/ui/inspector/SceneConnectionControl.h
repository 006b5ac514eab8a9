#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class OneLineLabel;

// The "Follow scene edits" switch of the overlay, text and audio panels: on
// while the selected item follows a scene, and under it, while that scene is
// in the project, the scene's file name beside a link icon. Turning it on
// links the item to the scene under its start; off frees it. It cannot be
// turned while an export runs, nor turned on where no scene lies under the
// item's start.
class SceneConnectionControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* helpText =
        "Move with the linked scene. Trimming or deleting that scene also trims or deletes this item. "
        "Turn off to keep independent timing.";

    explicit SceneConnectionControl(editor::AppModel& model, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }
    // The row with the linked scene's name; hidden while there is none.
    QWidget* linkRow() const { return linkRow_; }
    OneLineLabel* linkName() const { return linkName_; }

    // Whether the switch can be turned in `model` as it is.
    static bool canToggle(editor::AppModel& model);

private:
    void refresh();

    editor::AppModel& model_;
    QCheckBox* toggle_ = nullptr;
    QWidget* linkRow_ = nullptr;
    OneLineLabel* linkName_ = nullptr;
};

} // namespace norvo::ui
