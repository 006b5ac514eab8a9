#include "app/DesktopServices.h"
#include "app/DisplayCheck.h"
#include "app/MainWindow.h"
#include "editor/AppModel.h"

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

    norvo::app::DesktopServices services;
    norvo::editor::AppModel model(services.takeModelServices());
    norvo::app::MainWindow window(model);
    services.openDialogsOver(&window);
    window.show();
    return QApplication::exec();
}
