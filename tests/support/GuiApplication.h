#pragma once

#include <QGuiApplication>

namespace norvo::testing {

// Qt's fonts and painting need an application object; the tests run it
// offscreen. Made once for the whole test program.
inline void ensureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "norvo_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace norvo::testing
