#include "app/MainWindow.h"

namespace norvo::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("mainWindow");
    setWindowTitle("Untitled");
    resize(1280, 800);
}

} // namespace norvo::app
