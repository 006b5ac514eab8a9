#pragma once

#include <QObject>

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// The Space bar plays and pauses wherever the editing window has focus,
// except where a space can be typed. Installed on the application, so it
// sees every key press before the focused widget does. A press with a
// modifier (Caps Lock included, where the window system reports it), in
// another window or in a text input passes on untouched.
class SpaceBarFilter final : public QObject {
    Q_OBJECT
public:
    explicit SpaceBarFilter(editor::AppModel& model, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    editor::AppModel& model_;
};

} // namespace norvo::app
