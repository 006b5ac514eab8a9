#include "app/MainWindow.h"

#include "editor/AppModel.h"
#include "ui/ContentView.h"

namespace norvo::app {

MainWindow::MainWindow(editor::AppModel& model, QWidget* parent)
    : QMainWindow(parent), model_(model), content_(new ui::ContentView(model, this)) {
    setObjectName("mainWindow");
    setCentralWidget(content_);
    resize(1280, 800);
    model_.document().project.observe(this, [this] { updateTitle(); });
    model_.document().isDirty.observe(this, [this] { updateTitle(); });
    updateTitle();
}

void MainWindow::updateTitle() {
    setWindowTitle(model_.predicates().windowTitle());
}

} // namespace norvo::app
