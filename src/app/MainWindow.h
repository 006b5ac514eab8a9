#pragma once

#include <QMainWindow>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {
class ContentView;
}

namespace norvo::app {

// The one editing window: shows the main window's content for the model. Its
// title is the open project's name, marked while it has unsaved changes; its
// minimum size follows the content's.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(editor::AppModel& model, QWidget* parent = nullptr);

    ui::ContentView* contentView() const { return content_; }

private:
    QSize startingSize() const;
    void updateTitle();

    editor::AppModel& model_;
    ui::ContentView* content_;
};

} // namespace norvo::app
