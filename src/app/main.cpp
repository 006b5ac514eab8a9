#include "app/DisplayCheck.h"
#include "app/MainWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!norvo::app::hasDisplay()) {
        std::fputs(norvo::app::noDisplayMessage(argc > 0 ? argv[0] : "norvo-frambly").c_str(), stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Norvo");
    QApplication::setApplicationName("Video Frambly");
    norvo::app::MainWindow window;
    window.show();
    return QApplication::exec();
}
