#pragma once

#include <QMainWindow>

namespace norvo::app {

// The one editing window. Its title is the open project's name.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace norvo::app
