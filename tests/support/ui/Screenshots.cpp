/*
 * Saves PNG pictures of a window into the tests' screenshot folder. The folder comes from the
 * environment variable, else from the build's macro of the same name. picture reads the window
 * from the screen when the platform is not offscreen and the whole frame lies on the window's
 * screen. Otherwise, or when the window never gets exposed, it paints the widget with grab.
 */
#include "support/ui/Screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QtTest/qtestsystem.h>

#include <stdexcept>

namespace norvo::testing {

namespace {

QString screenshotFolder() {
    const QString chosen = qEnvironmentVariable("NORVO_SCREENSHOT_DIR");
    // The environment variable wins; the compile-time NORVO_SCREENSHOT_DIR macro is the fallback.
    return chosen.isEmpty() ? QStringLiteral(NORVO_SCREENSHOT_DIR) : chosen;
}

QPixmap picture(QWidget* window) {
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    const bool onScreen = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                          screen != nullptr && screen->geometry().contains(frame);
    if (!onScreen) return window->grab();
    // The picture on the screen once the window is mapped and painted there.
    if (!QTest::qWaitForWindowExposed(window)) return window->grab();
    // repaint paints at once, and sync flushes the drawing to the window system before the screen
    // is read.
    window->repaint();
    QGuiApplication::sync();
    // Window id 0 grabs screen content at the frame rectangle, decorations included.
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

} // namespace

QString saveScreenshot(QWidget* window, const QString& name) {
    const QDir folder(screenshotFolder());
    // mkpath(".") creates the folder and any missing parents, and succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) throw std::runtime_error("cannot make the screenshot folder");
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture(window).save(path)) throw std::runtime_error("cannot save a screenshot");
    return path;
}

} // namespace norvo::testing
