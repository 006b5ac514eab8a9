#include "app/MainWindow.h"

#include "editor/AppModel.h"
#include "ui/window/ContentView.h"

#include <QScreen>

namespace norvo::app {

MainWindow::MainWindow(editor::AppModel& model, QWidget* parent)
    : QMainWindow(parent), model_(model), content_(new ui::ContentView(model, this)) {
    setObjectName("mainWindow");
    setCentralWidget(content_);
    resize(startingSize());
    model_.document().project.observe(this, [this] { updateTitle(); });
    model_.document().isDirty.observe(this, [this] { updateTitle(); });
    updateTitle();
}

// 1280 by 800, or less on a smaller screen: within its free area, leaving
// room for the title bar.
QSize MainWindow::startingSize() const {
    constexpr int titleBarAllowance = 40;
    const QScreen* display = screen();
    QSize size(1280, 800);
    if (display != nullptr) size = size.boundedTo(display->availableSize() - QSize(0, titleBarAllowance));
    return size.expandedTo(minimumSizeHint());
}

void MainWindow::updateTitle() {
    setWindowTitle(model_.document().title());
}

} // namespace norvo::app
