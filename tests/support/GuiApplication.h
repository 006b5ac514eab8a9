#pragma once

#include <QGuiApplication>

namespace norvo::testing {

// Qt's fonts and painting need an application object; the tests run it
// offscreen. Made once for the whole test program and never destroyed: as a
// static it would be torn down at exit after the Qt state it still refers to.
inline void ensureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "norvo_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

} // namespace norvo::testing
