#pragma once

#include <QString>

class QWidget;

namespace norvo::testing {

// Saves a picture of `window` as "<name>.png" in the tests' screenshot folder
// (NORVO_SCREENSHOT_DIR in the environment, else "screenshots" in the build
// tree) and returns its path. On a real display (xvfb or a desktop) the
// picture is taken from the screen where the whole window is on it;
// offscreen, the window is painted into it.
QString saveScreenshot(QWidget* window, const QString& name);

} // namespace norvo::testing
