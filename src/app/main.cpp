/*
 * Entry point: it exits with code 2 when there is no display. Otherwise it releases large buffers,
 * creates the application with its version and runs the editor.
 */
#include "app/DisplayCheck.h"
#include "app/EditorStartup.h"
#include "media/ffmpeg/LargeBuffers.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    using namespace norvo::app;
    if (!hasDisplay()) {
        std::fputs(noDisplayMessage(argc > 0 ? argv[0] : "norvo-frambly").c_str(), stderr);
        return 2;
    }
    norvo::media::returnLargeBuffersToSystem();
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(NORVO_APPLICATION_VERSION));
    return runEditor(application);
}
